// Work at the sample pack's resources and stations, on a manual clock: the refusals, the cycles and their
// yields, an exhausted plant out of the world until it respawns, a seam's stages as it runs dry and
// recharges, and what ends work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/packets/client/entity_packets.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_items.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/text/enum_traits.h"
#include "shared/time/clock.h"

namespace varnhold {
namespace {

// Every work cycle a second long; respawns and jobs as the pack makes them.
WorkSettings OneSecondCycles() {
  WorkSettings settings;
  settings.CycleTime = TimeSpan::FromSeconds(1);
  return settings;
}

// The sample pack's workable objects, by their placed ids, and its tools.
const Guid kWorkSeam = *Guid::TryParse("11111111-2222-4333-8444-555555555509");     // 16,3, needs a pick
const Guid kWorkTree = *Guid::TryParse("11111111-2222-4333-8444-55555555550a");     // 7,12, needs a hatchet
const Guid kWorkCattail = *Guid::TryParse("11111111-2222-4333-8444-55555555550b");  // 3,9, bare hands
const Guid kWorkEels = *Guid::TryParse("11111111-2222-4333-8444-55555555550c");     // 8,7, fishing 3, a rod
const Guid kWorkShrine = *Guid::TryParse("11111111-2222-4333-8444-55555555550f");
const Guid kWorkCaveSeam = *Guid::TryParse("22222222-3333-4444-8555-666666666602");  // on the cave map
constexpr std::int32_t kBlade = 119;
constexpr std::int32_t kPick = 122;
constexpr std::int32_t kHatchet = 123;

std::string InfoLine(InfoTypes code) { return "info " + std::to_string(static_cast<int>(code)); }

// Runs a GameWorld on the sample pack and turns the messages sent to one chosen player into short
// strings in lines, in order of arrival. A test enters a player, starts work, passes time and
// compares lines with a literal list, so the order of the messages is checked as well.
class SampleWork : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    // GTEST_SKIP returns from SetUp here, before world is made, and GoogleTest then leaves the
    // test body out, so no test touches the null pointer.
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    const std::filesystem::path pack = std::filesystem::path(source) / "data";
    world = std::make_unique<GameWorld>(std::make_shared<SandboxMaps>(SandboxMaps::Load(pack)), clock,
                                        [this](std::uint32_t peer, ServerPacket& m) { Record(peer, m); });
    world->SetItems(std::make_shared<const SandboxItems>(SandboxItems::Load(pack)));
    // The world offers a cycle's yield here and takes the result as whether it was kept: on false
    // it reports the lack of space and ends the work. A refused yield leaves no line, nor does one
    // kept for a player who is not listened to.
    world->SetYieldKeeper([this](std::uint32_t peer, const InventorySlot& yield) {
      if (peer == listening && bagHasRoom)
        lines.push_back("yield " + std::to_string(yield.ItemId) + "x" + std::to_string(yield.ItemCount));
      return bagHasRoom;
    });
  }

  void Record(std::uint32_t peer, ServerPacket& m) {
    // Several players share the world within a test; what counts is who receives a message, not
    // whom it is about.
    if (peer != listening) return;
    if (dynamic_cast<ServerStartWorkEntityPacket*>(&m)) {
      lines.push_back("start");
    } else if (dynamic_cast<ServerCancelWorkEntityPacket*>(&m)) {
      lines.push_back("cancel");
    } else if (auto* move = dynamic_cast<ServerMoveEntityPacket*>(&m)) {
      // The NPCs wander: only the listener's own walks count.
      if (move->ServerInstanceId == listenerEntity) lines.push_back("move");
    } else if (auto* update = dynamic_cast<ServerUpdateDepletableStaticEntityPacket*>(&m)) {
      // Logged for whichever resource it concerns, unlike the spawns and destroys below, which
      // must be about watched.
      lines.push_back("stage " + EnumName(update->ResourceStage));
    } else if (auto* destroy = dynamic_cast<ServerDestroyEntityPacket*>(&m)) {
      if (destroy->ServerInstanceId == watched) lines.push_back("destroy");
    } else if (auto* spawn = dynamic_cast<ServerSpawnStaticEntityPacket*>(&m)) {
      if (spawn->ServerInstanceId == watched) lines.push_back("spawn");
    } else if (auto* node = dynamic_cast<ServerSpawnDepletableStaticEntityPacket*>(&m)) {
      if (node->ServerInstanceId == watched) lines.push_back("spawn " + EnumName(node->ResourceStage));
    } else if (auto* info = dynamic_cast<ServerInfoPacket*>(&m)) {
      lines.push_back(InfoLine(info->Information.value_or(InfoTypes{})));
    }
  }

  // A player standing at the tile with the main-hand piece (0 for none); it is the one listened to.
  std::uint32_t Enter(TilePosition at, std::int32_t mainHand) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->Position = at;
    seen->MoveSpeed = 4;
    seen->Health = 100;
    seen->Skills = GameWorld::CompleteSkills({});
    if (mainHand) {
      auto slot = std::make_shared<EquipmentInventorySlot>();
      slot->ItemId = mainHand;
      seen->EquipmentItems.push_back(slot);
    }
    const std::uint32_t peer = ++lastPeer;
    // The listener is switched and the log emptied before the world learns of the player, so what
    // is sent on entry is recorded, such as the spawn of a watched resource. A test that goes on
    // with an earlier player must set listening back, and listenerEntity too if it counts moves.
    listening = peer;
    listenerEntity = seen->ServerInstanceId;
    lines.clear();
    world->Enter(peer, seen);
    return peer;
  }
  void Work(std::uint32_t peer, const Guid& object) {
    ClientWorkEntityPacket work;
    work.TargetGuid = object;
    // True does not mean that work began: a refusal returns it too, and shows only in lines and
    // WorkTarget.
    EXPECT_TRUE(world->Handle(peer, work));
  }
  void Pass(double seconds) {
    clock.Advance(TimeSpan::FromSeconds(seconds));
    // One Tick covers the whole step, however long, so Pass(0) ticks without moving the clock.
    world->Tick();
  }

  ManualClock clock;
  std::unique_ptr<GameWorld> world;
  std::vector<std::string> lines;
  std::uint32_t listening = 0;
  Guid listenerEntity;
  std::uint32_t lastPeer = 0;
  Guid watched;
  bool bagHasRoom = true;
};

TEST_F(SampleWork, WorkIsRefusedForWhatIsNotThereOutOfReachBelowTheSkillOrWithoutTheTool) {
  struct Case {
    const char* name;
    TilePosition standing;
    std::int32_t mainHand;
    Guid object;
    std::string answer;
  };
  // A pick reaches 2 + its 2 half tiles: the seam is worked from two tiles away, not three.
  const Case cases[] = {
      {"no such object", {14, 3}, kPick, Guid::NewGuid(), InfoLine(InfoTypes::EntityDoesntExist)},
      {"an object of another map", {14, 3}, kPick, kWorkCaveSeam, InfoLine(InfoTypes::EntityDoesntExist)},
      {"not workable", {5, 3}, kPick, kWorkShrine, InfoLine(InfoTypes::EntityDoesntExist)},
      {"three tiles from the seam", {13, 3}, kPick, kWorkSeam, InfoLine(InfoTypes::OutOfRange)},
      {"a blade at the seam", {14, 3}, kBlade, kWorkSeam, InfoLine(InfoTypes::ItemNotEquipped)},
      {"bare hands at the tree", {7, 11}, 0, kWorkTree, InfoLine(InfoTypes::ItemNotEquipped)},
      {"untrained at the eels", {8, 6}, 0, kWorkEels, InfoLine(InfoTypes::PlayerSkillToLow)},
      {"a pick at the seam", {14, 3}, kPick, kWorkSeam, "start"},
      {"a hatchet at the tree", {7, 11}, kHatchet, kWorkTree, "start"},
      {"bare hands at the cattail", {3, 8}, 0, kWorkCattail, "start"},
  };
  // The cases share one world and no time passes between them, so no cycle ends. Comparing the
  // whole list demands a single answer, and WorkTarget must be set exactly when that answer is a
  // start.
  for (const Case& c : cases) {
    const std::uint32_t peer = Enter(c.standing, c.mainHand);
    Work(peer, c.object);
    EXPECT_EQ(lines, std::vector<std::string>{c.answer}) << c.name;
    EXPECT_EQ(world->WorkTarget(peer).has_value(), c.answer == "start") << c.name;
  }
}

TEST_F(SampleWork, ACattailIsUsedUpByOneCycleAndRespawnsWithinItsTimes) {
  const std::uint32_t peer = Enter({3, 8}, 0);
  watched = kWorkCattail;
  Work(peer, kWorkCattail);
  // Gathering 1 at a level-1 requirement: the full four seconds.
  Pass(3.9);
  EXPECT_EQ(lines, std::vector<std::string>{"start"});
  // 3.9 + 0.1 completes the four seconds. The plant's one cycle gives its yield first, then the
  // work ends, and then the plant leaves the world.
  Pass(0.1);
  EXPECT_EQ(lines, (std::vector<std::string>{"start", "yield 115x2", "cancel", "destroy"}));
  EXPECT_FALSE(world->IsStaticPresent(kWorkCattail));

  lines.clear();
  Work(peer, kWorkCattail);
  // Enter empties lines again, so the answer to the repeated Work is not compared; the missing
  // work target below shows that it did not start.
  const std::uint32_t later = Enter({3, 8}, 0);
  EXPECT_TRUE(lines.empty()) << "a newcomer is not shown the used-up plant";
  listening = peer;
  EXPECT_EQ(world->WorkTarget(peer), std::nullopt);

  // The respawn is bracketed, not pinned to a moment: still gone after 39 seconds, back by 39 + 51
  // = 90. The spawn is seen by the first player, who is the listener again.
  Pass(39);
  EXPECT_FALSE(world->IsStaticPresent(kWorkCattail));
  Pass(51);
  EXPECT_TRUE(world->IsStaticPresent(kWorkCattail));
  EXPECT_EQ(lines, std::vector<std::string>{"spawn"});
  lines.clear();
  Work(later, kWorkCattail);
  listening = later;
  Pass(0);
  EXPECT_EQ(world->WorkTarget(later), kWorkCattail);
}

TEST_F(SampleWork, TheSeamsStageDropsOverItsCyclesUntilItRunsDryThenRecharges) {
  world->SetWorkSettings(OneSecondCycles());
  const std::uint32_t peer = Enter({14, 3}, kPick);
  watched = kWorkSeam;
  Work(peer, kWorkSeam);
  // One tick a second makes each pass one cycle, a net fall of 28: the fourth brings the seam
  // under 201, the eighth under 102 and the tenth under 30. The last two passes find no work left
  // and too little recharge to change the stage, so they log nothing.
  for (int second = 0; second < 12; ++second) Pass(1);
  // 300 less 30 a cycle, 2 back a second: High down to 201, Medium to 102, Low to 30, then dry.
  const std::string y = "yield 112x1";
  EXPECT_EQ(lines, (std::vector<std::string>{"start", y, y, y, y, "stage Medium", y, y, y, y, "stage Low", y,
                                             y, "stage Depleted", "cancel"}));
  ASSERT_TRUE(world->ResourceOf(kWorkSeam));
  EXPECT_EQ(world->ResourceOf(kWorkSeam)->second, ResourceStage::Depleted);

  lines.clear();
  Work(peer, kWorkSeam);
  EXPECT_EQ(lines, std::vector<std::string>{InfoLine(InfoTypes::CantPerformAction)});
  // A newcomer sees the dry seam as it stands.
  Enter({15, 3}, kPick);
  EXPECT_EQ(lines, std::vector<std::string>{"spawn Depleted"});
  listening = peer;
  lines.clear();
  // Recharge reaches the Low stage's 30 from what the last cycle left.
  const std::int32_t left = world->ResourceOf(kWorkSeam)->first;
  // Half the missing amount, rounded up by the 1 added before the integer division: with 22 left,
  // (30 - 22 + 1) / 2 is 4 seconds, and 22 + 4 * 2 = 30. One second less would leave the seam dry.
  Pass(static_cast<double>((30 - left + 1) / 2));
  EXPECT_EQ(lines, std::vector<std::string>{"stage Low"});
  lines.clear();
  Work(peer, kWorkSeam);
  EXPECT_EQ(lines, std::vector<std::string>{"start"});
}

TEST_F(SampleWork, AMoveOrAnAttackOrAFullBagEndsWork) {
  world->SetWorkSettings(OneSecondCycles());
  struct Case {
    const char* name;
    std::function<void(std::uint32_t peer)> act;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"a move",
       [this](std::uint32_t peer) {
         ClientMoveEntityPacket move;
         move.Path = {{4, 2}};
         world->Handle(peer, move);
       },
       {"cancel", "move"}},
      {"an attack",
       [this](std::uint32_t peer) {
         ClientAttackEntityPacket attack;
         // The target is a new id that no entity has, and the work ends all the same.
         attack.TargetGuid = Guid::NewGuid();
         world->Handle(peer, attack);
       },
       {"cancel"}},
      {"a full bag",
       [this](std::uint32_t) {
         // The keeper refuses the next yield, so the cycle due in this second brings the info line
         // and the cancel, but no yield line.
         bagHasRoom = false;
         Pass(1);
       },
       {InfoLine(InfoTypes::InventoryItemNotEnoughSpace), "cancel"}},
  };
  for (const Case& c : cases) {
    // The full-bag case leaves this false; without the reset, a case placed after it would fail at
    // its first yield.
    bagHasRoom = true;
    const std::uint32_t peer = Enter({7, 11}, kHatchet);
    Work(peer, kWorkTree);
    Pass(1);
    ASSERT_EQ(lines, (std::vector<std::string>{"start", "yield 113x1"})) << c.name;
    lines.clear();
    c.act(peer);
    // Keeps the range below from running past the end of lines. Only the first messages are
    // compared, so whatever else the action brings after them is left open.
    ASSERT_GE(lines.size(), c.after.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.after.size())),
              c.after)
        << c.name;
    EXPECT_EQ(world->WorkTarget(peer), std::nullopt) << c.name;
    lines.clear();
    Pass(1);
    EXPECT_TRUE(lines.empty()) << c.name << ": no cycle after the end";
  }
}

}  // namespace
}  // namespace varnhold
