// The riding developer scene: its stand-in local player gets on the placed mount and off again through
// the scene's switch, instantly or with the rig's clips, one sequence at a time.
#include "client/riding_test_scene.h"

#include <gtest/gtest.h>

#include "engine/scenes.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/players/mount_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/riding_rig.h"
#include "entities/players/player_manager.h"
#include "support/scene_lookup.h"
#include "support/world/test_world.h"

namespace varnhold {
namespace {

TEST(RidingTestSceneTest, TheSwitchTogglesBothWaysInstantAndAnimatedAndIsBusyInBetween) {
  vhtest::TestWorld world;
  RidingTestScene::Register(world.Engine());
  ASSERT_NE(world.Engine().scenes().Load(RidingTestScene::Name, engine::LoadSceneMode::Additive), nullptr);
  world.Pump(2);
  auto* toggle = testing::InScene<PlayerMountTest>(world.Engine(), RidingTestScene::Name);
  auto* fake = testing::InScene<FakeTestScene>(world.Engine(), RidingTestScene::Name);
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(fake->Entity(), nullptr);
  EXPECT_EQ(PlayerManager::LocalPlayer(), fake->Entity());
  EXPECT_FALSE(toggle->MountController->IsVisible());  // hidden until summoned
  auto* rider = fake->Player->GetComponent<SimpleRider>();
  auto* actions = fake->Player->GetComponent<CharacterActionsController>();

  struct ToggleCase {
    bool instant;
    bool mounts;
  };
  for (const ToggleCase& c : {ToggleCase{true, true}, ToggleCase{true, false}, ToggleCase{false, true},
                              ToggleCase{false, false}}) {
    toggle->InstantMount = toggle->InstantDismount = c.instant;
    toggle->ToggleMount();
    EXPECT_EQ(toggle->Mounted(), c.mounts);
    if (!c.instant) {
      // The clip is playing: a second press does nothing.
      EXPECT_TRUE(toggle->Busy());
      toggle->ToggleMount();
      EXPECT_EQ(toggle->Mounted(), c.mounts);
      ASSERT_TRUE(world.PumpUntil([&] { return !toggle->Busy(); }, 300));
    }
    EXPECT_FALSE(toggle->Busy());
    EXPECT_EQ(rider->RiderState(), c.mounts ? RiderState::Mounted : RiderState::Dismounted) << c.instant;
    EXPECT_EQ(actions->MountController != nullptr, c.mounts);
  }
}

}  // namespace
}  // namespace varnhold
