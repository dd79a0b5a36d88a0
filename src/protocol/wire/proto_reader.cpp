#include "protocol/wire/proto_reader.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <string_view>

#include "protocol/wire/wire_error.h"
#include "shared/time/time_span.h"
#include "protocol/wire/wire_utf8.h"

namespace varnhold {

namespace {

constexpr std::int64_t kScaleUnits[] = {864'000'000'000, 36'000'000'000, 600'000'000, 10'000'000, 10'000};

[[noreturn]] void ThrowOutOfRange() {
  throw WireException(WireErrorKind::OutOfRange, "The date-time is outside the range of DateTime values");
}

DateTime FromEpochOffset(std::int64_t offset, DateTimeKind kind) {
  if (offset < -DateTime::UnixEpochTicks || offset > DateTime::MaxTicks - DateTime::UnixEpochTicks) {
    ThrowOutOfRange();
  }
  return DateTime(DateTime::UnixEpochTicks + offset, kind);
}

}  // namespace

std::string ProtoReader::Context() const {
  return "tag=" + std::to_string(_field) + "; wire-type=" + std::to_string(static_cast<int>(_wireType)) +
         "; offset=" + std::to_string(_pos) + "; depth=" + std::to_string(_depth);
}

void ProtoReader::ThrowFormat(const std::string& text) const {
  throw WireException(WireErrorKind::Format, text + "; " + Context());
}

void ProtoReader::ThrowWireType() const { ThrowFormat("Invalid wire-type"); }

void ProtoReader::ThrowOverflow() const {
  throw WireException(WireErrorKind::Overflow, "Arithmetic operation resulted in an overflow; " + Context());
}

void ProtoReader::ThrowEndOfData(std::size_t wanted) const {
  if (_limit == _size) ThrowFormat("Unexpected end of input");
  ThrowFormat("Sub-message not read entirely; expected " + std::to_string(_limit) + ", was " +
              std::to_string(_pos + wanted));
}

void ProtoReader::ThrowTooDeep() const { ThrowFormat("Maximum nesting depth exceeded"); }

std::uint64_t ProtoReader::ReadVarintSlow() {
  std::uint64_t value = 0;
  for (int i = 0; i < 10; ++i) {
    if (_pos >= _limit) ThrowEndOfData(1);
    const std::uint8_t b = _data[_pos++];
    if (i == 9 && b > 1) ThrowOverflow();
    value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
    if (b < 0x80) return value;
  }
  return value;  // unreachable: the tenth byte either ends the varint or overflows
}

std::uint32_t ProtoReader::ReadVarint32(bool allowNegative32) {
  const std::uint64_t v = ReadVarint64();
  if (v <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(v);
  // Only a ten-byte varint reaches bit 63: a sign-extended 32-bit value.
  if (allowNegative32 && (v >> 32) == 0xFFFFFFFFu) return static_cast<std::uint32_t>(v);
  ThrowOverflow();
}

std::uint32_t ProtoReader::ReadRawFixed32() {
  Need(4);
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(_data[_pos + static_cast<std::size_t>(i)]) << (8 * i);
  _pos += 4;
  return v;
}

std::uint64_t ProtoReader::ReadRawFixed64() {
  Need(8);
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i)
    v |= static_cast<std::uint64_t>(_data[_pos + static_cast<std::size_t>(i)]) << (8 * i);
  _pos += 8;
  return v;
}

std::size_t ProtoReader::ReadLength() {
  const std::size_t length = ReadVarint32(false);
  Need(length);
  return length;
}

bool ProtoReader::ReadFieldHeaderSlow() {
  if (_pos >= _limit) {
    if (_group != 0) ThrowEndOfData(1);
    return false;
  }
  const std::uint32_t key = ReadVarint32(false);
  if (key == 0) {
    // A zero key ends the body as if it were its end.
    _field = 0;
    return false;
  }
  _field = key >> 3;
  _wireType = static_cast<WireType>(key & 7);
  if (_field == 0) {
    throw WireException(WireErrorKind::Format, "Invalid field in source data: 0");
  }
  if ((key & 7) > 5) ThrowWireType();
  if (_wireType == WireType::EndGroup) {
    if (_group == _field) {
      _groupEnded = true;
      return false;
    }
    if (_group != 0) ThrowFormat("Wrong group was ended");
    ThrowFormat("Unexpected end-group in source data; this usually means the source data is corrupt");
  }
  return true;
}

ProtoReader::SubItem ProtoReader::StartSubItemSlow() {
  if (_wireType == WireType::LengthDelimited) {
    const std::size_t length = ReadLength();
    if (_depth >= MaxDepth) ThrowTooDeep();
    SubItem outer{_limit, _group, false};
    _limit = _pos + length;
    _group = 0;
    ++_depth;
    return outer;
  }
  if (_wireType == WireType::StartGroup) {
    if (_depth >= MaxDepth) ThrowTooDeep();
    SubItem outer{_limit, _group, true};
    _group = _field;
    _groupEnded = false;
    ++_depth;
    return outer;
  }
  ThrowWireType();
}

void ProtoReader::EndSubItemSlow(const SubItem& outer) {
  if (outer.IsGroup) {
    if (!_groupEnded) ThrowFormat("Sub-message not read correctly");
    _groupEnded = false;
  } else if (_pos != _limit) {
    ThrowFormat("Sub-message not read correctly");
  }
  _limit = outer.Limit;
  _group = outer.Group;
  --_depth;
}

void ProtoReader::SkipField() {
  switch (_wireType) {
    case WireType::Varint:
      ReadVarint64();
      return;
    case WireType::Fixed64:
      Need(8);
      _pos += 8;
      return;
    case WireType::Fixed32:
      Need(4);
      _pos += 4;
      return;
    case WireType::LengthDelimited:
      _pos += ReadLength();
      return;
    case WireType::StartGroup:
      SkipGroup();
      return;
    default:
      ThrowWireType();
  }
}

void ProtoReader::SkipGroup() {
  // An explicit stack of open groups instead of recursion, bounded like every other nesting.
  std::array<std::uint32_t, MaxDepth> open{};
  int count = 0;
  if (_depth >= MaxDepth) ThrowTooDeep();
  open[0] = _field;
  count = 1;
  while (count > 0) {
    if (_pos >= _limit) ThrowEndOfData(1);
    const std::uint32_t key = ReadVarint32(false);
    if (key == 0) ThrowFormat("Sub-message not read correctly");
    _field = key >> 3;
    _wireType = static_cast<WireType>(key & 7);
    if (_field == 0) throw WireException(WireErrorKind::Format, "Invalid field in source data: 0");
    switch (_wireType) {
      case WireType::EndGroup:
        if (open[static_cast<std::size_t>(count - 1)] != _field) ThrowFormat("Wrong group was ended");
        --count;
        break;
      case WireType::StartGroup:
        if (_depth + count >= MaxDepth) ThrowTooDeep();
        open[static_cast<std::size_t>(count++)] = _field;
        break;
      case WireType::Varint:
        ReadVarint64();
        break;
      case WireType::Fixed64:
        Need(8);
        _pos += 8;
        break;
      case WireType::Fixed32:
        Need(4);
        _pos += 4;
        break;
      case WireType::LengthDelimited:
        _pos += ReadLength();
        break;
      default:
        ThrowWireType();
    }
  }
}

void ProtoReader::CheckFullyConsumed() const {
  if (_pos < _size) {
    throw WireException(WireErrorKind::Format,
                        "Unconsumed data left in the buffer; this suggests corrupt input");
  }
}

std::int32_t ProtoReader::ReadInt32Slow() {
  switch (_wireType) {
    case WireType::Varint:
      return static_cast<std::int32_t>(ReadVarint32(true));
    case WireType::Fixed32:
      return static_cast<std::int32_t>(ReadRawFixed32());
    case WireType::Fixed64: {
      const auto v = static_cast<std::int64_t>(ReadRawFixed64());
      if (v < INT32_MIN || v > INT32_MAX) ThrowOverflow();
      return static_cast<std::int32_t>(v);
    }
    default:
      ThrowWireType();
  }
}

std::int64_t ProtoReader::ReadInt64Slow() {
  switch (_wireType) {
    case WireType::Varint:
      return static_cast<std::int64_t>(ReadVarint64());
    case WireType::Fixed64:
      return static_cast<std::int64_t>(ReadRawFixed64());
    case WireType::Fixed32:
      return static_cast<std::int32_t>(ReadRawFixed32());
    default:
      ThrowWireType();
  }
}

std::uint32_t ProtoReader::ReadUInt32Slow() {
  switch (_wireType) {
    case WireType::Varint:
      return ReadVarint32(true);
    case WireType::Fixed32:
      return ReadRawFixed32();
    case WireType::Fixed64: {
      const std::uint64_t v = ReadRawFixed64();
      if (v > 0xFFFFFFFFu) ThrowOverflow();
      return static_cast<std::uint32_t>(v);
    }
    default:
      ThrowWireType();
  }
}

std::int16_t ProtoReader::ReadInt16() {
  const std::int32_t v = ReadInt32();
  if (v < INT16_MIN || v > INT16_MAX) ThrowOverflow();
  return static_cast<std::int16_t>(v);
}

std::uint8_t ProtoReader::ReadUInt8() {
  const std::uint32_t v = ReadUInt32();
  if (v > 0xFF) ThrowOverflow();
  return static_cast<std::uint8_t>(v);
}

bool ProtoReader::ReadBool() {
  std::uint64_t v;
  switch (_wireType) {
    case WireType::Varint:
      v = ReadVarint32(false);
      break;
    case WireType::Fixed32:
      v = ReadRawFixed32();
      break;
    case WireType::Fixed64:
      v = ReadRawFixed64();
      if (v > 0xFFFFFFFFu) ThrowOverflow();
      break;
    default:
      ThrowWireType();
  }
  if (v > 1) ThrowFormat("Unexpected boolean value");
  return v == 1;
}

float ProtoReader::ReadFloat() {
  switch (_wireType) {
    case WireType::Fixed32:
      return std::bit_cast<float>(ReadRawFixed32());
    case WireType::Fixed64: {
      const double d = std::bit_cast<double>(ReadRawFixed64());
      if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) ThrowOverflow();
      return static_cast<float>(d);
    }
    default:
      ThrowWireType();
  }
}

double ProtoReader::ReadDouble() {
  switch (_wireType) {
    case WireType::Fixed64:
      return std::bit_cast<double>(ReadRawFixed64());
    case WireType::Fixed32:
      return std::bit_cast<float>(ReadRawFixed32());
    default:
      ThrowWireType();
  }
}

void ProtoReader::ReadString(std::string& out) {
  if (_wireType != WireType::LengthDelimited) ThrowWireType();
  const std::size_t length = ReadLength();
  const std::string_view raw(reinterpret_cast<const char*>(_data + _pos), length);
  _pos += length;
  bool valid = true;
  const std::size_t sanitized = SanitizedUtf8Length(raw, valid);
  if (valid) {
    out.assign(raw);
  } else {
    // Text that is not UTF-8 reads as the server's decoder reads it: U+FFFD per invalid sequence.
    out.resize(sanitized);
    AppendSanitizedUtf8(raw, reinterpret_cast<std::uint8_t*>(out.data()));
  }
}

void ProtoReader::AppendBytes(std::vector<std::uint8_t>& out) {
  if (_wireType != WireType::LengthDelimited) ThrowWireType();
  const std::size_t length = ReadLength();
  out.insert(out.end(), _data + _pos, _data + _pos + length);
  _pos += length;
}

Guid ProtoReader::ReadGuid() {
  std::uint64_t low = 0, high = 0;
  const SubItem outer = StartSubItem();
  while (ReadFieldHeader()) {
    if (_field != 1 && _field != 2) {
      SkipField();
      continue;
    }
    std::uint64_t v;
    switch (_wireType) {
      case WireType::Fixed64:
        v = ReadRawFixed64();
        break;
      case WireType::Varint:
        v = ReadVarint64();
        break;
      case WireType::Fixed32:
        v = ReadRawFixed32();
        break;
      default:
        ThrowWireType();
    }
    (_field == 1 ? low : high) = v;
  }
  EndSubItem(outer);
  return Guid::FromHalves(low, high);
}

DateTime ProtoReader::ReadScaledDateTime() {
  if (_wireType == WireType::Fixed64) {
    return FromEpochOffset(static_cast<std::int64_t>(ReadRawFixed64()), DateTimeKind::Unspecified);
  }
  std::int64_t value = 0;
  std::int32_t scale = 0;
  std::int32_t kind = 0;
  const SubItem outer = StartSubItem();
  while (ReadFieldHeader()) {
    switch (_field) {
      case 1: {
        if (_wireType != WireType::Varint) ThrowWireType();
        const std::uint64_t zigzag = ReadVarint64();
        value = static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1);
        break;
      }
      case 2:
        scale = ReadInt32();
        break;
      case 3:
        kind = ReadInt32();
        break;
      default:
        SkipField();
    }
  }
  EndSubItem(outer);
  if (kind < 0 || kind > 2) {
    throw WireException(WireErrorKind::Format, "Invalid date/time kind: " + std::to_string(kind));
  }
  const auto dateKind = static_cast<DateTimeKind>(kind);
  if (scale >= 0 && scale <= 4) {
    // The product wraps like the server's unchecked arithmetic; the range check below catches it.
    const auto offset = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) *
                                                  static_cast<std::uint64_t>(kScaleUnits[scale]));
    return FromEpochOffset(offset, dateKind);
  }
  if (scale == 5) return FromEpochOffset(value, dateKind);
  if (scale == 15) {
    if (value == 1) return DateTime(DateTime::MaxTicks, dateKind);
    if (value == -1) return DateTime(0, dateKind);
    throw WireException(WireErrorKind::Format, "Unknown min/max value: " + std::to_string(value));
  }
  throw WireException(WireErrorKind::Format, "Unknown timescale: " + std::to_string(scale));
}

DateTime ProtoReader::ReadTimestamp() {
  std::int64_t seconds = 0;
  std::int32_t nanos = 0;
  const SubItem outer = StartSubItem();
  while (ReadFieldHeader()) {
    switch (_field) {
      case 1:
        seconds = ReadInt64();
        break;
      case 2:
        nanos = ReadInt32();
        break;
      default:
        SkipField();
    }
  }
  EndSubItem(outer);
  std::int64_t offset;
  if (__builtin_mul_overflow(seconds, TimeSpan::TicksPerSecond, &offset) ||
      __builtin_add_overflow(offset, static_cast<std::int64_t>(nanos / 100), &offset)) {
    throw WireException(WireErrorKind::Overflow, "Arithmetic operation resulted in an overflow");
  }
  return FromEpochOffset(offset, DateTimeKind::Utc);
}

}  // namespace varnhold
