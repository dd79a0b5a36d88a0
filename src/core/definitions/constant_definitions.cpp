/*
 * Picks what a definition shows: a weapon icon by combat style, a map's display name or a portrait
 * by index, each with a fallback.
 */
#include "core/definitions/constant_definitions.h"

namespace varnhold {

RepresentativeCalculatorObject& CalculatorTypeDefinitionObject::RepresentativeCalculator() {
  // Built on the first call; changes through the reference are seen by later callers.
  static RepresentativeCalculatorObject calculator;
  return calculator;
}

std::shared_ptr<engine::Sprite> WeaponTypeDefinitionObject::GetIconSprite(CombatStyleType combatStyle) const {
  switch (combatStyle) {
    case CombatStyleType::Defensive:
      return DefensiveIcon.Icon();
    case CombatStyleType::Aggressive:
      return AggressiveIcon.Icon();
    default:
      return ControlledIcon.Icon();
  }
}

std::string MapDefinition::ToString() const {
  // Either collection may be null, so the map's own name comes last.
  if (MajorScenes) return MajorScenes->name;
  if (ObjectScenes) return ObjectScenes->name;
  return name + " (MapDefinition)";
}

std::shared_ptr<engine::Sprite> AvatarDefinitions::Get(int index) const {
  if (Data.empty()) return nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= Data.size()) index = 0;
  return Data[static_cast<std::size_t>(index)].Icon();
}

}  // namespace varnhold
