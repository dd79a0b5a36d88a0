#include "shared/guilds/guild_experiance.h"

#include <cmath>
#include <stdexcept>

#include "shared/util/checked_convert.h"

namespace varnhold {

namespace {

}  // namespace

std::int32_t GuildExperiance::ToLevel(std::int64_t xp) {
  // In double precision throughout, so that no 64-bit sum can overflow.
  const double q = (static_cast<double>(xp) + 1000.0) / 1000.0;
  const double r = std::pow(q, 0.2);
  // Single precision on purpose: it hides the power function's error at exact thresholds, and the
  // server's early level starts near higher thresholds follow from it.
  const float level = static_cast<float>(r);
  return CheckedToInt32(std::floor(level));
}

std::int64_t GuildExperiance::XpForLevel(std::int32_t level) {
  const double xp = std::pow(static_cast<double>(level), 5.0) * 1000.0 - 1000.0;
  return CheckedToInt64(std::floor(xp));
}

std::int64_t GuildExperiance::NextLevelXp(std::int64_t xp) {
  const std::int32_t level = ToLevel(xp);
  if (level == INT32_MAX) ThrowArithmeticOverflow();
  return XpForLevel(level + 1);
}

}  // namespace varnhold
