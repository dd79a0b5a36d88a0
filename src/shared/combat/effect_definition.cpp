/*
 * Describes effects for display, as a name taken from an enum's description and a list of amounts
 * with their categories. The base class names an effect by its EffectType, while kinds built
 * around a buff or a PvP zone override that with the description of their own value. The category
 * chosen in Effects() later selects the wording in EffectHelpers::FormattedEffectAmount, so the
 * two have to agree on units.
 */
#include "shared/combat/effect_definition.h"

#include "shared/text/attributes.h"

namespace varnhold {

std::string EffectDefinition::Description() const { return Attributes::GetDescription(EffectType); }

std::vector<EffectValueData> AddHealthEffectDefinition::Effects() const {
  return {EffectValueData(EffectStatCategory::Value, static_cast<float>(Health))};
}

std::string BuffEffectDefinition::Description() const { return Attributes::GetDescription(Buff); }

// Reports the strength alone; DurationSeconds is not among the amounts.
std::vector<EffectValueData> BuffEffectDefinition::Effects() const {
  return {EffectValueData(EffectStatCategory::Percent, Percent)};
}

const std::vector<BuffType>& BuffStatEffectDefinition::ValidBuffTypes() {
  static const std::vector<BuffType> kTypes{BuffType::StatDrink};
  return kTypes;
}

std::string BuffStatEffectDefinition::Description() const { return Attributes::GetDescription(Buff); }

std::vector<EffectValueData> BuffStatEffectDefinition::Effects() const {
  std::vector<EffectValueData> effects;
  effects.reserve(BuffItems.size());
  for (const auto& item : BuffItems) {
    // Decided per stat, so one buff can mix both forms: an amount of 5 is later written as "5%" or
    // as "5".
    const auto category = Attributes::GetModifierSymbol(item.StatType) == "%" ? EffectStatCategory::Percent
                                                                              : EffectStatCategory::Value;
    effects.emplace_back(category, item.Amount, item.StatType);
  }
  return effects;
}

// Category None formats to empty text, so the threat amount is carried in the data but not written
// out by EffectHelpers.
std::vector<EffectValueData> AddPvpThreatEffectDefinition::Effects() const {
  return {EffectValueData(EffectStatCategory::None, static_cast<float>(ThreatAmount))};
}

std::vector<EffectValueData> PercentageEffectDefinition::Effects() const {
  return {EffectValueData(EffectStatCategory::Percent, Percent)};
}

std::vector<EffectValueData> DurationMinutesEffectDefinition::Effects() const {
  // The Time category counts in minutes, so the value needs no conversion: 90 becomes "1 Hour 30
  // Minutes".
  return {EffectValueData(EffectStatCategory::Time, static_cast<float>(DurationMinutes))};
}

std::string SetPartyBuffEffectDefinition::Description() const { return Attributes::GetDescription(Buff); }

std::vector<EffectValueData> SetPartyBuffEffectDefinition::Effects() const {
  return {EffectValueData(EffectStatCategory::PercentPerPartyMember, 0.0f)};
}

std::string WorldSkullEffectDefinition::Description() const { return Attributes::GetDescription(PlayerPvpZoneType); }

}  // namespace varnhold
