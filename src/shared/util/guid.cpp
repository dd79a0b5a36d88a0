/*
 * Creates random 16-byte identifiers and converts them to and from hexadecimal text. Parsing and
 * formatting walk the bytes in the order given by kTextOrder, so both must keep using that same
 * table for text to survive a round trip.
 */
#include "shared/util/guid.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "shared/text/format_exception.h"

namespace varnhold {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

Guid::Guid(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != 16) throw std::invalid_argument("Byte array for Guid must be exactly 16 bytes long.");
  for (std::size_t i = 0; i < 16; ++i) _bytes[i] = bytes[i];
}

Guid Guid::NewGuid() {
  Bytes b{};
  // RAND_bytes returns 1 on success; on any other result the buffer must not be used as an
  // identifier.
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    throw std::runtime_error("The secure random number generator failed.");
  }
  // The mask keeps the four random low bits, so 0xAB becomes 0x4B.
  b[7] = static_cast<std::uint8_t>((b[7] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return Guid(b);
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // Brackets must match and are accepted only around the 36-character hyphenated form.
  if (text.size() == 38 &&
      ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')'))) {
    text = text.substr(1, 36);
  }
  bool hyphens;
  if (text.size() == 36) {
    hyphens = true;
  } else if (text.size() == 32) {
    hyphens = false;
  } else {
    return std::nullopt;
  }
  Bytes b{};
  std::size_t pos = 0;
  for (int n = 0; n < 16; ++n) {
    // Hyphens precede bytes 4, 6, 8 and 10, giving groups of 8-4-4-4-12 digits. With the length
    // fixed at 36 or 32, the reads stay within the text.
    if (hyphens && (n == 4 || n == 6 || n == 8 || n == 10)) {
      if (text[pos] != '-') return std::nullopt;
      ++pos;
    }
    int hi = HexValue(text[pos]);
    int lo = HexValue(text[pos + 1]);
    // Tested before the digits are combined, since HexValue reports a non-hex character as -1.
    if (hi < 0 || lo < 0) return std::nullopt;
    b[kTextOrder[n]] = static_cast<std::uint8_t>(hi << 4 | lo);
    pos += 2;
  }
  return Guid(b);
}

Guid Guid::Parse(std::string_view text) {
  if (auto g = TryParse(text)) return *g;
  throw FormatException(
      "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
}

std::string Guid::ToString(char format) const {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Letters other than N, B and P give the plain hyphenated form; none is rejected.
  bool hyphens = format != 'N' && format != 'n';
  std::string out;
  out.reserve(38);
  char open = 0, close = 0;
  if (format == 'B' || format == 'b') open = '{', close = '}';
  if (format == 'P' || format == 'p') open = '(', close = ')';
  if (open) out.push_back(open);
  for (int n = 0; n < 16; ++n) {
    if (hyphens && (n == 4 || n == 6 || n == 8 || n == 10)) out.push_back('-');
    std::uint8_t v = _bytes[kTextOrder[n]];
    out.push_back(kDigits[v >> 4]);
    out.push_back(kDigits[v & 15]);
  }
  if (close) out.push_back(close);
  return out;
}

}  // namespace varnhold
