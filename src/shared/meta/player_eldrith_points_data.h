#pragma once

#include <cstdint>

namespace varnhold {

// A player's eldrith point balance, with its spawn and on every change.
struct PlayerEldrithPointsData {
  std::int64_t EldrithPoints = 0;
  // Carried with the balance; the client does not read it.
  std::int64_t GuildFund = 0;
};

}  // namespace varnhold
