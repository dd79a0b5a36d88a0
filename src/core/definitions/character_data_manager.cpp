/*
 * Loads the character-creation data and answers questions about its options.
 * CharacterDataManager::Load fetches the asset and copies it into a CharacterCreationData
 * component on a new child object, through which the rest of the code reads it. The counting
 * methods then work on the component's own copy.
 */
#include "core/definitions/character_data_manager.h"

#include "core/scenes/loading_progress.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

namespace varnhold {

ClassCharacterData& CharacterCreationData::GetClassCharacterData(std::uint8_t classType) {
  return classType == 0 ? MaleCharacterData : FemaleCharacterData;
}

ClassCharacterData& CharacterCreationData::ForGender(GenderType genderType) {
  return genderType == GenderType::Male ? MaleCharacterData : FemaleCharacterData;
}

// Each option entry stands for one colour, and its mesh paths are the styles: 4 entries with 3
// paths each give 4 colours and 3 styles.
int CharacterCreationData::GetOptionColorCount(GenderType genderType, OptionType optionType) {
  return static_cast<int>(ForGender(genderType).GetCustomizationOptions(optionType).size());
}

int CharacterCreationData::GetOptionStyleCount(GenderType genderType, OptionType optionType) {
  auto& options = ForGender(genderType).GetCustomizationOptions(optionType);
  // Only the first entry is counted, so this relies on every colour offering the same number of
  // styles.
  return options.empty() ? 0 : static_cast<int>(options.front().MeshSlotPaths.size());
}

void CharacterDataManager::Awake() { AwakeAsLoader(*this, LoadingProgress::CharacterDataManager); }

void CharacterDataManager::OnDestroy() {
  LoadingProgress::Unregister(LoadingProgress::CharacterDataManager, *this);
  ReleaseHandle();
}

engine::Routine CharacterDataManager::Load() {
  LoaderSpec spec;
  spec.Address = CharacterData.c_str();
  spec.LoadingText = "Character Data";
  auto nested = RunLoad(
      engine::Ref<engine::Object>(this), spec,
      [this](engine::DataAsset& asset) {
        auto* data = dynamic_cast<CharacterDataAsset*>(&asset);
        // An asset of another type creates no object, so no singleton appears.
        if (!data) return;
        // The instance sits at the origin under the manager's own object and brings the singleton.
        auto& instance = engine().CreateObject("CharacterData", &object());
        auto& component = instance.AddComponent<CharacterCreationData>();
        component.MaleCharacterData = data->MaleCharacterData;
        component.FemaleCharacterData = data->FemaleCharacterData;
        component.PlayerTemplate = data->PlayerTemplate;
      },
      [this] { Progress = 1.0f; });
  co_yield nested;
}

}  // namespace varnhold
