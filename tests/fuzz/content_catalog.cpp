// A content pack's catalog comes from the device's cache or the network.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto catalog = engine::Catalog::Parse(text, error)) {
    // An accepted catalog writes back to a text that reads as the same catalog.
    std::string again = catalog->ToText();
    auto reread = engine::Catalog::Parse(again, error);
    if (!reread || reread->ToText() != again) __builtin_trap();
    for (const auto& e : catalog->entries) {
      if (!catalog->FindBundle(e.bundle)) __builtin_trap();
    }
    for (const auto& b : catalog->bundles) {
      if (!engine::IsSafeRelativePath(b.file)) __builtin_trap();
    }
    (void)catalog->Match({"preload", "assets-atlases"});
  }
  return 0;
}
