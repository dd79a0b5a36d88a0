// Work and trigger zones end to end: the real client against the sandbox servers on loopback. The player
// gathers the marsh's cattail until it is used up, sees it go and come back, and finds each yield in its
// bag; a player whose quest waits at the ford walks into the ford's zone and reports it once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/statics/static_entity_manager.h"
#include "entities/statics/trigger_entity_controller.h"
#include "entities/statics/work_entity_controllers.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/quests/player_quest.h"

namespace varnhold {
namespace {

const Guid kPackCattail = *Guid::TryParse("11111111-2222-4333-8444-55555555550b");
const Guid kPackFord = *Guid::TryParse("11111111-2222-4333-8444-555555555511");
constexpr std::int32_t kPackCattailYield = 115;
const Guid kPackSeam = *Guid::TryParse("11111111-2222-4333-8444-555555555509");
constexpr std::int32_t kPackPick = 122;
constexpr std::int32_t kPackOre = 112;
// The ford crossing's step that waits for the ford's trigger.
const Guid kFordWaitStep = *Guid::TryParse("f07d0380-0000-4000-8000-000000000002");

class WorkedWorld : public SamplePackWorldTest {
 protected:
  using SamplePackWorldTest::SamplePackWorldTest;

  int SentOf(ClientPacketType type) {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  template <class C>
  C* ControllerOf(const Guid& id) {
    StaticEntity* entity = StaticEntityManager::Instance()->GetEntity(id);
    return entity && entity->Body() ? entity->Body()->GetComponent<C>() : nullptr;
  }
  CharacterActionsController* Actions() {
    return Local() ? dynamic_cast<CharacterActionsController*>(Local()->CharacterActionsController) : nullptr;
  }
};

class WorkEndToEnd : public WorkedWorld {
 protected:
  WorkEndToEnd() : WorkedWorld("device-work-cattail", "Osric") {}
  // Short cycles and a quick respawn, so that the whole round fits a test.
  void PrepareAccount() override {
    servers.Game(0).SetWorkSettings({TimeSpan::FromSeconds(1), TimeSpan::FromSeconds(2), std::nullopt});
  }
};

TEST_F(WorkEndToEnd, TheCattailIsGatheredUntilUsedUpRespawnsAndEachYieldReachesTheBag) {
  EnterWorld();
  const std::int32_t before = BagCount(kPackCattailYield);
  for (int round = 1; round <= 2; ++round) {
    ExhaustibleEntityController* cattail = nullptr;
    ASSERT_TRUE(Run([&] {
      return (cattail = ControllerOf<ExhaustibleEntityController>(kPackCattail)) != nullptr;
    })) << "round "
        << round << Seen();
    // The walk into reach, the work message, the server's start.
    cattail->WorkAction();
    ASSERT_TRUE(Run([&] { return Actions() && Actions()->State == CharacterState::Work; }))
        << round << Seen();
    // One cycle's two stalks, then the plant is used up: the work ends and it leaves the world.
    ASSERT_TRUE(Run([&] { return BagCount(kPackCattailYield) == before + 2 * round; })) << round << Seen();
    ASSERT_TRUE(Run([&] {
      return StaticEntityManager::Instance()->GetEntity(kPackCattail) == nullptr &&
             Actions()->State != CharacterState::Work;
    })) << round
        << Seen();
    EXPECT_EQ(SentOf(ClientPacketType::ClientWorkEntityPacket), round);
  }
  // The bag the sandbox keeps holds what the client shows.
  const SandboxAccount account = Account();
  std::int32_t kept = 0;
  for (const InventorySlot& slot : account.Bag)
    if (slot.ItemId == kPackCattailYield) kept += slot.ItemCount;
  EXPECT_EQ(kept, before + 4);
}

TEST_F(WorkEndToEnd, TheSeamIsMinedWithAPickUntilItRunsDryItsPlateFollowingEachStageAndItRecharges) {
  EnterWorld();
  InventorySlot pick;
  pick.ItemId = kPackPick;
  pick.ItemCount = 1;
  pick.Durability = 50;
  servers.Game(0).GiveItems(Account().AccountId, {pick}, false);
  auto* bag = Local()->GetController<BagInventoryController>();
  auto* worn = Local()->GetController<EquipmentInventoryController>();
  std::shared_ptr<InventorySlot> held;
  ASSERT_TRUE(Run([&] {
    for (const auto& slot : bag->Data().ToList())
      if (slot->ItemId == kPackPick) held = slot;
    return held != nullptr;
  })) << Seen();
  bag->EquipItem(held, false);
  ASSERT_TRUE(Run([&] { return worn->GetEquippedWeaponType(false) == WeaponTypes::PickAxe; })) << Seen();

  DepletableEntityController* seam = nullptr;
  ASSERT_TRUE(Run([&] { return (seam = ControllerOf<DepletableEntityController>(kPackSeam)) != nullptr; }))
      << Seen();
  auto plateShows = [&](const std::string& stage) {
    return seam->Name && seam->Name->text.find("[Resource Level: " + stage + "]") != std::string::npos;
  };
  ASSERT_TRUE(plateShows("High")) << seam->Name->text;
  const std::int32_t before = BagCount(kPackOre);
  seam->WorkAction();
  // Each stage's plate in turn as the cycles take the seam down, each cycle's ore in the bag.
  for (const char* stage : {"Medium", "Low", "Depleted"}) {
    ASSERT_TRUE(Run([&] { return plateShows(stage); }, 60)) << stage << Seen();
  }
  ASSERT_TRUE(Run([&] { return Actions()->State != CharacterState::Work; })) << Seen();
  ASSERT_TRUE(Run([&] { return BagCount(kPackOre) == before + 10; })) << BagCount(kPackOre) - before << Seen();
  // Left alone, it recharges into its lowest working stage.
  ASSERT_TRUE(Run([&] { return plateShows("Low"); }, 60)) << Seen();
  EXPECT_EQ(SentOf(ClientPacketType::ClientWorkEntityPacket), 1);
}

class FordTriggerEndToEnd : public WorkedWorld {
 protected:
  FordTriggerEndToEnd() : WorkedWorld("device-ford-crossing", "Edda") {}
  // The account's ford crossing stands at its step that waits for the ford.
  void PrepareAccount() override {
    PlayerQuest crossing;
    crossing.QuestId = "quest.ford_crossing";
    crossing.CurrentProgress = kFordWaitStep;
    servers.Game(0).SetSpawnQuests({crossing});
  }
};

TEST_F(FordTriggerEndToEnd, WalkingIntoTheFordReportsItsTriggerOnceAndTheSandboxCreditsIt) {
  EnterWorld();
  TriggerEntityController* ford = nullptr;
  ASSERT_TRUE(Run([&] { return (ford = ControllerOf<TriggerEntityController>(kPackFord)) != nullptr; }))
      << Seen();
  EXPECT_TRUE(ford->IsTriggerActive());
  EXPECT_EQ(SentOf(ClientPacketType::ClientTriggerActivatedPacket), 0);

  // Into the zone, out again and back: one report.
  for (TilePosition goal : {TilePosition{10, 7}, TilePosition{4, 2}, TilePosition{10, 7}}) {
    Actions()->MoveToTarget(goal, nullptr, 0, false);
    ASSERT_TRUE(Run([&] { return Local()->Position() == goal; }, 60)) << goal.ToString() << Seen();
  }
  ASSERT_TRUE(Run([&] { return servers.Game(0).ActivatedTriggers().size() == 1u; })) << Seen();
  EXPECT_EQ(servers.Game(0).ActivatedTriggers().front(), kPackFord);
  EXPECT_EQ(SentOf(ClientPacketType::ClientTriggerActivatedPacket), 1);
  EXPECT_TRUE(ford->Triggered());
}

}  // namespace
}  // namespace varnhold
