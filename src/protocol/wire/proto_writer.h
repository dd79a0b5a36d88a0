#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

enum class WireType : std::uint8_t {
  Varint = 0,
  Fixed64 = 1,
  LengthDelimited = 2,
  StartGroup = 3,
  EndGroup = 4,
  Fixed32 = 5,
};

// A field key (field number x 8 + wire type) as its varint bytes, computed at compile time.
struct WireKey {
  std::array<std::uint8_t, 5> Bytes{};
  std::uint8_t Size = 0;

  static constexpr WireKey Make(std::uint32_t field, WireType type) {
    WireKey key;
    std::uint32_t v = (field << 3) | static_cast<std::uint32_t>(type);
    while (v >= 0x80) {
      key.Bytes[key.Size++] = static_cast<std::uint8_t>(v | 0x80);
      v >>= 7;
    }
    key.Bytes[key.Size++] = static_cast<std::uint8_t>(v);
    return key;
  }
};

// Growable output bytes that are never zero-filled; kept between messages so that encoding reuses
// its storage.
class WireBuffer {
 public:
  WireBuffer() = default;
  WireBuffer(const WireBuffer&) = delete;
  WireBuffer& operator=(const WireBuffer&) = delete;
  WireBuffer(WireBuffer&& other) noexcept
      : _data(std::move(other._data)),
        _size(std::exchange(other._size, 0)),
        _capacity(std::exchange(other._capacity, 0)) {}
  WireBuffer& operator=(WireBuffer&& other) noexcept {
    _data = std::move(other._data);
    _size = std::exchange(other._size, 0);
    _capacity = std::exchange(other._capacity, 0);
    return *this;
  }

  const std::uint8_t* Data() const { return _data.get(); }
  std::size_t Size() const { return _size; }
  std::span<const std::uint8_t> View() const { return {_data.get(), _size}; }
  std::vector<std::uint8_t> ToVector() const { return {_data.get(), _data.get() + _size}; }
  void Clear() { _size = 0; }
  // Drops everything from `size` on (used to undo a failed write).
  void Truncate(std::size_t size) {
    if (size < _size) _size = size;
  }

 private:
  friend class ProtoWriter;

  std::uint8_t* Grow(std::size_t needed);

  std::unique_ptr<std::uint8_t[]> _data;
  std::size_t _size = 0;
  std::size_t _capacity = 0;
};

// Writes the Protocol Buffers wire format: shortest varints, little-endian fixed values, sub-messages
// with the shortest length prefix (back-patched, so no size pass and no allocation per field).
class ProtoWriter {
 public:
  // Nesting beyond this many levels is checked for an object that contains itself.
  static constexpr int RecursionCheckDepth = 25;
  // Sub-messages nested deeper than a reader accepts are not written.
  static constexpr int MaxDepth = 64;

  explicit ProtoWriter(WireBuffer& buffer)
      : _buffer(buffer),
        _base(buffer._data.get()),
        _cur(_base + buffer._size),
        _end(_base + buffer._capacity) {}
  ~ProtoWriter() { Flush(); }
  ProtoWriter(const ProtoWriter&) = delete;
  ProtoWriter& operator=(const ProtoWriter&) = delete;

  // Hands the bytes written so far to the buffer (also done on destruction).
  void Flush() { _buffer._size = static_cast<std::size_t>(_cur - _base); }
  std::size_t Position() const { return static_cast<std::size_t>(_cur - _base); }

  void WriteKey(std::uint32_t field, WireType type) { WriteKey(WireKey::Make(field, type)); }
  void WriteKey(const WireKey& key) {
    std::uint8_t* p = Reserve(5);
    if (key.Size == 1) {
      *p = key.Bytes[0];
    } else {
      for (std::uint8_t i = 0; i < key.Size; ++i) p[i] = key.Bytes[i];
    }
    _cur = p + key.Size;
  }

  void WriteVarint(std::uint64_t value) {
    std::uint8_t* p = Reserve(10);
    while (value >= 0x80) {
      *p++ = static_cast<std::uint8_t>(value | 0x80);
      value >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(value);
    _cur = p;
  }
  // Negative values are sign-extended to 64 bits: ten bytes.
  void WriteInt32(std::int32_t value) {
    WriteVarint(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
  }
  void WriteInt64(std::int64_t value) { WriteVarint(static_cast<std::uint64_t>(value)); }
  void WriteUInt32(std::uint32_t value) { WriteVarint(value); }
  void WriteBool(bool value) { WriteVarint(value ? 1 : 0); }
  void WriteSInt64(std::int64_t value) {
    auto u = static_cast<std::uint64_t>(value);
    WriteVarint((u << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
  }
  void WriteFixed32(std::uint32_t value);
  void WriteFixed64(std::uint64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);

  // The length prefix and the bytes of a length-delimited value (after its key).
  void WriteBytes(std::span<const std::uint8_t> bytes);
  // UTF-8 text; invalid sequences and encoded surrogates go out as U+FFFD (EF BF BD).
  void WriteString(std::string_view text);

  // The sub-message forms, each after its key with wire type 2.
  void WriteGuid(const Guid& value);
  void WriteScaledDateTime(const DateTime& value);
  void WriteTimestamp(const DateTime& value);

  // A sub-message after its key: Begin reserves one length byte; End back-patches the length, moving
  // the body when the length needs more bytes.
  std::size_t BeginSubMessage() {
    if (++_nesting > MaxDepth) ThrowTooDeep();
    std::uint8_t* p = Reserve(1);
    _cur = p + 1;
    return static_cast<std::size_t>(p - _base);
  }
  void EndSubMessage(std::size_t token) {
    --_nesting;
    const std::size_t length = static_cast<std::size_t>(_cur - _base) - token - 1;
    if (length < 0x80) {
      _base[token] = static_cast<std::uint8_t>(length);
      return;
    }
    PatchLongLength(token, length);
  }

  // Brackets the writing of one object's body. `text` describes the object for the recursion error.
  template <typename TextFn>
  void EnterObject(const void* object, TextFn&& text) {
    if (_depth >= MaxDepth + 1) ThrowTooDeep();
    if (_depth >= RecursionCheckDepth) {
      for (int i = _depth - 1; i >= 0; --i) {
        if (_objects[static_cast<std::size_t>(i)] == object) ThrowRecursion(_depth - i, text());
      }
    }
    _objects[static_cast<std::size_t>(_depth++)] = object;
  }
  void LeaveObject() { --_depth; }
  int Depth() const { return _depth; }

  // Appends the 4-byte little-endian length of everything written since `start`, in front of it.
  void InsertLengthPrefix(std::size_t start);

 private:
  std::uint8_t* Reserve(std::size_t n) {
    if (static_cast<std::size_t>(_end - _cur) < n) Grow(n);
    return _cur;
  }
  void Grow(std::size_t n);
  void PatchLongLength(std::size_t token, std::size_t length);
  [[noreturn]] void ThrowTooDeep() const;
  [[noreturn]] static void ThrowRecursion(int levels, const std::string& text);

  // The position lives here rather than in the buffer, so that the byte stores (which may alias
  // anything) cost one reload per value instead of one per buffer field.
  WireBuffer& _buffer;
  std::uint8_t* _base;
  std::uint8_t* _cur;
  std::uint8_t* _end;
  int _nesting = 0;
  int _depth = 0;
  // The objects being written, outermost first: the top-level one and one per nested record.
  std::array<const void*, MaxDepth + 1> _objects{};
};

}  // namespace varnhold
