#include "shared/packets/info_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "shared/text/attributes.h"

namespace varnhold {
namespace {

struct TextCase {
  InfoTypes Code;
  std::vector<std::string> Arguments;
  std::string Expected;
};

TEST(InfoTypes, EveryCodeShowsItsText) {
  const TextCase cases[] = {
      {InfoTypes::InvalidName, {}, "Invalid name, valid characters are a-z and 0-9"},
      {InfoTypes::UnknownError, {}, "An unknown error occured"},
      {InfoTypes::Success, {}, "Success"},
      {InfoTypes::CantAttackSameFaction, {}, "You can't attack players in your faction"},
      {InfoTypes::PlayerSkillToLow,
       {"Mining", "30"},
       "<color=yellow>Mining</color> is too low. Required level: <color=#00FFFFFF>30</color>"},
      {InfoTypes::ItemPurchased, {"Copper Ore", "5"}, "Purchased Copper Ore <color=yellow>x5</color>"},
      {InfoTypes::CombatStyleChanged,
       {"Aggressive", "Strength", "+5", "-5"},
       "<color=#00FFFFFF>Aggressive</color> Selected (Trains Strength)\n\nAccuracy\t\t+5\nBlock\t\t-5"},
      // Fewer arguments than placeholders: what exists is filled in, the rest stays.
      {InfoTypes::ItemPurchased, {"Copper Ore"}, "Purchased Copper Ore <color=yellow>x{1}</color>"},
      // A text without placeholders is shown unchanged, whatever arrives with it.
      {InfoTypes::Success, {"surplus", "{0}"}, "Success"},
      // Arguments are values, never format texts of their own.
      {InfoTypes::PartyMemberKicked, {"{1}{{"}, "{1}{{ was kicked from the Party"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InfoText(c.Code, c.Arguments), c.Expected) << static_cast<int>(c.Code);
  }
}

TEST(InfoTypes, TextsAreTheDescriptionsOfTheEnumeration) {
  EXPECT_EQ(EnumTraits<InfoTypes>::Members().size(), 198u);
  for (const auto& member : EnumTraits<InfoTypes>::Members()) {
    ASSERT_NE(member.Description, nullptr) << member.Name;
    EXPECT_EQ(Attributes::GetDescription(member.Value), member.Description);
    EXPECT_EQ(InfoText(member.Value), member.Description);
  }
  // Retired numbers stay free.
  for (int retired : {62, 65, 131, 188, 202}) {
    EXPECT_FALSE(IsDefinedInfoType(static_cast<InfoTypes>(retired))) << retired;
    EXPECT_EQ(InfoText(static_cast<InfoTypes>(retired)), std::to_string(retired));
  }
}

TEST(InfoTypes, PopupTextsFollowTheMessageOrder) {
  engine::CurrentLog().Clear();
  const std::vector<InfoTypes> plain{InfoTypes::ItemsCollected, InfoTypes::ItemPurchased};
  const std::vector<std::string> args{"Mining", "30"};

  EXPECT_EQ(InfoPopupTexts(plain, InfoTypes::PlayerSkillToLow, args),
            (std::vector<std::string>{
                "All Items Collected", "Purchased {0} <color=yellow>x{1}</color>",
                "<color=yellow>Mining</color> is too low. Required level: <color=#00FFFFFF>30</color>"}));
  // Without arguments the text stands as it is; code 0 is a value like any other.
  EXPECT_EQ(InfoPopupTexts({}, InfoTypes::InvalidName, {}),
            (std::vector<std::string>{"Invalid name, valid characters are a-z and 0-9"}));
  EXPECT_TRUE(InfoPopupTexts({}, std::nullopt, args).empty());
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 0);

  // A code this client does not know is logged and skipped, not shown as a number.
  const std::vector<InfoTypes> withUnknown{static_cast<InfoTypes>(9999), InfoTypes::Success};
  EXPECT_EQ(InfoPopupTexts(withUnknown, static_cast<InfoTypes>(-4), {}),
            (std::vector<std::string>{"Success"}));
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 2);
  EXPECT_TRUE(engine::CurrentLog().Contains("9999"));
}

}  // namespace
}  // namespace varnhold
