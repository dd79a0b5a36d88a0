#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace varnhold {

// One declared member of an enumeration with the display data attached to it. A member without a
// description (or colour) leaves the field null, which the lookups tell apart from an empty text.
template <typename E>
struct EnumMember {
  E Value;
  const char* Name;
  const char* Description = nullptr;
  const char* DisplayColor = nullptr;
};

// Specialise for every enumeration whose names or display texts are looked up:
//   template <> struct EnumTraits<Foo> { static std::span<const EnumMember<Foo>> Members(); };
// The primary template stays undefined so that a lookup on an enumeration without a table fails to
// compile rather than answering numbers.
template <typename E>
struct EnumTraits;

template <typename E>
concept DescribedEnum = std::is_enum_v<E> && requires {
  { EnumTraits<E>::Members() } -> std::convertible_to<std::span<const EnumMember<E>>>;
};

// The first declared member with that value, or null for a value that the enumeration does not define.
template <DescribedEnum E>
const EnumMember<E>* FindEnumMember(E value) {
  for (const auto& member : EnumTraits<E>::Members()) {
    if (member.Value == value) return &member;
  }
  return nullptr;
}

// The member's name; an undefined value gives its number as text.
template <DescribedEnum E>
std::string EnumName(E value) {
  if (const auto* member = FindEnumMember(value)) return member->Name;
  using U = std::underlying_type_t<E>;
  if constexpr (std::is_signed_v<U>) {
    return std::to_string(static_cast<std::int64_t>(static_cast<U>(value)));
  } else {
    return std::to_string(static_cast<std::uint64_t>(static_cast<U>(value)));
  }
}

}  // namespace varnhold
