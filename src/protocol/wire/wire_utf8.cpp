#include "protocol/wire/wire_utf8.h"

#include <cstring>

namespace varnhold {

namespace {

// What a lead byte allows: the sequence length and the range of the second byte (later bytes are always
// 80..BF). Length 0 for a byte that cannot start a sequence.
struct LeadByte {
  std::size_t Length = 0;
  unsigned char Low = 0x80;
  unsigned char High = 0xBF;
};

LeadByte Classify(unsigned char b0) {
  LeadByte lead;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    lead.Length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    lead.Length = 3;
    if (b0 == 0xE0) lead.Low = 0xA0;
    if (b0 == 0xED) lead.High = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    lead.Length = 4;
    if (b0 == 0xF0) lead.Low = 0x90;
    if (b0 == 0xF4) lead.High = 0x8F;
  }
  return lead;
}

// How many bytes from s[i] on continue the sequence that lead starts, up to its length.
std::size_t ContinuedBytes(std::string_view s, std::size_t i, const LeadByte& lead) {
  std::size_t k = 1;
  for (; k < lead.Length && i + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (b < lead.Low || b > lead.High) : (b < 0x80 || b > 0xBF)) break;
  }
  return k;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is invalid there (including the
// encoded surrogates D800..DFFF, which stand for unpaired UTF-16 halves).
std::size_t ValidSequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  const LeadByte lead = Classify(b0);
  if (lead.Length == 0) return 0;
  return ContinuedBytes(s, i, lead) == lead.Length ? lead.Length : 0;
}

// Bytes of the maximal invalid subpart at s[i] (Unicode's recommended unit for one replacement).
std::size_t InvalidSubpartLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // An encoded surrogate stands for one unpaired UTF-16 unit: one replacement for all three bytes.
  if (b0 == 0xED && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xA0 &&
      static_cast<unsigned char>(s[i + 1]) <= 0xBF && (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80) {
    return 3;
  }
  const LeadByte lead = Classify(b0);
  if (lead.Length == 0) return 1;
  return ContinuedBytes(s, i, lead);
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
