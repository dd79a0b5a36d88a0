#include "shared/combat/experience.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include "shared/util/wrapping_int.h"

namespace varnhold {

namespace {

constexpr std::array<double, 29> kPowersOf10{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                             1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};
constexpr std::int32_t kMaxDecimalScale = 28;

std::int64_t Pow10Int(std::int32_t n) {
  std::int64_t p = 1;
  for (std::int32_t i = 0; i < n; ++i) p *= 10;
  return p;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

[[noreturn]] void ThrowInt32Overflow() {
  throw std::overflow_error("Value was either too large or too small for an Int32.");
}
[[noreturn]] void ThrowInt64Overflow() {
  throw std::overflow_error("Value was either too large or too small for an Int64.");
}

std::int32_t CheckedInt32(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    ThrowInt32Overflow();
  }
  return static_cast<std::int32_t>(value);
}

// Floor of Mantissa * 10^-Scale.
std::int64_t FloorOf(const DecimalOfDouble& d) {
  if (d.Scale <= 0) {
    std::int64_t value = d.Mantissa;
    for (std::int32_t i = 0; i < -d.Scale; ++i) {
      if (__builtin_mul_overflow(value, 10, &value)) ThrowInt64Overflow();
    }
    return value;
  }
  if (d.Scale > 18) return d.Mantissa < 0 ? -1 : 0;  // |Mantissa| < 10^15
  return FloorDiv(d.Mantissa, Pow10Int(d.Scale));
}

}  // namespace

DecimalOfDouble ToDecimal15(double value) {
  if (std::isnan(value) || std::isinf(value)) {
    throw std::overflow_error("Value was either too large or too small for a Decimal.");
  }
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Binary exponent such that |value| lies in [2^(e-1), 2^e).
  const auto e = static_cast<std::int32_t>((bits >> 52) & 0x7FF) - 1022;
  if (e < -94 || value == 0.0) return {};  // rounds to zero at the largest scale
  if (e > 96) throw std::overflow_error("Value was either too large or too small for a Decimal.");

  const bool negative = value < 0;
  double scaled = negative ? -value : value;
  // Estimate of the decimal exponent (log10(2) as 19728 / 2^16), then scale to 15 integer digits; the
  // estimate may leave one digit short, which a second step by ten makes up. Both steps round in double
  // precision, exactly as the server's conversion does.
  std::int32_t power = 14 - ((e * 19728) >> 16);
  if (power >= 0) {
    if (power > kMaxDecimalScale) power = kMaxDecimalScale;
    scaled *= kPowersOf10[power];
  } else if (power != -1 || scaled >= 1e15) {
    scaled /= kPowersOf10[-power];
  } else {
    power = 0;
  }
  if (scaled < 1e14 && power < kMaxDecimalScale) {
    scaled *= 10;
    ++power;
  }
  // Half to even, the default rounding mode.
  const auto mantissa = static_cast<std::int64_t>(std::nearbyint(scaled));
  if (mantissa == 0) return {};
  if (power < 0) {
    // The decimal type holds 96 bits: check that mantissa * 10^-power stays below 2^96.
    const double magnitude = static_cast<double>(mantissa) * kPowersOf10[-power];
    if (magnitude >= 79228162514264337593543950336.0) {
      throw std::overflow_error("Value was either too large or too small for a Decimal.");
    }
  }
  return {negative ? -mantissa : mantissa, power};
}

std::int32_t ExponentialExperienceStrategy::ToLevel(std::int64_t xp) const {
  // The server adds in wrapping 64-bit arithmetic.
  const auto shifted = static_cast<std::int64_t>(static_cast<std::uint64_t>(xp) + 10u);
  const double q = static_cast<double>(shifted) / 10.0;
  const double root = std::pow(q, 0.3333333333333333);
  // The rounding to 15 digits lifts roots of perfect cubes that fall just below the integer.
  return CheckedInt32(FloorOf(ToDecimal15(root)));
}

std::int64_t ExponentialExperienceStrategy::XpForLevel(std::int32_t level) const {
  const DecimalOfDouble cube = ToDecimal15(std::pow(static_cast<double>(level), 3.0));
  // floor(cube * 10 - 10) = floor(cube * 10) - 10, in exact decimal arithmetic.
  std::int64_t tenfold;
  if (cube.Scale >= 1) {
    tenfold = FloorOf(DecimalOfDouble{cube.Mantissa, cube.Scale - 1});
  } else if (__builtin_mul_overflow(FloorOf(cube), 10, &tenfold)) {
    ThrowInt64Overflow();
  }
  std::int64_t result;
  if (__builtin_sub_overflow(tenfold, 10, &result)) ThrowInt64Overflow();
  return result;
}

std::int64_t ExponentialExperienceStrategy::NextLevelXp(std::int64_t xp) const {
  return XpForLevel(WrappingAdd(ToLevel(xp), 1));
}

std::int32_t LinearExperienceStrategy::ToLevel(std::int64_t xp) const {
  // floor((xp + k) / k) = floor(xp / k) + 1, which cannot overflow before the range check.
  return CheckedInt32(FloorDiv(xp, _xpPerLevel) + 1);
}

std::int64_t LinearExperienceStrategy::XpForLevel(std::int32_t level) const {
  std::int64_t product;
  std::int64_t result;
  if (__builtin_mul_overflow(static_cast<std::int64_t>(level), _xpPerLevel, &product) ||
      __builtin_sub_overflow(product, _xpPerLevel, &result)) {
    ThrowInt64Overflow();
  }
  return result;
}

std::int64_t LinearExperienceStrategy::NextLevelXp(std::int64_t xp) const {
  return XpForLevel(WrappingAdd(ToLevel(xp), 1));
}

const IExperienceStrategy& ExperienceStrategyFactory::GetStrategy(SkillType skillType) {
  static const LinearExperienceStrategy kLinear(10);
  static const ExponentialExperienceStrategy kExponential;
  if (skillType == SkillType::Riding) return kLinear;
  return kExponential;
}

const std::unordered_map<SkillType, std::int32_t>& Experience::SkillLevelCaps() {
  static const std::unordered_map<SkillType, std::int32_t> kCaps{{SkillType::Riding, 80}};
  return kCaps;
}

std::int32_t Experience::ToLevel(SkillType skillType, std::int64_t xp) {
  return ExperienceStrategyFactory::GetStrategy(skillType).ToLevel(xp);
}

std::int64_t Experience::XpForLevel(SkillType skillType, std::int32_t level) {
  return ExperienceStrategyFactory::GetStrategy(skillType).XpForLevel(level);
}

}  // namespace varnhold
