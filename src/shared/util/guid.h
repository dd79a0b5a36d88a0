#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnhold {

// A 128-bit identifier. The 16 bytes are held in the wire order: relative to the text form
// 00112233-4455-6677-8899-aabbccddeeff the first three groups are reversed, so that identifier is
// held as 33 22 11 00 55 44 77 66 88 99 aa bb cc dd ee ff.
class Guid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  static const Guid Empty;

  constexpr Guid() = default;
  constexpr explicit Guid(const Bytes& bytes) : _bytes(bytes) {}
  // Throws std::invalid_argument unless exactly 16 bytes are given.
  explicit Guid(std::span<const std::uint8_t> bytes);
  // From the group values as they read in the text form.
  constexpr Guid(std::uint32_t a, std::uint16_t b, std::uint16_t c, const std::array<std::uint8_t, 8>& d)
      : _bytes{static_cast<std::uint8_t>(a),
               static_cast<std::uint8_t>(a >> 8),
               static_cast<std::uint8_t>(a >> 16),
               static_cast<std::uint8_t>(a >> 24),
               static_cast<std::uint8_t>(b),
               static_cast<std::uint8_t>(b >> 8),
               static_cast<std::uint8_t>(c),
               static_cast<std::uint8_t>(c >> 8),
               d[0],
               d[1],
               d[2],
               d[3],
               d[4],
               d[5],
               d[6],
               d[7]} {}

  // Bytes 0-7 and 8-15 each read as a little-endian 64-bit value (the two halves of the wire form).
  static constexpr Guid FromHalves(std::uint64_t low, std::uint64_t high) {
    Bytes b{};
    for (int i = 0; i < 8; ++i) {
      b[i] = static_cast<std::uint8_t>(low >> (8 * i));
      b[8 + i] = static_cast<std::uint8_t>(high >> (8 * i));
    }
    return Guid(b);
  }
  constexpr std::uint64_t LowHalf() const { return Half(0); }
  constexpr std::uint64_t HighHalf() const { return Half(8); }

  // A random (version 4) identifier from the cryptographic generator.
  static Guid NewGuid();

  // Accepts the 36-character form, optionally in braces or parentheses, and the 32-digit form without
  // hyphens; hex digits in either case; surrounding white space is ignored.
  static std::optional<Guid> TryParse(std::string_view text);
  // As TryParse, but throws FormatException for text that is not an identifier.
  static Guid Parse(std::string_view text);

  // The 36-character lower-case form ("D"); format 'N' gives 32 digits, 'B' braces, 'P' parentheses.
  std::string ToString(char format = 'D') const;

  constexpr const Bytes& ToByteArray() const { return _bytes; }
  constexpr const std::uint8_t* data() const { return _bytes.data(); }
  constexpr bool IsEmpty() const { return *this == Guid(); }

  // The identifier's hash: the XOR of its four little-endian 32-bit words.
  constexpr std::int32_t GetHashCode() const {
    std::uint32_t h = 0;
    for (int w = 0; w < 4; ++w) {
      h ^= static_cast<std::uint32_t>(_bytes[4 * w]) | static_cast<std::uint32_t>(_bytes[4 * w + 1]) << 8 |
           static_cast<std::uint32_t>(_bytes[4 * w + 2]) << 16 |
           static_cast<std::uint32_t>(_bytes[4 * w + 3]) << 24;
    }
    return static_cast<std::int32_t>(h);
  }

  // -1, 0 or 1: the groups compared as unsigned numbers, which is the order of the text forms.
  constexpr int CompareTo(const Guid& other) const {
    for (int i : kTextOrder) {
      if (_bytes[i] != other._bytes[i]) return _bytes[i] < other._bytes[i] ? -1 : 1;
    }
    return 0;
  }

  friend constexpr bool operator==(const Guid& a, const Guid& b) { return a._bytes == b._bytes; }
  friend constexpr std::strong_ordering operator<=>(const Guid& a, const Guid& b) {
    return a.CompareTo(b) <=> 0;
  }

 private:
  // Byte indices in the order in which their hex digits appear in the text form.
  static constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

  constexpr std::uint64_t Half(int offset) const {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | _bytes[offset + i];
    return v;
  }

  Bytes _bytes{};
};

inline constexpr Guid Guid::Empty{};

}  // namespace varnhold

template <>
struct std::hash<varnhold::Guid> {
  std::size_t operator()(const varnhold::Guid& g) const noexcept {
    std::uint64_t h = g.LowHalf() * 0x9E3779B97F4A7C15ull ^ g.HighHalf();
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
