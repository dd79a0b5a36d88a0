#pragma once

#include <cstdint>

namespace varnhold {

// The guild experience curve, shared with the server: level L starts at floor(L^5 * 1000 - 1000).
// Conversions that leave the integer range (or meet NaN, below -1000 experience) raise
// std::overflow_error, as checked arithmetic does on the server.
class GuildExperiance {
 public:
  static std::int32_t ToLevel(std::int64_t xp);
  static std::int64_t XpForLevel(std::int32_t level);
  static std::int64_t NextLevelXp(std::int64_t xp);
};

}  // namespace varnhold
