/*
 * Applies a character record to a body and edits that record. A look travels from a packed byte in
 * the record, through ColourType, to a mesh path in the character creation data, and from there to
 * a default slot of PlayerSlots. The Modify calls step a value, write the byte back and then use
 * the same setters that apply a whole record. SetClassType is the full pass that a new record goes
 * through. Missing creation data or body parts make the steps that need them do nothing, while the
 * record is still updated.
 */
#include "entities/appearance/character_data_component.h"

#include <stdexcept>

#include "core/definitions/character_data_manager.h"
#include "core/threading/routine_utils.h"
#include "engine/engine.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

using Direction = CharacterDataComponent::Direction;

// One step of an index over count values, wrapping at both ends; an empty range leaves it.
std::int32_t Step(std::int32_t value, std::int32_t count, Direction direction) {
  // An empty range must return here, as the wrap for Down would otherwise give count - 1, which is
  // -1 for a count of 0.
  if (count <= 0) return value;
  // With three values, Up from 2 gives 0 and Down from 0 gives 2.
  if (direction == Direction::Up) return value + 1 >= count ? 0 : value + 1;
  if (direction == Direction::Down) return value - 1 < 0 ? count - 1 : value - 1;
  return value;
}

BodyPartLocation LocationOf(OptionType optionType) {
  switch (optionType) {
    case OptionType::Hair:
      return BodyPartLocation::Hair;
    case OptionType::Top:
      return BodyPartLocation::UpperBody;
    case OptionType::Pants:
      return BodyPartLocation::LowerBody;
  }
  // Reached only by a value outside the three kinds above.
  return BodyPartLocation::Unknown;
}

}  // namespace

void CharacterDataComponent::Awake() { FindBodyParts(); }

// A template may add the body's other parts after this one, so a missing part is looked for again.
void CharacterDataComponent::FindBodyParts() {
  // Each reference is searched for only while it is empty, so repeated calls keep what was found
  // and retry just the missing ones.
  if (!_playerSlots) _playerSlots = engine::Ref<PlayerSlots>(object().GetComponent<PlayerSlots>());
  if (!_skinSelector) _skinSelector = engine::Ref<SkinSelector>(object().GetComponent<SkinSelector>());
  if (!_animator) _animator = engine::Ref<engine::Animator>(object().GetComponent<engine::Animator>());
}

// Can still return null after the new search, so callers test the result before they use it.
PlayerSlots* CharacterDataComponent::Slots() {
  if (!_playerSlots) FindBodyParts();
  return _playerSlots.get();
}

// Picks the entry by the class type now in the record, so the record must hold the new type before
// this is called. Null means that there is no creation data or no record.
ClassCharacterData* CharacterDataComponent::ClassData() const {
  CharacterCreationData* creation = CharacterCreationData::Instance();
  if (!creation || !_characterData) return nullptr;
  return &creation->GetClassCharacterData(_characterData->ClassType);
}

std::vector<OptionWithColour>* CharacterDataComponent::Options(OptionType optionType) const {
  ClassCharacterData* data = ClassData();
  return data ? &data->GetCustomizationOptions(optionType) : nullptr;
}

// Returns a reference into the record, so that Modify can write through it. The record is not
// checked here: callers must have made sure that there is one.
std::uint8_t& CharacterDataComponent::PackedByte(OptionType optionType) const {
  switch (optionType) {
    case OptionType::Hair:
      return _characterData->HairIndex;
    case OptionType::Top:
      return _characterData->ClothesTopIndex;
    case OptionType::Pants:
      return _characterData->ClothesBottomIndex;
  }
  throw std::out_of_range("optionType");
}

void CharacterDataComponent::SetCharacterDataModel(std::shared_ptr<CharacterData> data) {
  if (!data) return;
  _characterData = std::move(data);
  // The argument has been moved from, so the class type is read through the member. Passing the
  // record's own type changes nothing in it and applies all of its looks.
  SetClassType(_characterData->ClassType);
}

void CharacterDataComponent::UpdateName(const std::string& name) {
  if (_characterData) _characterData->Name = name;
}

void CharacterDataComponent::SetClassType(std::uint8_t classType) {
  if (!_characterData) return;
  // Slots() searches only while the player slots are missing. This explicit search is what picks
  // up a skin selector or an animator that was added later than the slots.
  FindBodyParts();
  PlayerSlots* slots = Slots();
  // Written before ClassData() is called, because that lookup reads the type from the record. In
  // the other order the parts would come from the previous gender.
  _characterData->ClassType = classType;
  ClassCharacterData* data = ClassData();
  // Warns once per component, since this method can run many times without creation data.
  if (!data && !_warnedNoClassData) {
    _warnedNoClassData = true;
    Logger::Instance().LogWarn(
        "The character appearance has no character creation data; parts are left as they are");
  }
  if (slots) slots->SetGender(classType);
  if (data && slots) {
    slots->SetDefaultSlot(BodyPartLocation::Head, data->BaseHeadPath);
    slots->SetDefaultSlot(BodyPartLocation::Feet, data->BaseFeetPath);
    slots->SetDefaultSlot(BodyPartLocation::Hands, data->BaseHandsPath);
  }
  // The byte is split into style and colour: 33 is 2 * 16 + 1, so style 2 in colour 1.
  SetClothesUpper(ColourType(_characterData->ClothesTopIndex));
  SetClothesLower(ColourType(_characterData->ClothesBottomIndex));
  if (data) {
    const auto& hair = data->GetCustomizationOptions(OptionType::Hair);
    const std::size_t styles = hair.empty() ? 0 : hair.front().MeshSlotPaths.size();
    // Only the style half is tested, against the style count of the first colour entry. With four
    // styles, a byte of 82 (style 5, colour 2) becomes 0, so the colour goes back to 0 as well.
    // Having no styles resets it too. This must come before SetHair, which would log an error and
    // leave the old hair in place.
    if (static_cast<std::size_t>(_characterData->HairIndex >> 4) >= styles) _characterData->HairIndex = 0;
  }
  SetHair(ColourType(_characterData->HairIndex));
  SetSkin(_characterData->SkinType, data);
  SetBodyType(_characterData->BodyType);
  if (_animator && data) {
    _animator->avatarName = data->ClassAvatar;
    _animator->controllerName = data->ClassAnimator;
    _animator->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
  }
}

// Finds the entry for the colour first and then takes the style as an index into its paths. Style
// 2 in colour 1 is MeshSlotPaths[2] of the entry whose Colour is 1. This sets the slot only; the
// record is the caller's concern.
void CharacterDataComponent::SetCustomizationType(ColourType pair, OptionType optionType,
                                                  BodyPartLocation location) {
  std::vector<OptionWithColour>* options = Options(optionType);
  PlayerSlots* slots = Slots();
  if (!options || !slots) return;
  for (const OptionWithColour& option : *options) {
    // Colours are matched by their value, not by their position in the list.
    if (static_cast<std::int32_t>(option.Colour) != pair.Colour) continue;
    // The first entry with the right colour decides. If it lacks the style, the break leads to the
    // error below and no other entry is tried.
    if (pair.Type < 0 || static_cast<std::size_t>(pair.Type) >= option.MeshSlotPaths.size()) break;
    slots->SetDefaultSlot(location, option.MeshSlotPaths[static_cast<std::size_t>(pair.Type)]);
    return;
  }
  // A record from elsewhere may name a look this content does not have: the part stays as it was.
  Logger::Instance().LogError("No " +
                              std::string(optionType == OptionType::Hair  ? "hair"
                                          : optionType == OptionType::Top ? "top"
                                                                          : "trousers") +
                              " style " + std::to_string(pair.Type) + " in colour " +
                              std::to_string(pair.Colour));
}

// Runs after each clothing change and sends the record's own skin tone through SetSkin again, so
// the value in the record stays the same.
void CharacterDataComponent::ReapplySkin() {
  if (_characterData) SetSkin(_characterData->SkinType, ClassData());
}

void CharacterDataComponent::SetHair(ColourType colourType) {
  SetCustomizationType(colourType, OptionType::Hair, LocationOf(OptionType::Hair));
}

void CharacterDataComponent::SetClothesUpper(ColourType colourType) {
  SetCustomizationType(colourType, OptionType::Top, LocationOf(OptionType::Top));
  ReapplySkin();
}

void CharacterDataComponent::SetClothesLower(ColourType colourType) {
  SetCustomizationType(colourType, OptionType::Pants, LocationOf(OptionType::Pants));
  ReapplySkin();
}

void CharacterDataComponent::SetSkin(std::uint8_t skin, const ClassCharacterData* classCharacterData) {
  if (!_characterData) return;
  _characterData->SkinType = skin;
  // The record and the selector take the new tone even when the creation data is missing or has no
  // material for it; only the material on the body depends on those.
  if (_skinSelector) _skinSelector->SelectedSkin = static_cast<Skin>(skin);
  if (!classCharacterData) return;
  // The skin type is used directly as an index into the materials, so it has to be below their
  // number.
  if (skin >= classCharacterData->SkinMaterials.size()) {
    Logger::Instance().LogError("No skin material for skin type " + std::to_string(skin));
    return;
  }
  if (PlayerSlots* slots = Slots()) slots->SetSkin(classCharacterData->SkinMaterials[skin]);
}

void CharacterDataComponent::SetBodyType(std::uint8_t bodyType) {
  if (!_characterData) return;
  _characterData->BodyType = bodyType;
  // A record from the server may carry a shape the body does not have: the body keeps its own.
  if (bodyType >= BodyTypeCount) {
    Logger::Instance().LogError("Character body type " + std::to_string(bodyType) + " is out of range; the body keeps its shape");
    return;
  }
  if (PlayerSlots* slots = Slots()) {
    slots->SetBodyType(bodyType);
    slots->SetDirtySlots();
  }
}

CharacterDataComponent::ColourType CharacterDataComponent::GetOptionColourType(OptionType optionType) const {
  // Tested before the record, so that a wrong kind throws even when there is no record. Without a
  // record, a valid kind gives style 0 in colour 0.
  if (optionType != OptionType::Hair && optionType != OptionType::Top && optionType != OptionType::Pants) {
    throw std::out_of_range("optionType");
  }
  if (!_characterData) return {};
  return ColourType(PackedByte(optionType));
}

CharacterDataComponent::ColourType CharacterDataComponent::ChangeColourTypeAction(Direction direction,
                                                                                  OptionType optionType,
                                                                                  bool color) const {
  ColourType pair = GetOptionColourType(optionType);
  std::vector<OptionWithColour>* options = Options(optionType);
  if (!options) return pair;
  if (color) {
    // Steps over the number of colour entries, while SetCustomizationType looks a colour up by
    // value. The colours of a kind therefore need to be numbered from 0 without gaps.
    pair.Colour = Step(pair.Colour, static_cast<std::int32_t>(options->size()), direction);
  } else {
    // The first colour entry stands for all of them, so each colour of a kind should offer the
    // same number of styles.
    const auto styles =
        options->empty() ? 0 : static_cast<std::int32_t>(options->front().MeshSlotPaths.size());
    pair.Type = Step(pair.Type, styles, direction);
  }
  return pair;
}

void CharacterDataComponent::Modify(OptionType optionType, Direction direction, bool color) {
  if (!_characterData) return;
  const ColourType pair = ChangeColourTypeAction(direction, optionType, color);
  // Stored before the body is changed. With three styles, stepping the style of byte 33 up takes
  // style 2 to 0 and stores 0 * 16 + 1 = 1. Each half has four bits, so styles and colours must
  // stay below 16: colour 16 would read back as style 1 in colour 0.
  PackedByte(optionType) = static_cast<std::uint8_t>(pair.ToIndex());
  switch (optionType) {
    case OptionType::Hair:
      SetHair(pair);
      break;
    case OptionType::Top:
      SetClothesUpper(pair);
      break;
    case OptionType::Pants:
      SetClothesLower(pair);
      break;
  }
}

void CharacterDataComponent::ModifyClothesUpper(Direction direction, bool color) {
  Modify(OptionType::Top, direction, color);
}

void CharacterDataComponent::ModifyClothesLower(Direction direction, bool color) {
  Modify(OptionType::Pants, direction, color);
}

void CharacterDataComponent::ModifyHair(Direction direction, bool color) {
  Modify(OptionType::Hair, direction, color);
}

void CharacterDataComponent::ModifySkin(Direction direction) {
  if (!_characterData) return;
  const auto count = static_cast<std::int32_t>(SkinSelector::AllTypes.size());
  // Worked out in a signed 32-bit value, so that stepping down from 0 gives -1, which the test
  // below turns into the last tone. A byte would have become 255.
  std::int32_t skin = _characterData->SkinType + (direction == Direction::Up ? 1 : -1);
  if (skin >= count) skin = 0;
  if (skin < 0) skin = count - 1;
  SetSkin(static_cast<std::uint8_t>(skin), ClassData());
}

void CharacterDataComponent::ModifyBody(Direction direction) {
  if (!_characterData) return;
  std::int32_t body = _characterData->BodyType + (direction == Direction::Up ? 1 : -1);
  // With three shapes, 2 steps up to 3 and wraps to 0, and 0 steps down to -1 and wraps to 2. A
  // record value far out of range, such as 200, goes to 0 in either direction.
  if (body >= BodyTypeCount) body = 0;
  if (body < 0) body = BodyTypeCount - 1;
  SetBodyType(static_cast<std::uint8_t>(body));
}

int CharacterDataComponent::Random(int minInclusive, int maxExclusive) {
  return engine().platform().RandomRange(minInclusive, maxExclusive);
}

void CharacterDataComponent::Randomize() {
  if (!_characterData) return;
  SetSkin(static_cast<std::uint8_t>(Random(0, static_cast<int>(SkinSelector::AllTypes.size()))), ClassData());
  // The bound is drawn again before every step.
  for (int i = 0; i < Random(0, 10); ++i) ModifyClothesUpper(Direction::Up, true);
  // If the first draw is 4 and the second is 1, the loop ends after one step. Short runs are thus
  // likelier than long ones, and a bound of at most 9 allows no more than nine steps.
  for (int i = 0; i < Random(0, 10); ++i) ModifyClothesUpper(Direction::Up, false);
  for (int i = 0; i < Random(0, 10); ++i) ModifyClothesLower(Direction::Up, true);
  for (int i = 0; i < Random(0, 10); ++i) ModifyClothesLower(Direction::Up, false);
  for (int i = 0; i < Random(0, 5); ++i) ModifyHair(Direction::Up, true);
  for (int i = 0; i < Random(0, 10); ++i) ModifyHair(Direction::Up, false);
  SetBodyType(static_cast<std::uint8_t>(Random(0, BodyTypeCount)));
  // The calls above only set up slots, shape and skin, so one rebuild at the end serves them all.
  if (PlayerSlots* slots = Slots()) slots->UpdateAllImmediate();
}

void CharacterDataComponent::UpdateSkin() {
  if (_characterData && _skinSelector)
    _skinSelector->SelectedSkin = static_cast<Skin>(_characterData->SkinType);
}

void CharacterDataComponent::UpdatePlayerSlots(bool immediate) {
  PlayerSlots* slots = Slots();
  if (!slots) return;
  if (immediate) {
    slots->UpdateAllImmediate();
  } else {
    // The routine is started on this component, and the body may not be finished when this call
    // returns.
    RoutineUtils::StartThrowingRoutine(*this, slots->TryUpdateAll(true, true, true, true));
  }
}

}  // namespace varnhold
