/*
 * Implements the out-of-line half of the wire writer: buffer growth, fixed-width values,
 * length-delimited payloads, the sub-message value forms and length patching. Bytes are stored
 * through a cursor into the buffer's storage. When Reserve runs out of room, Grow replaces that
 * storage, so a pointer taken before a Reserve must not be used after it. The sub-message forms
 * put their fields between BeginSubMessage and EndSubMessage, which hands bodies of 128 bytes or
 * more to PatchLongLength.
 */
#include "protocol/wire/proto_writer.h"

#include <algorithm>
#include <bit>
#include <string>

#include "protocol/wire/wire_error.h"
#include "shared/time/time_span.h"
#include "protocol/wire/wire_utf8.h"

namespace varnhold {

// The largest of twice the capacity, the exact need and 256 wins: capacity 256, size 250 and a
// need of 300 give 550. Just the first _size bytes are carried over, so _size must be current
// before the call.
std::uint8_t* WireBuffer::Grow(std::size_t needed) {
  std::size_t capacity = std::max<std::size_t>({_capacity * 2, _size + needed, 256});
  auto data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  if (_size > 0) std::memcpy(data.get(), _data.get(), _size);
  _data = std::move(data);
  _capacity = capacity;
  return _data.get();
}

void ProtoWriter::Grow(std::size_t n) {
  // The buffer's own size is stale while a writer is active. It is brought up to date first, or
  // the copy in WireBuffer::Grow would lose the bytes written since the last flush.
  const std::size_t size = static_cast<std::size_t>(_cur - _base);
  _buffer._size = size;
  _base = _buffer.Grow(n);
  _cur = _base + size;
  _end = _base + _buffer._capacity;
}

void ProtoWriter::WriteFixed32(std::uint32_t value) {
  std::uint8_t* p = Reserve(4);
  // Shifting gives little-endian bytes whatever the byte order of the host.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
  _cur = p + 4;
}

void ProtoWriter::WriteFixed64(std::uint64_t value) {
  std::uint8_t* p = Reserve(8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
  _cur = p + 8;
}

void ProtoWriter::WriteFloat(float value) { WriteFixed32(std::bit_cast<std::uint32_t>(value)); }

void ProtoWriter::WriteDouble(double value) { WriteFixed64(std::bit_cast<std::uint64_t>(value)); }

void ProtoWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  WriteVarint(bytes.size());
  // The zero length is already written. Returning here keeps memcpy away from the null pointer an
  // empty span may carry.
  if (bytes.empty()) return;
  std::uint8_t* p = Reserve(bytes.size());
  std::memcpy(p, bytes.data(), bytes.size());
  _cur = p + bytes.size();
}

void ProtoWriter::WriteString(std::string_view text) {
  bool valid = true;
  // The prefix goes out before the text, so the length has to be counted with the replacements
  // included.
  std::size_t length = SanitizedUtf8Length(text, valid);
  WriteVarint(length);
  if (length == 0) return;
  std::uint8_t* p = Reserve(length);
  if (valid) {
    std::memcpy(p, text.data(), length);
  } else {
    AppendSanitizedUtf8(text, p);
  }
  _cur = p + length;
}

void ProtoWriter::WriteGuid(const Guid& value) {
  std::size_t token = BeginSubMessage();
  // An empty Guid becomes a sub-message of length 0; any other takes 18 bytes, two one-byte keys
  // and two eight-byte halves.
  if (!value.IsEmpty()) {
    WriteKey(WireKey::Make(1, WireType::Fixed64));
    WriteFixed64(value.LowHalf());
    WriteKey(WireKey::Make(2, WireType::Fixed64));
    WriteFixed64(value.HighHalf());
  }
  EndSubMessage(token);
}

void ProtoWriter::WriteScaledDateTime(const DateTime& value) {
  static constexpr std::int64_t kUnits[] = {864'000'000'000, 36'000'000'000, 600'000'000, 10'000'000, 10'000};
  std::int64_t scaled;
  std::uint64_t scale;
  // The two ends of the tick range are sent as -1 and 1 under scale 15 instead of as a distance
  // from the epoch.
  if (value.Ticks() == 0) {
    scaled = -1;
    scale = 15;
  } else if (value.Ticks() == DateTime::MaxTicks) {
    scaled = 1;
    scale = 15;
  } else {
    // Both ends of the tick range keep this well inside 64 bits.
    const std::int64_t delta = value.Ticks() - DateTime::UnixEpochTicks;
    scaled = delta;
    scale = 5;
    // Units run from days down to milliseconds and the first exact divisor wins, which keeps the
    // number small. The epoch plus 90 minutes is no whole number of days or hours, so it goes out
    // as 90 with scale 2. If none divides, raw ticks go out with scale 5.
    for (std::uint64_t s = 0; s < 5; ++s) {
      if (delta % kUnits[s] == 0) {
        scaled = delta / kUnits[s];
        scale = s;
        break;
      }
    }
  }
  std::size_t token = BeginSubMessage();
  if (scaled != 0) {
    WriteKey(WireKey::Make(1, WireType::Varint));
    WriteSInt64(scaled);
  }
  if (scale != 0) {
    WriteKey(WireKey::Make(2, WireType::Varint));
    WriteVarint(scale);
  }
  EndSubMessage(token);
}

void ProtoWriter::WriteTimestamp(const DateTime& value) {
  const std::int64_t delta = value.Ticks() - DateTime::UnixEpochTicks;
  std::int64_t seconds = delta / TimeSpan::TicksPerSecond;
  std::int64_t nanos = delta % TimeSpan::TicksPerSecond * 100;
  // Division truncates toward zero, so times before the epoch need a borrow to keep nanos
  // non-negative: one tick before it gives 0 and -100, then -1 and 999,999,900.
  if (nanos < 0) {
    seconds -= 1;
    nanos += 1'000'000'000;
  }
  std::size_t token = BeginSubMessage();
  if (seconds != 0) {
    WriteKey(WireKey::Make(1, WireType::Varint));
    WriteInt64(seconds);
  }
  if (nanos != 0) {
    WriteKey(WireKey::Make(2, WireType::Varint));
    WriteInt32(static_cast<std::int32_t>(nanos));
  }
  EndSubMessage(token);
}

void ProtoWriter::PatchLongLength(std::size_t token, std::size_t length) {
  std::uint8_t prefix[10];
  std::size_t n = 0;
  std::uint64_t v = length;
  while (v >= 0x80) {
    prefix[n++] = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  prefix[n++] = static_cast<std::uint8_t>(v);
  // One length byte is already in place, so n - 1 more are needed. Reserve may replace _base, so
  // it must run before the addresses below are formed. A length of 300 encodes as AC 02 and moves
  // the body up by one byte.
  Reserve(n - 1);
  std::memmove(_base + token + n, _base + token + 1, length);
  std::memcpy(_base + token, prefix, n);
  _cur += n - 1;
}

void ProtoWriter::InsertLengthPrefix(std::size_t start) {
  // The length counts the message alone, without the four prefix bytes.
  const std::size_t length = Position() - start;
  if (length > 0xFFFFFFFFu) {
    throw WireException(WireErrorKind::Overflow, "Message too large for a 4-byte length prefix");
  }
  Reserve(4);
  std::memmove(_base + start + 4, _base + start, length);
  for (std::size_t i = 0; i < 4; ++i) _base[start + i] = static_cast<std::uint8_t>(length >> (8 * i));
  _cur += 4;
}

void ProtoWriter::ThrowTooDeep() const {
  throw WireException(WireErrorKind::InvalidOperation,
                      "Maximum nesting depth exceeded (" + std::to_string(MaxDepth) + " level(s))");
}

void ProtoWriter::ThrowRecursion(int levels, const std::string& text) {
  throw WireException(WireErrorKind::InvalidOperation, "Possible recursion detected (offset: " +
                                                           std::to_string(levels) + " level(s)): " + text);
}

}  // namespace varnhold
