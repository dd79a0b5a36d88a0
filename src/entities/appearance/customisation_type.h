#pragma once

#include <cstdint>

#include "core/definitions/data_assets.h"
#include "entities/appearance/character_data_component.h"

namespace varnhold {

// The appearance options that the creator's and the appearance screen's steppers change; 0 is none.
enum class CustomisationType : std::int32_t {
  None = 0,
  ClothesUpper = 1,
  ClothesUpperColour = 2,
  ClothesLower = 3,
  ClothesLowerColour = 4,
  HairType = 5,
  HairColour = 6,
  Skin = 7,
  Body = 8,
};

// Steps the option of the record behind the appearance component by one, wrapping at both ends; a code
// without an option changes nothing. The body is not rebuilt here.
void StepCustomisation(CharacterDataComponent& look, CustomisationType type,
                       CharacterDataComponent::Direction direction);

// The option kind and colour flag of a code; false (hair, style) for skin, body and codes without one.
bool TryGetCustomisationOption(CustomisationType type, OptionType& optionType, bool& isColor);

}  // namespace varnhold
