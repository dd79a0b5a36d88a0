#pragma once

#include <cstdint>
#include <unordered_map>

#include "shared/combat/skills.h"

namespace varnhold {

// Derives levels from a skill's total experience. Server and client must agree on every level, so the
// implementations reproduce the server's decimal rounding steps exactly.
class IExperienceStrategy {
 public:
  virtual ~IExperienceStrategy() = default;
  virtual std::int32_t ToLevel(std::int64_t xp) const = 0;
  virtual std::int64_t XpForLevel(std::int32_t level) const = 0;
  virtual std::int64_t NextLevelXp(std::int64_t xp) const = 0;
};

// Level L needs L^3 * 10 - 10 experience.
class ExponentialExperienceStrategy : public IExperienceStrategy {
 public:
  std::int32_t ToLevel(std::int64_t xp) const override;
  std::int64_t XpForLevel(std::int32_t level) const override;
  std::int64_t NextLevelXp(std::int64_t xp) const override;
};

// A fixed amount of experience per level.
class LinearExperienceStrategy : public IExperienceStrategy {
 public:
  explicit LinearExperienceStrategy(std::int64_t xpPerLevel) : _xpPerLevel(xpPerLevel) {}

  std::int32_t ToLevel(std::int64_t xp) const override;
  std::int64_t XpForLevel(std::int32_t level) const override;
  std::int64_t NextLevelXp(std::int64_t xp) const override;

 private:
  std::int64_t _xpPerLevel;
};

class ExperienceStrategyFactory {
 public:
  // Riding levels linearly; every other skill, None included, exponentially.
  static const IExperienceStrategy& GetStrategy(SkillType skillType);
};

class Experience {
 public:
  static const std::unordered_map<SkillType, std::int32_t>& SkillLevelCaps();
  static constexpr std::int32_t MaxSkillLevel = 404;

  static std::int32_t ToLevel(SkillType skillType, std::int64_t xp);
  static std::int64_t XpForLevel(SkillType skillType, std::int32_t level);
};

// The server's conversion of a double to its decimal type: the value rounded to 15 significant digits,
// as Mantissa * 10^-Scale (Scale may be negative for values of 10^15 and more).
struct DecimalOfDouble {
  std::int64_t Mantissa = 0;
  std::int32_t Scale = 0;
};
// Throws std::overflow_error for NaN, infinities and values beyond the decimal range.
DecimalOfDouble ToDecimal15(double value);

}  // namespace varnhold
