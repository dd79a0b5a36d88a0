// The HUD's fighting choices over the real client and the sandbox servers on loopback: the combat style
// column, a training skill and the weapon switch, each changing only when the server has answered.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/fight_player.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "entities/players/combat_settings_controller.h"
#include "entities/players/player_manager.h"
#include "hud/combat/combat_style_ui.h"
#include "hud/combat/switch_primary_hud_view.h"
#include "hud/combat/training_skill_button_view.h"
#include "hud/combat/training_skills_view.h"
#include "hud/local/hud_items.h"
#include "inventory/equipment_inventory_controller.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"

namespace varnhold {
namespace {

constexpr const char* kCombatHudDevice = "device-combat-hud";
constexpr std::int32_t kBlade = 119, kPick = 122;

template <class T>
T* InHud(engine::Engine& e) {
  return testing::InScene<T>(e, "HUD");
}

engine::Button* ButtonNamed(engine::SceneObject& under, const std::string& name) {
  for (engine::Button* button : under.GetComponentsInChildren<engine::Button>(true))
    if (button->object().name == name) return button;
  return nullptr;
}

class CombatHudEndToEnd : public SamplePackWorldTest {
 protected:
  CombatHudEndToEnd() : SamplePackWorldTest(kCombatHudDevice, "Brannoc") {}

  void PrepareAccount() override {
    // The practice blade in the hands and a pick in the secondary set, both in the bag.
    AccountStore& store = servers.Accounts()->Accounts();
    SandboxAccount account = *store.FindByLogin(AuthType::Device, kCombatHudDevice);
    for (auto [id, secondary] : {std::pair{kBlade, false}, std::pair{kPick, true}}) {
      InventorySlot stack;
      stack.ItemId = id;
      stack.ItemCount = 1;
      stack.SlotId = static_cast<std::int16_t>(account.Bag.size() + 1);
      account.Bag.push_back(stack);
      EquipmentInventorySlot worn;
      worn.ItemId = id;
      worn.SlotId = stack.SlotId;
      worn.Secondary = secondary;
      account.EquipmentBodies.push_back(SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(worn)));
    }
    store.Update(account);
  }
  std::size_t Received(ClientPacketType type) {
    std::size_t n = 0;
    for (const auto& r : servers.Game(0).Received()) n += r.Type == type;
    return n;
  }
};

TEST_F(CombatHudEndToEnd, StyleTrainingAndWeaponSwitchChangeWithTheServersAnswers) {
  ClientScenes::Start(e);
  ASSERT_TRUE(Run([&] {
    SamplePackClient::TapPlay(e, *view);
    return Has("map: entered") && LocalReady();
  })) << SamplePackClient::Seen(e, *view);
  PlayerEntity* local = PlayerManager::Instance()->LocalPlayerEntity();
  auto* combat = local->GetController<CombatSettingsController>();
  ASSERT_NE(combat, nullptr);

  // The style column: expanded from its arrow, then Aggressive picked; the tab moves on the echo.
  auto* styles = InHud<CombatStyleUi>(e);
  auto* column = InHud<CombatStyleHudView>(e);
  ASSERT_TRUE(styles && column);
  ASSERT_TRUE(Run([&] { return styles->CurrentWeaponType() == WeaponTypes::Sword; }, 10));
  ASSERT_NE(styles->AggressiveImage->sprite, nullptr) << "the pack's style icons";
  EXPECT_EQ(styles->CombatStyles->ActiveTabIndex, 0);
  engine::SceneObject& combatHud = *column->object().parent();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *ButtonNamed(combatHud, "Expander")));
  ASSERT_TRUE(Run([&] { return !column->Animator->enabled(); }, 5));
  engine::Button* aggressive = ButtonNamed(column->object(), "Aggressive");
  ASSERT_TRUE(aggressive && aggressive->object().activeInHierarchy());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *aggressive));
  EXPECT_EQ(styles->CombatStyles->ActiveTabIndex, 0);
  ASSERT_TRUE(Run([&] { return styles->CombatStyles->ActiveTabIndex == 1; }, 10));
  EXPECT_EQ(combat->CombatStyle(), CombatStyleType::Aggressive);
  EXPECT_EQ(Received(ClientPacketType::ClientSetCombatStylePacket), 1u);

  // A training skill: Melee Defence is off at first and turns on once the server has agreed.
  auto* training = InHud<TrainingSkillsView>(e);
  ASSERT_NE(training, nullptr);
  const auto* defence = training->TrainingSkillToSkillViews[2].TrainingSkillButtonView;
  ASSERT_EQ(training->TrainingSkillToSkillViews[2].WeaponTrainingSkill, WeaponTrainingSkill::MeleeDefence);
  EXPECT_EQ(defence->_checkImage->sprite, defence->_offSprite);
  // The skills are on the quick-action area's training page, which its tab opens.
  const engine::SceneObject* area = &training->object();
  while (area && area->name != "QuickActionArea") area = area->parent();
  ASSERT_NE(area, nullptr);
  if (!training->object().activeInHierarchy()) {
    ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, *area, "TrainingTab"));
  }
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *ButtonNamed(training->object(), "MeleeDefence")));
  EXPECT_EQ(defence->_checkImage->sprite, defence->_offSprite);
  ASSERT_TRUE(Run([&] { return defence->_checkImage->sprite == defence->_onSprite; }, 10));
  EXPECT_TRUE(combat->GetWeaponClassSkillSelected(Combat::WeaponClassSkillType::MeleeDefence));

  // The weapon switch shows the pick; two presses send one request, the server swaps the sets and ends
  // the cooldown, and the icons follow the equipment messages.
  auto* weaponSwitch = InHud<SwitchPrimaryHUDView>(e);
  ASSERT_NE(weaponSwitch, nullptr);
  ASSERT_NE(HudItemOf(kPick)->Icon(), nullptr);
  ASSERT_NE(HudItemOf(kPick)->Icon(), HudItemOf(kBlade)->Icon());
  EXPECT_EQ(weaponSwitch->MainhandImage->sprite, HudItemOf(kPick)->Icon());
  EXPECT_FALSE(weaponSwitch->Placeholder->activeSelf());
  int completions = 0;
  const EventAction<IEventData> completed =
      EventAction<IEventData>::Lambda([&completions](const std::shared_ptr<IEventData>&) { ++completions; });
  local->EventInstanceObserver()->Subscribe(EventType::SwitchWeaponCoolDownComplete, completed);
  engine::Button* press = ButtonNamed(weaponSwitch->object(), "Button");
  ASSERT_TRUE(vhtest::DoubleTapWhenReachable(e, *press));
  EXPECT_TRUE(weaponSwitch->CoolDown()->IsCoolingDown);
  auto* equipment = local->GetController<EquipmentInventoryController>();
  ASSERT_TRUE(Run([&] { return equipment->GetEquippedWeaponType(false) == WeaponTypes::PickAxe; }, 10));
  EXPECT_EQ(weaponSwitch->MainhandImage->sprite, HudItemOf(kBlade)->Icon());
  EXPECT_EQ(styles->CurrentWeaponType(), WeaponTypes::PickAxe);
  ASSERT_TRUE(Run([&] { return completions == 1; }, 10));
  EXPECT_FALSE(weaponSwitch->CoolDown()->IsCoolingDown);
  EXPECT_EQ(Received(ClientPacketType::ClientSwitchPrimaryAndSecondaryPacket), 1u);
  local->EventInstanceObserver()->Unsubscribe(EventType::SwitchWeaponCoolDownComplete, completed);
}

}  // namespace
}  // namespace varnhold
