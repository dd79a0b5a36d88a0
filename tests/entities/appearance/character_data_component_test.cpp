/*
 * Checks how a character record is turned into body parts, skin, body type and animator settings,
 * and how the customisation steps write back into that record. The fixture supplies made-up
 * content whose paths spell out gender, colour and style, so an expected path shows directly which
 * entry was picked. The component works on the caller's own record, which the tests change and
 * read through the same shared pointer. Most changes only fill the default slots; a rebuild is a
 * separate step, recorded by the slots and made at once or over later frames.
 */
#include "entities/appearance/character_data_component.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/definitions/character_data_manager.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

using Direction = CharacterDataComponent::Direction;

// Options of one kind: one per colour, each with the same styles, addressed
// "<kind>/<gender>/c<colour>/s<style>".
std::vector<OptionWithColour> Options(const std::string& kind, char gender, int colours, int styles) {
  std::vector<OptionWithColour> options;
  for (int c = 0; c < colours; ++c) {
    OptionWithColour option;
    option.Colour = static_cast<OptionColour>(c);
    for (int s = 0; s < styles; ++s) {
      // For kind Top, gender m, colour 1 and style 2 the path is "Top/m/c1/s2". The position in
      // each list equals the number in the path.
      option.MeshSlotPaths.push_back(kind + "/" + gender + "/c" + std::to_string(c) + "/s" +
                                     std::to_string(s));
    }
    options.push_back(option);
  }
  return options;
}

// The gender letter sits in every path, so a test can tell whose content was used. Only the number
// of hair styles differs between the genders, which is what the hair reset test relies on.
ClassCharacterData Gender(char g, int hairStyles) {
  ClassCharacterData data;
  data.SkinMaterials = {std::string("Skin/") + g + "0", std::string("Skin/") + g + "1",
                        std::string("Skin/") + g + "2"};
  data.BaseHeadPath = std::string("Head/") + g;
  data.BaseFeetPath = std::string("Feet/") + g;
  data.BaseHandsPath = std::string("Hands/") + g;
  data.ClassAvatar = std::string("Avatar/") + g;
  data.ClassAnimator = std::string("Animator/") + g;
  data.TopOptions = Options("Top", g, 7, 3);
  data.PantsOptions = Options("Pants", g, 7, 4);
  data.HairOptions = Options("Hair", g, 5, hairStyles);
  return data;
}

// The slots, the skin selector and the animator sit on the same object as the component and are
// added before it, and the creation data exists earlier still. The record is not handed over here,
// so a test can fill it first.
class Appearance : public ::testing::Test {
 protected:
  Appearance() {
    auto& creation = e.CreateObject("CharacterData").AddComponent<CharacterCreationData>();
    creation.MaleCharacterData = Gender('m', 6);
    creation.FemaleCharacterData = Gender('f', 4);
    auto& body = e.CreateObject("Body");
    slots = &body.AddComponent<PlayerSlots>();
    skin = &body.AddComponent<SkinSelector>();
    animator = &body.AddComponent<engine::Animator>();
    component = &body.AddComponent<CharacterDataComponent>();
    record = std::make_shared<CharacterData>();
  }
  std::string Part(BodyPartLocation location) { return slots->DefaultSlots().at(location); }

  engine::Engine e;
  PlayerSlots* slots = nullptr;
  SkinSelector* skin = nullptr;
  engine::Animator* animator = nullptr;
  CharacterDataComponent* component = nullptr;
  std::shared_ptr<CharacterData> record;
};

// The high half of an index byte is the style and the low half the colour: 0x21 gives top style 2
// in colour 1, 0x13 gives trousers style 1 in colour 3, and 0x42 gives hair style 4 in colour 2.
TEST_F(Appearance, KeepsTheCallersRecordAndAppliesTheWholeLook) {
  record->ClothesTopIndex = 0x21;
  record->ClothesBottomIndex = 0x13;
  record->HairIndex = 0x42;
  record->SkinType = 1;
  record->BodyType = 2;
  component->SetCharacterDataModel(record);
  // Passing null must leave the earlier record in place and not clear it.
  component->SetCharacterDataModel(nullptr);
  EXPECT_EQ(component->GetCharacterDataModel(), record);
  EXPECT_EQ(Part(BodyPartLocation::Head), "Head/m");
  EXPECT_EQ(Part(BodyPartLocation::Feet), "Feet/m");
  EXPECT_EQ(Part(BodyPartLocation::Hands), "Hands/m");
  EXPECT_EQ(Part(BodyPartLocation::UpperBody), "Top/m/c1/s2");
  EXPECT_EQ(Part(BodyPartLocation::LowerBody), "Pants/m/c3/s1");
  EXPECT_EQ(Part(BodyPartLocation::Hair), "Hair/m/c2/s4");
  EXPECT_EQ(slots->SkinMaterial(), "Skin/m1");
  EXPECT_EQ(skin->SelectedSkin, Skin::Brown);
  EXPECT_EQ(slots->BodyType(), 2);
  EXPECT_TRUE(slots->IsDirty());
  EXPECT_EQ(animator->avatarName, "Avatar/m");
  EXPECT_EQ(animator->controllerName, "Animator/m");
  EXPECT_EQ(animator->cullingMode, engine::AnimatorCullingMode::AlwaysAnimate);
  // Applying is not rebuilding.
  EXPECT_TRUE(slots->Rebuilds().empty());
}

// A colour step changes only the low half of the byte: 0x23 becomes 0x24 and style 2 stays.
// ColourType takes the style first, then the colour.
TEST_F(Appearance, PacksStyleAndColourIntoOneByte) {
  record->ClothesTopIndex = 0x23;
  component->SetCharacterDataModel(record);
  EXPECT_EQ(component->GetOptionColourType(OptionType::Top), CharacterDataComponent::ColourType(2, 3));
  component->ModifyClothesUpper(Direction::Up, true);
  EXPECT_EQ(record->ClothesTopIndex, 0x24);
  EXPECT_EQ(Part(BodyPartLocation::UpperBody), "Top/m/c4/s2");
  EXPECT_EQ(CharacterDataComponent::ColourType(2, 4).ToIndex(), 0x24);
  // The value 3 lies outside the known option kinds and has to throw, not read some other byte.
  EXPECT_THROW(component->GetOptionColourType(static_cast<OptionType>(3)), std::out_of_range);
}

// Style and colour wrap separately, and the half that is not stepped stays as it is. Colour 6 is
// the last of seven, so 0x06 goes up to 0x00; style 2 is the last of three tops, so 0x25 goes up
// to 0x05; hair style 0 goes down to 5, so 0x01 becomes 0x51.
TEST_F(Appearance, StepsWrapAroundAtBothEnds) {
  struct Case {
    OptionType kind;
    bool colour;
    std::uint8_t start;
    Direction direction;
    std::uint8_t expected;
  };
  // Tops: 7 colours, 3 styles; trousers: 7 colours, 4 styles; male hair: 5 colours, 6 styles.
  const Case cases[] = {
      {OptionType::Top, true, 0x06, Direction::Up, 0x00},
      {OptionType::Top, true, 0x10, Direction::Down, 0x16},
      {OptionType::Top, false, 0x25, Direction::Up, 0x05},
      {OptionType::Top, false, 0x05, Direction::Down, 0x25},
      {OptionType::Pants, false, 0x32, Direction::Up, 0x02},
      {OptionType::Pants, true, 0x30, Direction::Down, 0x36},
      {OptionType::Hair, true, 0x14, Direction::Up, 0x10},
      {OptionType::Hair, false, 0x01, Direction::Down, 0x51},
      {OptionType::Hair, false, 0x23, Direction::Up, 0x33},
  };
  component->SetCharacterDataModel(record);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " start " << int(c.start));
    // The start value is written straight into the record without setting the model again, so each
    // step has to read the current byte from the record and cannot work from a remembered one.
    std::uint8_t* byte = c.kind == OptionType::Top     ? &record->ClothesTopIndex
                         : c.kind == OptionType::Pants ? &record->ClothesBottomIndex
                                                       : &record->HairIndex;
    *byte = c.start;
    if (c.kind == OptionType::Top) component->ModifyClothesUpper(c.direction, c.colour);
    if (c.kind == OptionType::Pants) component->ModifyClothesLower(c.direction, c.colour);
    if (c.kind == OptionType::Hair) component->ModifyHair(c.direction, c.colour);
    EXPECT_EQ(*byte, c.expected);
  }
}

// Values run from 0 to 2 and wrap: 0 steps down to 2 and 2 steps up to 0. One skin step must reach
// three places together: the record, the slot material and the selector.
TEST_F(Appearance, SkinAndBodyTypeWrapOverTheirThreeValues) {
  struct Case {
    bool body;
    std::uint8_t start;
    Direction direction;
    std::uint8_t expected;
  };
  const Case cases[] = {{false, 0, Direction::Down, 2}, {false, 2, Direction::Up, 0},
                        {false, 1, Direction::Up, 2},   {true, 0, Direction::Down, 2},
                        {true, 2, Direction::Up, 0},    {true, 1, Direction::Down, 0}};
  component->SetCharacterDataModel(record);
  for (const Case& c : cases) {
    if (c.body) {
      record->BodyType = c.start;
      component->ModifyBody(c.direction);
      EXPECT_EQ(record->BodyType, c.expected);
      EXPECT_EQ(slots->BodyType(), c.expected);
    } else {
      record->SkinType = c.start;
      component->ModifySkin(c.direction);
      EXPECT_EQ(record->SkinType, c.expected);
      EXPECT_EQ(slots->SkinMaterial(), "Skin/m" + std::to_string(c.expected));
      EXPECT_EQ(static_cast<int>(skin->SelectedSkin), c.expected);
    }
  }
}

// Hair 0x51 is style 5 in colour 1. Six male styles allow it, but the female content ends at style
// 3, so the whole byte goes to 0 and the colour is lost along with the style.
TEST_F(Appearance, AGenderWithFewerHairStylesResetsTheHair) {
  record->HairIndex = 0x51;
  component->SetCharacterDataModel(record);
  EXPECT_EQ(record->HairIndex, 0x51);  // six male styles
  component->SetClassType(1);
  EXPECT_EQ(record->ClassType, 1);
  EXPECT_EQ(record->HairIndex, 0);
  EXPECT_EQ(slots->Gender(), 1);
  EXPECT_EQ(Part(BodyPartLocation::Hair), "Hair/f/c0/s0");
  EXPECT_EQ(Part(BodyPartLocation::Head), "Head/f");
  EXPECT_EQ(animator->controllerName, "Animator/f");
  // Only the hair is held to its range.
  record->ClothesTopIndex = 0x23;
  component->SetClassType(0);
  EXPECT_EQ(record->ClothesTopIndex, 0x23);
}

TEST_F(Appearance, AChangeOfTopKeepsTheSkinToneAndUpdateSkinTouchesOnlyTheSelector) {
  component->SetCharacterDataModel(record);
  // The wrong material is planted on purpose: setting a top has to put back the one for the
  // record's skin type 0.
  slots->SetSkin("Skin/stale");
  component->SetClothesUpper(CharacterDataComponent::ColourType(1, 1));
  EXPECT_EQ(slots->SkinMaterial(), "Skin/m0");
  record->SkinType = 2;
  // The record now says 2, but only the selector follows; the slots keep "Skin/m0".
  component->UpdateSkin();
  EXPECT_EQ(skin->SelectedSkin, Skin::Black);
  EXPECT_EQ(slots->SkinMaterial(), "Skin/m0");
}

TEST_F(Appearance, RandomizeDrawsEachBoundAnewAndRebuildsAtOnce) {
  component->SetCharacterDataModel(record);
  // Seeding right before the call matters, since any draw in between would shift the whole
  // sequence against the replay below.
  e.platform().SeedRandom(20261228);
  component->Randomize();
  // The same draws replayed: a random skin, then per option a loop whose bound is drawn before every step.
  engine::Engine reference;
  reference.platform().SeedRandom(20261228);
  auto draw = [&](int max) { return reference.platform().RandomRange(0, max); };
  const int skinType = draw(3);
  // The limit is drawn again for each comparison, including the one that ends the loop. With draws
  // of 4, 7 and 1 the count goes 0, 1, 2 and stops at 2 after three draws.
  auto steps = [&](int max) {
    int n = 0;
    while (n < draw(max)) ++n;
    return n;
  };
  // The order of these declarations is the order of the draws: colour before style, then top,
  // trousers, hair and finally the body type. The remainder stands in for the wrap-around of
  // single steps; eight steps over seven colours end at colour 1.
  const int topColour = steps(10) % 7, topStyle = steps(10) % 3;
  const int pantsColour = steps(10) % 7, pantsStyle = steps(10) % 4;
  const int hairColour = steps(5) % 5, hairStyle = steps(10) % 6;
  const int bodyType = draw(3);
  EXPECT_EQ(record->SkinType, skinType);
  EXPECT_EQ(record->ClothesTopIndex, topStyle * 16 + topColour);
  EXPECT_EQ(record->ClothesBottomIndex, pantsStyle * 16 + pantsColour);
  EXPECT_EQ(record->HairIndex, hairStyle * 16 + hairColour);
  EXPECT_EQ(record->BodyType, bodyType);
  // Many values change, yet only one rebuild is made, and it leaves the slots clean.
  ASSERT_EQ(slots->Rebuilds().size(), 1u);
  EXPECT_TRUE(slots->Rebuilds()[0].immediate);
  EXPECT_EQ(slots->Rebuilds()[0].parts.at(BodyPartLocation::Hair),
            "Hair/m/c" + std::to_string(hairColour) + "/s" + std::to_string(hairStyle));
  EXPECT_FALSE(slots->IsDirty());
}

// A deferred update does nothing within the call itself. Two requests made in the same frame end
// in a single rebuild, while an immediate request adds its own before it returns.
TEST_F(Appearance, ADeferredRebuildRunsOnALaterFrameAndHoldsTheBody) {
  component->SetCharacterDataModel(record);
  component->UpdatePlayerSlots(false);
  EXPECT_FALSE(slots->IsRunningBake);  // the cycle claims the body at the end of the frame
  EXPECT_TRUE(slots->Rebuilds().empty());
  component->UpdatePlayerSlots(false);  // folded into the same cycle
  e.RunFrames(1);
  // After one frame the cycle may still be holding the body or may already be finished, so both
  // states are accepted. The flag must be down again by the fourth frame.
  EXPECT_TRUE(slots->IsRunningBake || slots->Rebuilds().size() == 1u);
  e.RunFrames(3);
  ASSERT_EQ(slots->Rebuilds().size(), 1u);
  EXPECT_FALSE(slots->Rebuilds()[0].immediate);
  EXPECT_FALSE(slots->IsRunningBake);
  component->UpdatePlayerSlots(true);
  EXPECT_EQ(slots->Rebuilds().size(), 2u);
}

// Colour 12 does not exist among seven and skin type 9 not among three. The slot then stays
// absent, which is why contains is used here instead of Part.
TEST_F(Appearance, ARecordNamingLooksTheContentLacksIsLoggedAndSkipped) {
  record->ClothesTopIndex = 0x0C;  // colour 12
  record->SkinType = 9;
  component->SetCharacterDataModel(record);
  EXPECT_FALSE(slots->DefaultSlots().contains(BodyPartLocation::UpperBody));
  EXPECT_EQ(slots->SkinMaterial(), "");
  EXPECT_TRUE(e.log().Contains("No top style 0 in colour 12"));
  EXPECT_TRUE(e.log().Contains("No skin material for skin type 9"));
}

TEST_F(Appearance, UpdateNameWritesTheRecordsName) {
  // Without a record there is nowhere to write, so this call has to do nothing and must not fail.
  component->UpdateName("ignored without a record");
  component->SetCharacterDataModel(record);
  component->UpdateName("Wren");
  EXPECT_EQ(record->Name, "Wren");
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// A valid shape of 1 is applied first, so the rejected 7 has something to fall back on. The bad
// value is logged and never reaches the slots.
TEST_F(Appearance, ABodyTypeOutOfRangeIsLoggedAndTheBodyKeepsItsShape) {
  record->BodyType = 1;
  component->SetCharacterDataModel(record);
  slots->UpdateAllImmediate();  // parts attached or not, the shape must not throw from here
  record->BodyType = 7;
  EXPECT_NO_THROW(component->SetCharacterDataModel(record));
  EXPECT_EQ(slots->BodyType(), 1);
  EXPECT_TRUE(e.log().Contains("Character body type 7 is out of range"));
  EXPECT_NO_THROW(slots->UpdateAllImmediate());
}

}  // namespace
}  // namespace varnhold
