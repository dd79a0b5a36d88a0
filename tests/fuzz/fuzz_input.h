#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The next value of the fuzzer's bytes, consumed; zero once the bytes run out.
template <class T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  if (size >= sizeof(T)) {
    std::memcpy(&value, data, sizeof(T));
    data += sizeof(T);
    size -= sizeof(T);
  }
  return value;
}
