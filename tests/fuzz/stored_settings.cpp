// Stored settings come from a file on the device: any bytes must load or be refused without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::KeyValueStore store;
  store.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)store.GetInt("a");
  (void)store.GetFloat("b");
  (void)store.GetString("c");
  store.SetString("c", std::string(reinterpret_cast<const char*>(data), size));
  store.Save();  // no file: exercises the in-memory path only
  return 0;
}
