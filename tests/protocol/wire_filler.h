#pragma once

// Fills every member that a type's wire table lists with a value of its own, so that one generic check can
// run over the whole message catalogue: each number, text and id differs from the others, optional values
// are given, lists hold two elements, maps one entry, and a subtype family's member holds one of its
// subtypes (chosen in turn). Recursive records stop at a fixed depth with their lists empty.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "protocol/wire/wire_serializer.h"
#include "protocol/wire/wire_table.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"
#include "shared/packets/packet_list.h"

namespace varnhold {

template <typename Condition>
inline constexpr bool kIsIfCondition = false;
template <typename P>
inline constexpr bool kIsIfCondition<IfWhen<P>> = true;

// The field numbers of T's own table whose condition is not a predicate: a filled T writes every one.
template <typename T>
std::vector<int> UnconditionalTags() {
  std::vector<int> tags;
  if constexpr (WireHasFields<T>) {
    std::apply(
        [&](const auto&... row) {
          ((kIsIfCondition<std::remove_cvref_t<decltype(row.Condition)>>
                ? void()
                : tags.push_back(static_cast<int>(std::remove_cvref_t<decltype(row)>::Number))),
           ...);
        },
        WireTable<T>::Fields);
  }
  return tags;
}

// Runs check.template operator()<T>() for every class of a message list, in order.
template <typename... T, typename F>
void ForEachClass(PacketClassList<T...>, F&& check) {
  (check.template operator()<T>(), ...);
}

class WireFiller {
 public:
  template <typename T>
  void FillRecord(T& obj) {
    if constexpr (WireHasFields<T>) {
      std::apply([&](const auto&... row) { (FillRow(row, obj), ...); }, WireTable<T>::Fields);
    }
  }

 private:
  static constexpr int kMaxDepth = 4;

  int _next = 1;
  int _depth = 0;

  int Next() { return _next++; }

  template <typename Row, typename T>
  void FillRow(const Row& row, T& obj) {
    if constexpr (requires { row.Member.Pointer; }) {
      FillValue(obj.*(row.Member.Pointer), row.FormValue);
    } else {
      auto value = row.Member.Get(obj);
      FillValue(value, row.FormValue);
      row.Member.Set(obj, std::move(value));
    }
  }

  template <typename Base, typename... S>
  std::shared_ptr<Base> MakeSubtype(SubtypeList<S...>) {
    constexpr int count = sizeof...(S);
    const int pick = Next() % count;
    std::shared_ptr<Base> made;
    int index = 0;
    (
        [&] {
          if (index++ != pick) return;
          auto sub = std::make_shared<typename S::Type>();
          FillRecord<typename S::Type>(*sub);
          made = sub;
        }(),
        ...);
    FillRecord<Base>(*made);
    return made;
  }

  template <typename R>
  void FillShared(std::shared_ptr<R>& p) {
    if constexpr (WireFamily<R>) {
      p = MakeSubtype<R>(typename WireTable<R>::Subtypes{});
    } else {
      p = std::make_shared<R>();
      FillRecord<R>(*p);
    }
  }

  template <typename M, typename Form>
  void FillValue(M& m, const Form& form) {
    if constexpr (WireIsMapForm<Form>::value) {
      FillMap(m, form);
    } else if constexpr (std::is_same_v<M, std::vector<std::uint8_t>> && std::is_same_v<Form, BytesForm>) {
      m = {static_cast<std::uint8_t>(Next()), 0x00, 0xFF};
    } else if constexpr (WireIsOptional<M>::value) {
      m.emplace();
      FillValue(*m, form);
    } else if constexpr (IsSharedPtr<M>::value) {
      ++_depth;
      FillShared(m);
      // An element that travels as a whole root also carries the root's own members.
      if constexpr (WireIsRootForm<Form>::value) FillRootMembers(*m, form);
      --_depth;
    } else if constexpr (WireIsVector<M>::value) {
      m.clear();
      if (_depth >= kMaxDepth) return;
      ++_depth;
      for (int i = 0; i < 2; ++i) {
        typename M::value_type element{};
        FillValue(element, form);
        m.push_back(std::move(element));
      }
      --_depth;
    } else if constexpr (std::is_same_v<M, bool>) {
      m = true;
    } else if constexpr (std::is_enum_v<M>) {
      m = static_cast<M>(1 + Next() % 3);
    } else if constexpr (std::is_integral_v<M>) {
      FillInteger(m);
    } else if constexpr (std::is_floating_point_v<M>) {
      m = static_cast<M>(Next()) + static_cast<M>(0.5);
    } else if constexpr (std::is_same_v<M, std::string>) {
      m = "v" + std::to_string(Next());
    } else if constexpr (std::is_same_v<M, Guid>) {
      Guid::Bytes bytes{};
      const int seed = Next();
      for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(seed * 16 + i + 1);
      m = Guid(bytes);
    } else if constexpr (std::is_same_v<M, DateTime>) {
      m = DateTime(2026, 1 + Next() % 12, 1 + Next() % 28, Next() % 24, Next() % 60, 0, DateTimeKind::Utc);
    } else {
      ++_depth;
      FillRecord<M>(m);
      --_depth;
    }
  }

  template <typename X, typename Base>
  void FillRootMembers(X& element, RootForm<Base>) {
    FillRecord<Base>(element);
  }

  template <typename M>
  void FillInteger(M& m) {
    const int n = Next();
    if constexpr (sizeof(M) == 1) {
      m = static_cast<M>(1 + n % 100);
    } else if constexpr (sizeof(M) == 2) {
      m = static_cast<M>(1000 + n);
    } else if constexpr (sizeof(M) == 4) {
      // Signed members also get a negative value now and then (ten bytes on the wire).
      if constexpr (std::is_signed_v<M>) {
        m = n % 5 == 0 ? -(100000 + n) : 100000 + n;
      } else {
        m = 3000000000u + static_cast<M>(n);
      }
    } else {
      m = static_cast<M>(10000000000LL + n);
    }
  }

  template <typename M, typename KF, typename KW, typename VF, typename VW, MapMode Mode>
  void FillMap(M& m, const MapForm<KF, KW, VF, VW, Mode>& form) {
    if constexpr (WireIsOptional<M>::value) {
      m.emplace();
      FillMap(*m, form);
    } else if constexpr (IsSharedPtr<M>::value) {
      m = std::make_shared<typename M::element_type>();
      FillMap(*m, form);
    } else {
      typename M::key_type key{};
      FillValue(key, KF{});
      typename M::mapped_type value{};
      ++_depth;
      FillValue(value, VF{});
      --_depth;
      m.insert_or_assign(std::move(key), std::move(value));
    }
  }
};

}  // namespace varnhold
