#pragma once

#include <string>

#include "shared/util/guid.h"

namespace varnhold {

// A Guid held as its text, so that it can live in scene and asset data.
struct SerializableGuid {
  std::string Value;

  SerializableGuid() = default;
  explicit SerializableGuid(std::string value) : Value(std::move(value)) {}
  SerializableGuid(const Guid& guid) : Value(guid.ToString()) {}  // NOLINT: converts like the Guid it holds

  // Empty text gives the empty Guid; other text that is not a Guid throws FormatException.
  Guid ToGuid() const { return Value.empty() ? Guid::Empty : Guid::Parse(Value); }
  operator Guid() const { return ToGuid(); }  // NOLINT

  friend bool operator==(const SerializableGuid&, const SerializableGuid&) = default;
};

}  // namespace varnhold
