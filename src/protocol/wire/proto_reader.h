#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/wire/proto_writer.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

// Reads the Protocol Buffers wire format from outside input. Every length is checked against what is
// left before anything is allocated, varints stop at ten bytes, nesting is capped at MaxDepth and
// groups are skipped without recursion. Failures throw WireException with the system's texts.
class ProtoReader {
 public:
  static constexpr int MaxDepth = 64;

  // The state of the enclosing body while a sub-message or group is being read.
  struct SubItem {
    std::size_t Limit;
    std::uint32_t Group;  // field number of the enclosing group, 0 when it is not a group
    bool IsGroup;
  };

  explicit ProtoReader(std::span<const std::uint8_t> data)
      : _data(data.data()), _size(data.size()), _limit(data.size()) {}
  ProtoReader(const ProtoReader&) = delete;
  ProtoReader& operator=(const ProtoReader&) = delete;

  // Reads the next key of the current body. False at the body's end: its length, the end of the input,
  // its end-group key, or a zero key.
  bool ReadFieldHeader() {
    if (_pos < _limit && _data[_pos] >= 8 && _data[_pos] < 0x80 && (_data[_pos] & 7) != 4 &&
        (_data[_pos] & 7) < 6) {
      _field = _data[_pos] >> 3;
      _wireType = static_cast<WireType>(_data[_pos] & 7);
      ++_pos;
      return true;
    }
    return ReadFieldHeaderSlow();
  }
  std::uint32_t FieldNumber() const { return _field; }
  WireType Type() const { return _wireType; }
  // Lets a packed list read its elements in their own wire type.
  void SetType(WireType type) { _wireType = type; }
  std::size_t Position() const { return _pos; }
  int Depth() const { return _depth; }
  // Whether the current length-delimited body (a packed list) has bytes left.
  bool HasMoreInBody() const { return _pos < _limit; }

  // Value readers for the current field, each accepting the wire types its member type accepts.
  std::int32_t ReadInt32() {
    if (_wireType == WireType::Varint && _pos < _limit && _data[_pos] < 0x80) return _data[_pos++];
    return ReadInt32Slow();
  }
  std::int64_t ReadInt64() {
    if (_wireType == WireType::Varint && _pos < _limit && _data[_pos] < 0x80) return _data[_pos++];
    return ReadInt64Slow();
  }
  std::uint32_t ReadUInt32() {
    if (_wireType == WireType::Varint && _pos < _limit && _data[_pos] < 0x80) return _data[_pos++];
    return ReadUInt32Slow();
  }
  std::int16_t ReadInt16();
  std::uint8_t ReadUInt8();
  bool ReadBool();
  float ReadFloat();
  double ReadDouble();
  void ReadString(std::string& out);
  void AppendBytes(std::vector<std::uint8_t>& out);
  Guid ReadGuid();
  DateTime ReadScaledDateTime();
  DateTime ReadTimestamp();

  // Enters the current field's sub-message (length-delimited or a group) and leaves it again, checking
  // that it was read to its end.
  SubItem StartSubItem() {
    if (_wireType == WireType::LengthDelimited && _pos < _limit && _data[_pos] < 0x80 && _depth < MaxDepth &&
        _data[_pos] < _limit - _pos) {
      const std::size_t length = _data[_pos++];
      SubItem outer{_limit, _group, false};
      _limit = _pos + length;
      _group = 0;
      ++_depth;
      return outer;
    }
    return StartSubItemSlow();
  }
  void EndSubItem(const SubItem& outer) {
    if (!outer.IsGroup && _pos == _limit) {
      _limit = outer.Limit;
      _group = outer.Group;
      --_depth;
      return;
    }
    EndSubItemSlow(outer);
  }

  void SkipField();
  // At the top level: input after a zero key that ended the message is refused.
  void CheckFullyConsumed() const;

  [[noreturn]] void ThrowWireType() const;
  [[noreturn]] void ThrowFormat(const std::string& text) const;
  [[noreturn]] void ThrowOverflow() const;

 private:
  bool ReadFieldHeaderSlow();
  std::int32_t ReadInt32Slow();
  std::int64_t ReadInt64Slow();
  std::uint32_t ReadUInt32Slow();
  SubItem StartSubItemSlow();
  void EndSubItemSlow(const SubItem& outer);
  std::uint64_t ReadVarint64() {
    if (_pos < _limit && _data[_pos] < 0x80) return _data[_pos++];
    return ReadVarintSlow();
  }
  std::uint64_t ReadVarintSlow();
  // A varint that must fit 32 bits; the ten-byte form of a negative int32 is let through when allowed.
  std::uint32_t ReadVarint32(bool allowNegative32);
  std::uint32_t ReadRawFixed32();
  std::uint64_t ReadRawFixed64();
  std::size_t ReadLength();
  void Need(std::size_t n) const {
    if (_limit - _pos < n) ThrowEndOfData(n);
  }
  [[noreturn]] void ThrowEndOfData(std::size_t wanted) const;
  [[noreturn]] void ThrowTooDeep() const;
  std::string Context() const;
  void SkipGroup();

  const std::uint8_t* _data;
  std::size_t _size;
  std::size_t _pos = 0;
  std::size_t _limit;
  std::uint32_t _group = 0;
  bool _groupEnded = false;
  int _depth = 0;
  std::uint32_t _field = 0;
  WireType _wireType = WireType::Varint;
};

}  // namespace varnhold
