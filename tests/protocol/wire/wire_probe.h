#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"

namespace varnhold {

// A record with one member at field 1 in the given form and condition: one table row under test.
template <typename M, typename Form, typename C>
struct Probe {
  M Value{};
};

template <typename M, typename Form, typename C>
struct WireTable<Probe<M, Form, C>> {
  static constexpr auto Fields = std::tuple{Field<1>(&Probe<M, Form, C>::Value, Form{}, C{})};
};

}  // namespace varnhold
