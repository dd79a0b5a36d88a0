/*
 * Checks that the seven training buttons show the player's selected skills and that a press only
 * asks for a change. The selection is a set of bits, where bit n belongs to the button at index n.
 * It arrives with the spawn or in a packet from the server, and the panel redraws from it. A press
 * sends the skill and the wanted state, while the buttons keep their look until the answer comes.
 */
#include "hud/combat/training_skills_view.h"

#include "hud/combat/combat_hud_builder.h"
#include "hud/combat/combat_hud_fixture.h"
#include "hud/combat/training_skill_button_view.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

class TrainingPanel : public CombatHudTest {
 protected:
  TrainingPanel() {
    hud = CombatHudBuilder::Build(e.CreateObject("HUD"));
    e.Frame();
  }
  // "1" for each button shown on, in the panel's order.
  std::string States() const {
    std::string shown;
    for (const auto& row : hud.training->TrainingSkillToSkillViews) {
      const auto* button = row.TrainingSkillButtonView;
      // A button counts as on by its sprite, and its colour is checked against that on each call,
      // so the two cannot drift apart unnoticed.
      const bool on = button->_checkImage->sprite == button->_onSprite;
      EXPECT_EQ(button->_recolorImage->color, on ? button->_onColor : button->_offColor);
      shown += on ? '1' : '0';
    }
    return shown;
  }
  void Echo(std::int32_t bits) {
    auto echo = std::make_shared<ServerSelectedWeaponSkillsPacket>();
    echo->SelectedWeaponSkills = bits;
    Receive(echo);
  }
  CombatHud hud;
};

TEST_F(TrainingPanel, TheButtonsMirrorTheBitSet) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0000000"}, {5, "1010000"}, {8 | 16, "0001100"}, {32 | 64, "0000011"}, {127, "1111111"}};
  SpawnWith({});
  for (const auto& [bits, shown] : cases) {
    Echo(bits);
    EXPECT_EQ(States(), shown) << bits;
  }
}

TEST_F(TrainingPanel, APressAsksTheControllerAndTheButtonWaitsForTheEcho) {
  SpawnWith({CombatStyleType::Controlled, 8, false});
  // The spawn set only bit 3, so pressing index 4 asks to enable; the states stay "0001000" until
  // the echo.
  hud.trainingButtons[4]->onClick.Invoke();  // RangedDefence, flag 16
  ASSERT_EQ(SentCount<ClientSetSelectedWeaponSkillPacket>(), 1u);
  auto sent = std::dynamic_pointer_cast<ClientSetSelectedWeaponSkillPacket>(client->Sent.back());
  EXPECT_EQ(sent->WeaponClassSkillType, Combat::WeaponClassSkillType::RangedDefence);
  EXPECT_TRUE(sent->Enabled);
  ASSERT_EQ(popups->InfoMessages().size(), 1u);
  EXPECT_EQ(popups->InfoMessages().back(), "Ranged weapons now training:\n\nDexterity, Defense");
  EXPECT_EQ(States(), "0001000");
  Echo(8 | 16);
  EXPECT_EQ(States(), "0001100");

  // A press on a set bit asks to clear it.
  hud.trainingButtons[3]->onClick.Invoke();
  sent = std::dynamic_pointer_cast<ClientSetSelectedWeaponSkillPacket>(client->Sent.back());
  EXPECT_EQ(sent->WeaponClassSkillType, Combat::WeaponClassSkillType::RangedDexterity);
  EXPECT_FALSE(sent->Enabled);
}

TEST_F(TrainingPanel, ARespawnShowsTheNewPlayersBits) {
  SpawnWith({CombatStyleType::Controlled, 1, false});
  EXPECT_EQ(States(), "1000000");
  SpawnWith({CombatStyleType::Controlled, 2 | 64, false});
  EXPECT_EQ(States(), "0100001");
  // The old player's echoes no longer reach the panel; the new player's do.
  Echo(4);
  // An echo replaces the whole set: 4 leaves only index 2 on and clears the bits 2 and 64 from the
  // spawn.
  EXPECT_EQ(States(), "0010000");
}

}  // namespace
}  // namespace varnhold
