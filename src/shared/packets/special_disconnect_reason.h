#pragma once

#include <cstdint>

namespace varnhold {

// Put by the game server as one 32-bit integer into the transport's disconnect data when it drops a client.
enum class SpecialDisconnectReason : std::int32_t {
  Normal = 0,
  MaxPlayersOnline = 1,
  InvalidVersion = 2,
  ForceReconnect = 3,
  MultipleLoginAttempt = 4,
};

}  // namespace varnhold
