#include "protocol/wire/wire_utf8.h"

#include <cstring>

namespace varnhold {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is invalid there (including the
// encoded surrogates D800..DFFF, which stand for unpaired UTF-16 halves).
std::size_t ValidSequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return n;
}

// Bytes of the maximal invalid subpart at s[i] (Unicode's recommended unit for one replacement).
std::size_t InvalidSubpartLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // An encoded surrogate stands for one unpaired UTF-16 unit: one replacement for all three bytes.
  if (b0 == 0xED && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xA0 &&
      static_cast<unsigned char>(s[i + 1]) <= 0xBF && (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80) {
    return 3;
  }
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  std::size_t k = 1;
  for (; k < n && i + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) break;
  }
  return k;
}

}  // namespace

std::size_t SanitizedUtf8Length(std::string_view text, bool& valid) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  std::size_t length = i;
  valid = true;
  while (i < text.size()) {
    std::size_t n = ValidSequenceLength(text, i);
    if (n == 0) {
      valid = false;
      i += InvalidSubpartLength(text, i);
      length += 3;
    } else {
      i += n;
      length += n;
    }
  }
  return length;
}

void AppendSanitizedUtf8(std::string_view text, std::uint8_t* out) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = ValidSequenceLength(text, i);
    if (n == 0) {
      *out++ = 0xEF;
      *out++ = 0xBF;
      *out++ = 0xBD;
      i += InvalidSubpartLength(text, i);
    } else {
      std::memcpy(out, text.data() + i, n);
      out += n;
      i += n;
    }
  }
}

}  // namespace varnhold
