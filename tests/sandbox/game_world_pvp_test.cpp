// PvP state in the sandbox world: threat, skulls and revenge from attacks between players, the skull's end
// on the world's clock, and invaders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sandbox/game_world.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/quest_packets.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Two players in the small map's arena (x from 5), both seen by everyone on map 3.
class GameWorldPvp : public ::testing::Test {
 protected:
  GameWorldPvp()
      : world(testing::SmallWorldMaps(static_cast<std::uint8_t>(TileType::Arena)), clock,
              [this](std::uint32_t peer, ServerPacket& m) {
                // The data is copied out of the packet, so a recorded update keeps the threat it
                // was sent with even when a later attack changes the player's state.
                if (auto* update = dynamic_cast<ServerUpdatePlayerPvpDataPacket*>(&m))
                  updates.push_back({peer, update->ServerInstanceId, *update->PlayerPvpData});
                if (auto* info = dynamic_cast<ServerInfoPacket*>(&m))
                  refusals.push_back(info->Information.value_or(InfoTypes{}));
                if (auto* cancel = dynamic_cast<ServerCancelAttackEntityPacket*>(&m))
                  ends.push_back({peer, "cancel", cancel->ServerInstanceId, cancel->TargetGuid});
                if (auto* destroy = dynamic_cast<ServerDestroyEntityPacket*>(&m))
                  ends.push_back({peer, "destroy", destroy->ServerInstanceId, {}});
              }) {}

  // The two ids are different on purpose of the checks: attacks and packets name a player by
  // ServerInstanceId, while revenge lists name it by PlayerGuid. Mixing them up in a test makes
  // Lists find nothing.
  std::shared_ptr<ServerSpawnPlayerPacket> Player(TilePosition tile, std::int32_t realm) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->PlayerGuid = Guid::NewGuid();
    seen->MapId = 3;
    seen->Position = tile;
    seen->Health = 100;
    seen->CharacterData = std::make_shared<CharacterData>();
    seen->CharacterData->FactionId = realm;
    return seen;
  }
  // Makes the request as a client would. A refusal does not show here; it arrives as an info
  // packet and lands in refusals.
  void Attack(std::uint32_t peer, const ServerSpawnPlayerPacket& target) {
    ClientAttackEntityPacket attack;
    attack.TargetGuid = target.ServerInstanceId;
    world.Handle(peer, attack);
  }
  static bool Lists(const PlayerPvpData& data, const Guid& player) {
    for (const auto& t : data.RevengeTargets)
      if (t.RevengeTargetPlayerGuid == player) return true;
    return false;
  }

  struct Update {
    std::uint32_t peer;
    Guid entity;
    PlayerPvpData data;
  };
  // A fight's cancel or an entity's destroy, as a peer is sent it.
  struct End {
    std::uint32_t peer;
    std::string what;
    Guid entity, target;
    friend bool operator==(const End&, const End&) = default;
  };
  ManualClock clock;
  GameWorld world;
  std::vector<Update> updates;
  std::vector<End> ends;
  std::vector<InfoTypes> refusals;
};

TEST_F(GameWorldPvp, AnAttackRaisesThreatMarksTheAttackerAndGivesTheVictimRevenge) {
  // An attack adds 100 to the threat, up to a ceiling of 600: 250 becomes 350, but 580 would
  // become 680 and stops at 600. An invader's 1000 is above that ceiling and must not be pulled
  // down to it.
  struct Case {
    const char* name;
    std::int32_t threatBefore;
    bool victimHasClaim;  // the victim already may take revenge on the attacker
    bool attackerInvader;
    std::int32_t threatAfter;
    // Whether the attacker gets a skull. In the unmarked case the victim already lists the
    // attacker, and the attack then changes no state and sends no update.
    bool marked;
  } cases[] = {
      {"a first attack", 0, false, false, 100, true},
      {"threat rises by each attack", 250, false, false, 350, true},
      {"no higher than the highest level", 580, false, false, 600, true},
      {"revenge costs nothing", 0, true, false, 0, false},
      {"an invader keeps the invader threat", 1000, false, true, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ada = Player({6, 0}, 1), bo = Player({7, 0}, 2);
    // Set before Enter, so that the world takes the player in with this threat already on it.
    ada->PlayerPvpData = std::make_shared<PlayerPvpData>();
    ada->PlayerPvpData->Threat = c.threatBefore;
    bo->PlayerPvpData = std::make_shared<PlayerPvpData>();
    if (c.victimHasClaim) bo->PlayerPvpData->RevengeTargets.push_back({ada->PlayerGuid, clock.UtcNow()});
    world.Enter(1, ada, c.attackerInvader);
    world.Enter(2, bo);
    updates.clear();
    refusals.clear();
    Attack(1, *bo);
    EXPECT_TRUE(refusals.empty());
    const PlayerPvpData hunter = *world.PvpDataOf(1), prey = *world.PvpDataOf(2);
    EXPECT_EQ(hunter.Threat, c.threatAfter);
    EXPECT_EQ(hunter.SkullUntilDate.has_value(), c.marked);
    if (c.marked) {
      // An exact comparison works because the manual clock stands still between the attack and
      // this line.
      EXPECT_EQ(*hunter.SkullUntilDate, clock.UtcNow() + world.Pvp().SkullTime);
    }
    EXPECT_TRUE(Lists(prey, ada->PlayerGuid));
    // One entry in every case: a first attack adds the claim, and a victim that already has it
    // does not get a second.
    EXPECT_EQ(prey.RevengeTargets.size(), 1u);
    // Both changes go to everyone on the map: two players, two updates each.
    EXPECT_EQ(updates.size(), c.marked ? 4u : 0u);
    if (c.marked) {
      // The attacker's new threat goes out first and the victim's new claim last, so front and
      // back of the list identify them.
      EXPECT_EQ(updates[0].entity, ada->ServerInstanceId);
      EXPECT_EQ(updates[0].data.Threat, c.threatAfter);
      EXPECT_EQ(updates.back().entity, bo->ServerInstanceId);
      EXPECT_TRUE(Lists(updates.back().data, ada->PlayerGuid));
    }
    // Both leave so that the next case can enter new players under the same peer numbers.
    world.Leave(1);
    world.Leave(2);
  }
}

TEST_F(GameWorldPvp, APlayerWhoLeavesEndsTheFightsOfThoseAttackingItBeforeItGoes) {
  auto ada = Player({6, 0}, 1), bo = Player({7, 0}, 2), cy = Player({6, 1}, 3);
  world.Enter(1, ada);
  world.Enter(2, bo);
  world.Enter(3, cy);
  Attack(1, *bo);
  Attack(3, *bo);
  // Bo is a target and an attacker at once. No cancel is expected for this fight, because the
  // destroy of Bo's entity ends it for the others.
  Attack(2, *ada);
  ends.clear();
  world.Leave(2);
  // Ada's and Cy's fights end, seen by the whole map, then Bo goes for those who stay. Bo's own fight goes
  // with Bo.
  std::vector<End> expected;
  // The order matters as much as the content: Ada's cancel to peers 1, 2 and 3, then Cy's to the
  // same three, and the destroy last. Bo still receives the cancels but not its own destroy, which
  // makes 6 + 2 = 8 messages.
  for (const auto& attacker : {ada, cy}) {
    for (std::uint32_t peer : {1u, 2u, 3u})
      expected.push_back({peer, "cancel", attacker->ServerInstanceId, bo->ServerInstanceId});
  }
  for (std::uint32_t peer : {1u, 3u}) expected.push_back({peer, "destroy", bo->ServerInstanceId, {}});
  EXPECT_EQ(ends, expected);
  // No strike later finds the fight again.
  ends.clear();
  clock.Advance(TimeSpan::FromSeconds(10));
  world.Tick();
  EXPECT_TRUE(ends.empty());
}

TEST_F(GameWorldPvp, TheThreatFallsBackWhenTheSkullTimeEnds) {
  auto ada = Player({6, 0}, 1), bo = Player({7, 0}, 2), cy = Player({6, 1}, 3);
  world.Enter(1, ada);
  world.Enter(2, bo);
  world.Enter(3, cy, true);
  // The test gave Cy no PvP data, so Enter has filled it in on this same packet. The packet stays
  // shared with the world, which is why a write after Enter still counts.
  cy->PlayerPvpData->Threat = world.Pvp().InvaderThreat;
  Attack(1, *bo);
  Attack(3, *bo);
  ASSERT_EQ(world.PvpDataOf(1)->Threat, 100);
  updates.clear();
  // One second short of the end nothing may change; the next second lands exactly on the end, and
  // that moment already counts as over.
  clock.Advance(world.Pvp().SkullTime - TimeSpan::FromSeconds(1));
  world.Tick();
  EXPECT_TRUE(updates.empty());
  clock.Advance(TimeSpan::FromSeconds(1));
  world.Tick();
  EXPECT_EQ(world.PvpDataOf(1)->Threat, 0);
  EXPECT_FALSE(world.PvpDataOf(1)->SkullUntilDate);
  // An invader's skull ends, its threat stays.
  EXPECT_EQ(world.PvpDataOf(3)->Threat, world.Pvp().InvaderThreat);
  EXPECT_FALSE(world.PvpDataOf(3)->SkullUntilDate);
  EXPECT_EQ(updates.size(), 6u);  // two players' changes to three players
  // The victim keeps its revenge.
  EXPECT_TRUE(Lists(*world.PvpDataOf(2), ada->PlayerGuid));
  // The end of a skull is announced once. Another tick at the same time must stay silent.
  updates.clear();
  world.Tick();
  EXPECT_TRUE(updates.empty());
}

TEST_F(GameWorldPvp, InvadersAreTargetsOffTheGroundsThatOthersNeedAndTheirRevengeToo) {
  struct Case {
    const char* name;
    // The revenge flag puts the target on the attacker's own list. Being an invader opens a player
    // to attack off the grounds, but gives that player no right to attack others there.
    bool attackerInvader, targetInvader, revenge;
    bool allowed;
  } cases[] = {
      {"a stranger off the PvP grounds", false, false, false, false},
      {"an invader off the PvP grounds", false, true, false, true},
      {"an invader's attack off the grounds", true, false, false, false},
      {"an invader's revenge off the grounds", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tiles lie west of x 5 and so outside the arena, one tile apart, which keeps reach from
    // being the cause of a refusal.
    auto ada = Player({0, 0}, 1), bo = Player({1, 0}, 2);
    if (c.revenge) {
      ada->PlayerPvpData = std::make_shared<PlayerPvpData>();
      ada->PlayerPvpData->RevengeTargets.push_back({bo->PlayerGuid, clock.UtcNow()});
    }
    world.Enter(1, ada, c.attackerInvader);
    world.Enter(2, bo, c.targetInvader);
    refusals.clear();
    Attack(1, *bo);
    EXPECT_EQ(refusals.empty(), c.allowed);
    world.Leave(1);
    world.Leave(2);
  }
}

}  // namespace
}  // namespace varnhold
