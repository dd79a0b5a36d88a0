#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/definitions/body_mesh_slot_location.h"
#include "core/definitions/data_assets.h"
#include "engine/anim/animator.h"
#include "engine/scene_object.h"
#include "entities/appearance/player_slots.h"
#include "entities/appearance/skin_selector.h"
#include "shared/characters/character_data.h"

namespace varnhold {

// Turns the looks of a character record into the parts, skin, shape and animator set-up of the body it
// sits on, and edits those looks for the character creator. The record is shared with the caller: every
// operation writes the record first and then the body. Main thread.
class CharacterDataComponent : public engine::Component {
 public:
  enum class Direction : std::int32_t { Up = 0, Down = 1 };

  // A packed option byte unpacked: the high four bits pick the style, the low four the colour.
  class ColourType {
   public:
    ColourType() = default;
    ColourType(std::int32_t type, std::int32_t colour) : Type(type), Colour(colour) {}
    explicit ColourType(std::uint8_t value) : Type(value >> 4), Colour(value & 15) {}
    std::int32_t ToIndex() const { return Colour + Type * 16; }
    bool operator==(const ColourType&) const = default;
    std::int32_t Type = 0;
    std::int32_t Colour = 0;
  };

  static constexpr std::int32_t BodyTypeCount = 3;

  void Awake() override;

  // Keeps the record itself (not a copy) and applies its gender and looks; null is ignored.
  void SetCharacterDataModel(std::shared_ptr<CharacterData> data);
  const std::shared_ptr<CharacterData>& GetCharacterDataModel() const { return _characterData; }
  GenderType Gender() const { return _characterData ? _characterData->GenderType() : GenderType::Male; }
  void UpdateName(const std::string& name);

  // 0 male, 1 female: the gender's base parts and every look re-applied; a hair style the gender does not
  // have falls back to the first.
  void SetClassType(std::uint8_t classType);

  void ModifyClothesUpper(Direction direction, bool color);
  void ModifyClothesLower(Direction direction, bool color);
  void ModifyHair(Direction direction, bool color);
  void ModifySkin(Direction direction);
  void ModifyBody(Direction direction);

  void SetHair(ColourType colourType);
  void SetClothesUpper(ColourType colourType);
  void SetClothesLower(ColourType colourType);
  void SetSkin(std::uint8_t skin, const ClassCharacterData* classCharacterData);
  void SetBodyType(std::uint8_t bodyType);

  // Throws std::out_of_range naming "optionType" for a kind other than hair, top and trousers.
  ColourType GetOptionColourType(OptionType optionType) const;
  // The stepping rule, wrapping at both ends; the record is not changed.
  ColourType ChangeColourTypeAction(Direction direction, OptionType optionType, bool color) const;

  // A random look, rebuilt at once.
  void Randomize();
  // The record's skin tone to the skin selector only.
  void UpdateSkin();
  // Rebuilds the body now, or in a routine over the next frames.
  void UpdatePlayerSlots(bool immediate);

 private:
  void FindBodyParts();
  PlayerSlots* Slots();
  ClassCharacterData* ClassData() const;
  std::vector<OptionWithColour>* Options(OptionType optionType) const;
  std::uint8_t& PackedByte(OptionType optionType) const;
  void Modify(OptionType optionType, Direction direction, bool color);
  void SetCustomizationType(ColourType pair, OptionType optionType, BodyPartLocation location);
  void ReapplySkin();
  int Random(int minInclusive, int maxExclusive);

  std::shared_ptr<CharacterData> _characterData;
  engine::Ref<PlayerSlots> _playerSlots;
  engine::Ref<SkinSelector> _skinSelector;
  engine::Ref<engine::Animator> _animator;
  bool _warnedNoClassData = false;
};

}  // namespace varnhold
