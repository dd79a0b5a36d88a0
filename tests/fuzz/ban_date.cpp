// Reads arbitrary text as the ban end a game server writes into its login answer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/network_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto end = varnhold::NetworkManager::ReadBanEnd(text)) {
    // What the blocked dialog shows of it.
    (void)end->ToLocalTime().ToString("g");
    if (end->Kind() != varnhold::DateTimeKind::Utc) __builtin_trap();
  }
  return 0;
}
