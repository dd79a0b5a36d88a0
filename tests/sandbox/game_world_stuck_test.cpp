// A stuck player's request in the sample marsh: out of a fight it is teleported to the map's spawn point;
// in one, or just after a blow, it is refused with the teleport's recent-damage info.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/strength_stat_definitions.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/time/clock.h"

namespace varnhold {
namespace {

constexpr std::uint32_t kStuckPeer = 1;

class StuckPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    maps = std::make_shared<SandboxMaps>(SandboxMaps::Load(std::filesystem::path(source) / "data"));
    world = std::make_unique<GameWorld>(maps, clock, [this](std::uint32_t peer, ServerPacket& m) {
      if (peer != kStuckPeer) return;
      if (auto* teleport = dynamic_cast<ServerTeleportEntityPacket*>(&m)) {
        answers.push_back("teleport " + std::to_string(teleport->Position.X) + "," +
                          std::to_string(teleport->Position.Z) + " map " + std::to_string(teleport->MapId));
      } else if (auto* info = dynamic_cast<ServerInfoPacket*>(&m)) {
        answers.push_back("info " + EnumName(info->Information.value_or(InfoTypes{})));
      }
    });
    world->SetStatDefinitions(&vhtest::StrengthDefinitions);
    spawn = maps->SpawnPosition(0, 0).value();
  }

  void Enter(TilePosition at) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->Position = at;
    seen->MoveSpeed = 4;
    seen->Health = 100;
    seen->Skills = GameWorld::CompleteSkills({Skill(SkillType::Strength, 100000)});
    world->Enter(kStuckPeer, seen);
  }
  std::vector<std::string> Stuck() {
    answers.clear();
    EXPECT_TRUE(world->Handle(kStuckPeer, ClientHelpStuckPlayerPacket()));
    return answers;
  }
  void Tick(TimeSpan by) {
    clock.Advance(by);
    world->Tick();
  }
  // The placed wolf beside a walkable tile next to it.
  std::pair<Guid, TilePosition> WolfAndBeside() {
    const SandboxMaps::Map* map = maps->Find(0);
    for (const Guid& id : world->EntitiesOn(0, 0)) {
      const std::optional<TilePosition> at = world->NpcTile(id);
      if (!at || *at != TilePosition{4, 11}) continue;
      for (TilePosition t :
           {TilePosition{4, 10}, TilePosition{5, 11}, TilePosition{3, 11}, TilePosition{4, 12}})
        if (map->IsWalkable(t)) return {id, t};
    }
    ADD_FAILURE() << "no placed wolf with a walkable tile beside it";
    return {};
  }
  std::string TeleportToSpawn() const {
    return "teleport " + std::to_string(spawn.X) + "," + std::to_string(spawn.Z) + " map 0";
  }

  std::shared_ptr<SandboxMaps> maps;
  ManualClock clock;
  std::unique_ptr<GameWorld> world;
  std::vector<std::string> answers;
  TilePosition spawn;
};

TEST_F(StuckPlayer, OutOfAFightThePlayerIsTeleportedToTheSpawnPoint) {
  Enter({8, 5});
  EXPECT_EQ(Stuck(), std::vector<std::string>{TeleportToSpawn()});
  EXPECT_EQ(world->PlayerTile(kStuckPeer), spawn);
  EXPECT_TRUE(world->PlayerPath(kStuckPeer).empty());
}

TEST_F(StuckPlayer, InAFightOrJustAfterABlowTheRequestIsRefused) {
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromSeconds(1);
  // Blows that hurt nobody: the wolf stays in the fight as long as the test wants.
  fights.NpcDamageScale = 0;
  fights.PlayerDamageScale = 0;
  world->SetFightSettings(fights);
  const auto [wolf, beside] = WolfAndBeside();
  Enter(beside);
  const std::vector<std::string> refused{"info " + EnumName(InfoTypes::CantTeleportRecentDamage)};

  // Attacking, and attacked back.
  ClientAttackEntityPacket attack;
  attack.TargetGuid = wolf;
  ASSERT_TRUE(world->Handle(kStuckPeer, attack));
  EXPECT_EQ(Stuck(), refused);
  Tick(TimeSpan::FromSeconds(1));
  EXPECT_EQ(Stuck(), refused);
  EXPECT_EQ(world->PlayerTile(kStuckPeer), beside);

  // Only attacked: the player walked off, the wolf follows.
  const TilePosition offset = maps->Find(0)->LocalOffset();
  ClientMoveEntityPacket away;
  away.Path = {beside - offset, spawn - offset};
  ASSERT_TRUE(world->Handle(kStuckPeer, away));
  EXPECT_EQ(Stuck(), refused);

  // The fight over, the last blow still counts for a few seconds.
  ASSERT_TRUE(world->Despawn(wolf));
  Tick(TimeSpan::FromSeconds(3));
  EXPECT_EQ(Stuck(), refused);
  Tick(TimeSpan::FromSeconds(3));
  EXPECT_EQ(Stuck(), std::vector<std::string>{TeleportToSpawn()});
}

}  // namespace
}  // namespace varnhold
