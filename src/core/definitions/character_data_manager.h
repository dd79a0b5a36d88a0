#pragma once

#include <memory>
#include <string>

#include "core/definitions/data_assets.h"
#include "core/definitions/definition_loader.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

// The character-creation data of both genders; a scene singleton on the object that the character data
// manager creates. (The shared appearance record already bears the name CharacterData.)
class CharacterCreationData : public SceneSingleton<CharacterCreationData> {
 public:
  ClassCharacterData MaleCharacterData;
  ClassCharacterData FemaleCharacterData;
  // Address of the player character's template.
  std::string PlayerTemplate;

  // Male data for class 0, female data for any other value.
  ClassCharacterData& GetClassCharacterData(std::uint8_t classType);
  int GetOptionColorCount(GenderType genderType, OptionType optionType);
  int GetOptionStyleCount(GenderType genderType, OptionType optionType);

 private:
  ClassCharacterData& ForGender(GenderType genderType);
};

class CharacterDataManager : public SceneSingleton<CharacterDataManager>, public DefinitionLoader {
 public:
  // Address of the character data, set where the manager is placed.
  std::string CharacterData = "Assets/Data/CharacterData.asset";

  engine::Routine Load();
  // Registers the progress figure for the loading bars.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace varnhold
