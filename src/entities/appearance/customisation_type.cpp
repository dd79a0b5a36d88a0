/*
 * Translates stepper codes into the calls and option kinds of the appearance component. The style
 * code and the colour code of one garment, or of the hair, lead to the same target and differ only
 * in a flag.
 */
#include "entities/appearance/customisation_type.h"

namespace varnhold {

void StepCustomisation(CharacterDataComponent& look, CustomisationType type,
                       CharacterDataComponent::Direction direction) {
  switch (type) {
    case CustomisationType::ClothesUpper:
      // False steps the style and true the colour, here and in the cases below.
      look.ModifyClothesUpper(direction, false);
      break;
    case CustomisationType::ClothesUpperColour:
      look.ModifyClothesUpper(direction, true);
      break;
    case CustomisationType::ClothesLower:
      look.ModifyClothesLower(direction, false);
      break;
    case CustomisationType::ClothesLowerColour:
      look.ModifyClothesLower(direction, true);
      break;
    case CustomisationType::HairType:
      look.ModifyHair(direction, false);
      break;
    case CustomisationType::HairColour:
      look.ModifyHair(direction, true);
      break;
    case CustomisationType::Skin:
      // Skin and body have no separate colour, so they take a direction only.
      look.ModifySkin(direction);
      break;
    case CustomisationType::Body:
      look.ModifyBody(direction);
      break;
    case CustomisationType::None:
      break;
  }
}

bool TryGetCustomisationOption(CustomisationType type, OptionType& optionType, bool& isColor) {
  // Both outputs are set before the switch, so that they hold defined values even when the result
  // is false.
  optionType = OptionType::Hair;
  isColor = false;
  switch (type) {
    case CustomisationType::ClothesUpper:
    case CustomisationType::ClothesUpperColour:
      optionType = OptionType::Top;
      break;
    case CustomisationType::ClothesLower:
    case CustomisationType::ClothesLowerColour:
      optionType = OptionType::Pants;
      break;
    case CustomisationType::HairType:
    case CustomisationType::HairColour:
      optionType = OptionType::Hair;
      break;
    default:
      return false;
  }
  // Reached only by the six clothing and hair codes, as the default case has already returned.
  isColor = type == CustomisationType::ClothesUpperColour || type == CustomisationType::ClothesLowerColour ||
            type == CustomisationType::HairColour;
  return true;
}

}  // namespace varnhold
