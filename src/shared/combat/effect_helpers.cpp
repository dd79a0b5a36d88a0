/*
 * Writes effect amounts as English text. The overloads for effect data and for buff types only
 * find the category and pass on to the one that takes it, so the wording is decided in a single
 * switch. A buff type without a table row gets category None and thus empty text.
 */
#include "shared/combat/effect_helpers.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "shared/util/checked_convert.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

namespace {

// The client's general number form: up to seven significant digits.
std::string GeneralNumber(float value) { return FormatNumber(value, "G7"); }

// Builds the text from whichever parts are above zero: 61 gives "1 Hour 1 Minute", 1500 gives "25
// Hours" and 0 gives an empty string.
std::string TimeText(float minutesValue) {
  const std::int32_t totalMinutes = CheckedToInt32(minutesValue);
  // Whole days count as 24 hours each; negative spans have negative parts and show nothing.
  const std::int32_t hours = totalMinutes / 60;
  const std::int32_t minutes = totalMinutes % 60;
  std::string text;
  if (hours > 0) text = DotNetFormat(hours > 1 ? "{0} Hours" : "{0} Hour", hours);
  if (minutes > 0) {
    // The space is added only after an hours part, so 45 reads "45 Minutes" without a leading
    // blank.
    if (!text.empty()) text += ' ';
    text += DotNetFormat(minutes > 1 ? "{0} Minutes" : "{0} Minute", minutes);
  }
  return text;
}

}  // namespace

std::string EffectHelpers::FormattedEffectAmount(const EffectValueData& effectData) {
  return FormattedEffectAmount(effectData.StatCategory, effectData.Value);
}

std::string EffectHelpers::FormattedEffectAmount(BuffType buffType, float value) {
  return FormattedEffectAmount(BuffTypeEffectStatCategory(buffType), value);
}

std::string EffectHelpers::FormattedEffectAmount(EffectStatCategory statCategory, float value) {
  switch (statCategory) {
    case EffectStatCategory::Time:
      return TimeText(value);
    case EffectStatCategory::Value:
      return DotNetFormat("{0}", GeneralNumber(value));
    case EffectStatCategory::Percent:
      return DotNetFormat("{0}%", GeneralNumber(value));
    case EffectStatCategory::PercentPerPartyMember:
      return DotNetFormat("{0}% per nearby Party Member", GeneralNumber(value));
    // Covers None and any value outside the enum.
    default:
      return {};
  }
}

}  // namespace varnhold
