/*
 * Checks how threat turns into a PvP skull and who may attack whom. Skull levels are given as
 * JSON; the threat picks a level, whose enter effects set the zone type or the equipment's
 * fraction, and an update then sends events to the players concerned. The target rule is a static
 * question about a target's body with the local player as the other side, so its tests make both
 * players, set tiles, zones, levels and social ties, and then ask. Levels have to be loaded before
 * players are made, because activation already runs the effects.
 */
#include "entities/players/player_pvp_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entities/players/effect_strategy.h"
#include "entities/players/player_world.h"
#include "entities/players/pvp_target_rule.h"
#include "net/faction_tables.h"
#include "shared/packets/server/quest_packets.h"

namespace varnhold {
namespace {

using Zone = PlayerPvpZoneType;
using Tile = TileType;

constexpr int kPvpUpdated = static_cast<int>(EventType::PlayerPvpDataUpdated);

// Sets the equipment's damaged-item fraction, as the equipment controller does.
class FakeEquipment : public Controller, public IDamagedEquipmentEffect {
 public:
  void Activate() override {}
  void Deactivate() override {}
  void SetDamagedEquipmentEffectPercentage(float percentage) override { set.push_back(percentage); }
  // Keeps each fraction in order of arrival, so a repeated call would show.
  std::vector<float> set;
};

// A level applies from its threshold until a higher one is reached: with 0, 100 and 500, a threat
// of 150 picks the middle one. The zone named here is separate from the one an effect may carry.
Json Level(int threshold, const char* zone, Json effects = Json::array()) {
  return {{"ThreatAmountForLevel", threshold}, {"PvpZoneType", zone}, {"EffectsOnEnter", effects}};
}
Json WorldSkull(const char* zone) {
  return {
      {"$type", "WorldSkullEffectDefinition"}, {"EffectType", "SetWorldSkull"}, {"PlayerPvpZoneType", zone}};
}
// Percent is in whole percents while the equipment receives a fraction: 25 arrives as 0.25.
Json DamagedItems(float percent) {
  return {{"$type", "PercentageEffectDefinition"},
          {"EffectType", "SetDamagedItemEffectPercentage"},
          {"Percent", percent}};
}

// The revenge entries all get the same fixed time, as the tests look at the ids alone.
std::shared_ptr<PlayerPvpData> Data(std::int32_t threat, std::vector<Guid> revenge = {}) {
  auto data = std::make_shared<PlayerPvpData>();
  data->Threat = threat;
  for (const Guid& g : revenge) data->RevengeTargets.push_back({g, DateTime(2026, 1, 1, DateTimeKind::Utc)});
  return data;
}

class PlayerPvpTest : public PlayerWorld {
 protected:
  // A player with a PvP controller (of the given data) and a combat level.
  AddControllers WithPvp(std::shared_ptr<PlayerPvpData> data = nullptr, std::int32_t level = 10,
                         AddControllers more = {}) {
    // Captured by value, since the lambda runs later, while the player is being made, and the
    // arguments are gone by then. The extra callback may be empty, hence the check before calling
    // it.
    return [data, level, more](PlayerEntity& p) {
      p.AddController(std::make_shared<PlayerPvpController>(data));
      p.AddController(StatsWithCombatLevel(level));
      if (more) more(p);
    };
  }
  // Needs a player made with WithPvp; without the controller there is nothing to dereference.
  static PlayerPvpController& Pvp(const Player& p) { return *p.entity->GetController<PlayerPvpController>(); }
  static void Receive(const Player& p, std::shared_ptr<PlayerPvpData> data) {
    // The packet goes straight to this entity's own observer and not through the network. Null
    // data is passed on as it is, which the test of bad updates relies on.
    auto message = std::make_shared<ServerUpdatePlayerPvpDataPacket>();
    message->PlayerPvpData = std::move(data);
    p.entity->PacketInstanceObserver()->Invoke(message);
  }
};

TEST_F(PlayerPvpTest, AnUpdateRunsTheLevelsEnterEffectsThenTellsItselfAndEveryoneOnEitherRevengeList) {
  LoadSkullLevels(
      {Level(0, "None"), Level(100, "Red", Json::array({WorldSkull("Red")})), Level(500, "Invader")});
  Player self = MakeLocal(WithPvp());
  Player left = MakeRemote(WithPvp(), 1, "Left");
  Player joined = MakeRemote(WithPvp(), 1, "Joined");
  Player bystander = MakeRemote(WithPvp(), 1, "Bystander");
  for (auto* p : {&self, &left, &joined, &bystander})
    Record(*p->entity, p->entity->Name() + (p == &self ? "Me" : ""), {EventType::PlayerPvpDataUpdated});

  // The first update only puts Left on the list, and its events are wiped, so the second is the
  // one measured. That one swaps Left for Joined: Left must hear of it from the old list, Joined
  // from the new one, and Bystander not at all.
  Receive(self, Data(0, {left.entity->PlayerGuid}));
  events.clear();
  Receive(self, Data(150, {joined.entity->PlayerGuid}));
  // 150 lies between 100 and 500, so the middle level's effect has run.
  EXPECT_EQ(Pvp(self).PlayerPvpZoneType, Zone::Red);
  EXPECT_EQ(Pvp(self).PlayerPvpData.Threat, 150);
  // The world skull's own event first, then the update's; the remote players follow in table order.
  std::vector<std::string> expected{"Me 45", "Me 45"};
  // The order is read from the table and not taken from the order of creation, so the check holds
  // whatever order the table keeps.
  for (const auto& [id, remote] : players->RemotePlayers()) {
    if (remote == left.entity || remote == joined.entity) expected.push_back(remote->Name() + " 45");
  }
  EXPECT_EQ(events, expected);
}

TEST_F(PlayerPvpTest, ActivationRunsTheEnterEffectsOfTheCurrentLevelAndAnInvaderStaysOne) {
  // The level's own zone is "None" while its effect says "Grey", so the Grey seen below can come
  // only from the effect.
  LoadSkullLevels({Level(0, "None", Json::array({WorldSkull("Grey")})),
                   Level(300, "Invader", Json::array({WorldSkull("Invader")}))});
  Player p = MakeRemote(WithPvp(Data(0)));
  EXPECT_EQ(Pvp(p).PlayerPvpZoneType, Zone::Grey);
  EXPECT_FALSE(Pvp(p).IsInvader());

  Receive(p, Data(300));
  EXPECT_TRUE(Pvp(p).IsInvader());
  // Once an invader, the invader level answers whatever the threat.
  Receive(p, Data(0));
  EXPECT_TRUE(Pvp(p).IsInvader());
  EXPECT_EQ(Pvp(p).CurrentPvpSkullDefinition(), skulls->InvaderSkull);
}

TEST_F(PlayerPvpTest, TheDamagedItemEffectSetsTheEquipmentsFractionAndDirtiesTheStats) {
  // One of the two effects concerns the equipment; the other must add no second fraction and no
  // second dirty event.
  LoadSkullLevels(
      {Level(0, "None",
             Json::array({DamagedItems(25),
                          {{"$type", "AddHealthEffectDefinition"}, {"EffectType", "AddHealth"}}}))});
  FakeEquipment* equipment = nullptr;
  // The equipment and the listener are put in place while the player is being built, before
  // activation runs the enter effects. Added after MakeRemote, they would miss both calls.
  Player p = MakeRemote(WithPvp(nullptr, 1, [&](PlayerEntity& e) {
    equipment = e.AddController(std::make_shared<FakeEquipment>());
    e.EventInstanceObserver()->Subscribe(
        EventType::StatsDirty, [this](const std::shared_ptr<IEventData>&) { events.push_back("dirty"); });
  }));
  ASSERT_NE(equipment, nullptr);
  EXPECT_EQ(equipment->set, (std::vector<float>{0.25f}));
  EXPECT_EQ(events, (std::vector<std::string>{"dirty"}));
}

TEST_F(PlayerPvpTest, BadUpdatesAreLoggedAndUnknownZoneTypesKept) {
  Player p = MakeRemote(WithPvp(Data(7)));
  // A packet without data leaves the earlier state whole, so the threat is still 7 afterwards.
  Receive(p, nullptr);
  EXPECT_EQ(Pvp(p).PlayerPvpData.Threat, 7);
  EXPECT_TRUE(world.Engine().log().Contains("PvP update without PvP data"));

  // 42 matches no known zone, so it is logged, yet it is stored as it came and not replaced by a
  // default.
  Pvp(p).SetWorldSkull(static_cast<Zone>(42));
  EXPECT_EQ(static_cast<int>(Pvp(p).PlayerPvpZoneType), 42);
  EXPECT_TRUE(world.Engine().log().Contains("Unknown PvP zone type 42"));
}

TEST_F(PlayerPvpTest, RevengeQueries) {
  Player local = MakeLocal(WithPvp());
  // Only the remote player's list has an entry. The relation runs one way: it counts when asked of
  // the remote player and not when asked of the local one.
  Player other = MakeRemote(WithPvp(Data(0, {local.entity->PlayerGuid})));
  EXPECT_TRUE(Pvp(other).HasLocalPlayerAsRevengeTarget());
  EXPECT_TRUE(Pvp(other).HasRevengeTarget(local.entity.get()));
  EXPECT_FALSE(Pvp(other).HasRevengeTarget(nullptr));
  EXPECT_FALSE(Pvp(local).HasRevengeTarget(other.entity.get()));
  EXPECT_FALSE(Pvp(local).HasLocalPlayerAsRevengeTarget());
}

TEST_F(PlayerPvpTest, AnInspectedPlayerSubscribesNothingButRunsItsEnterEffects) {
  LoadSkullLevels({Level(0, "None", Json::array({WorldSkull("Orange")}))});
  // Built directly and not through the fixture, so the test has to activate and destroy it itself.
  PlayerEntity inspected(Guid::NewGuid(), 1);
  auto* pvp = inspected.AddController(std::make_shared<PlayerPvpController>());
  inspected.ActivateControllers();
  EXPECT_EQ(pvp->PlayerPvpZoneType, Zone::Orange);
  inspected.Destroy();
}

struct FactionCase {
  std::string name;
  std::int32_t targetFaction;
  bool withGroups;
  bool sameFaction;
};

class FriendlyByFaction : public PlayerPvpTest, public ::testing::WithParamInterface<FactionCase> {};

// The local player is in faction 1. The search passes {5, 6}, settles on {1, 2} and does not go on
// to {1, 3}, so faction 2 is friendly and 3 is not, although a later group joins it with 1.
// Without groups, only equal ids count.
TEST_P(FriendlyByFaction, OnlyTheFirstGroupHoldingTheLocalFactionCounts) {
  if (GetParam().withGroups) {
    auto group = [](std::vector<std::int32_t> ids) {
      auto f = std::make_shared<FactionInformation>();
      f->InstanceType = ChannelInstanceType::FactionGroup;
      f->GroupedFactionIds = std::move(ids);
      return f;
    };
    FactionsByType factions;
    factions[ChannelInstanceType::FactionGroup] = {group({5, 6}), group({1, 2}), group({1, 3})};
    world.Network().Factions = factions;
  }
  MakeLocal(WithPvp(), 1);
  Player target = MakeRemote(WithPvp(), GetParam().targetFaction);
  EXPECT_EQ(PlayerPvpController::IsFriendly(*target.entity).IsInSameFaction, GetParam().sameFaction);
}

INSTANTIATE_TEST_SUITE_P(Cases, FriendlyByFaction,
                         ::testing::Values(FactionCase{"SameId", 1, false, true},
                                           FactionCase{"OtherIdNoGroups", 2, false, false},
                                           FactionCase{"InTheFirstGroupWithMine", 2, true, true},
                                           FactionCase{"OnlyInALaterGroupWithMine", 3, true, false},
                                           FactionCase{"InAGroupWithoutMine", 5, true, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PlayerPvpTest, FriendlyByGuildNeedsGuildDataOnBothSidesAndByPartyFullMembership) {
  // Without data, the result is a Guild whose GuildData is unset, which must not count as
  // membership even when the other side's guild is complete.
  auto guild = [](const Guid& id, bool withData) {
    auto g = std::make_shared<Guild>();
    if (withData) {
      g->GuildData = std::make_shared<GuildData>();
      g->GuildData->GuildGuid = id;
    }
    return g;
  };
  const Guid shared = Guid::NewGuid();
  // Both party controllers hold this one set, so an insert is seen from either side at once.
  auto party = std::make_shared<std::set<const PlayerEntity*>>();
  // Kept so that the guild can be swapped between questions without building the player again.
  FakeGuild* localGuild = nullptr;
  Player local = MakeLocal(WithPvp(nullptr, 10, [&](PlayerEntity& p) {
    localGuild = p.AddController(std::make_shared<FakeGuild>());
    p.AddController(std::make_shared<FakeParty>(party));
  }));
  FakeGuild* targetGuild = nullptr;
  Player target = MakeRemote(WithPvp(nullptr, 10, [&](PlayerEntity& p) {
    targetGuild = p.AddController(std::make_shared<FakeGuild>());
    p.AddController(std::make_shared<FakeParty>(party));
  }));

  EXPECT_FALSE(PlayerPvpController::IsFriendly(*target.entity).IsInSameGuild);
  localGuild->guild = guild(shared, true);
  targetGuild->guild = guild(shared, false);
  EXPECT_FALSE(PlayerPvpController::IsFriendly(*target.entity).IsInSameGuild);
  targetGuild->guild = guild(shared, true);
  EXPECT_TRUE(PlayerPvpController::IsFriendly(*target.entity).IsInSameGuild);
  // Both sides have data here, so the different id alone must decide.
  targetGuild->guild = guild(Guid::NewGuid(), true);
  EXPECT_FALSE(PlayerPvpController::IsFriendly(*target.entity).IsInSameGuild);

  EXPECT_FALSE(PlayerPvpController::IsFriendly(*target.entity).IsInSameParty);
  party->insert(target.entity.get());
  EXPECT_FALSE(
      PlayerPvpController::IsFriendly(*target.entity).IsInSameParty);  // the local player is not in it
  party->insert(local.entity.get());
  EXPECT_TRUE(PlayerPvpController::IsFriendly(*target.entity).IsInSameParty);
}

// The defaults describe two unrelated players of level 50 on walkable ground, without skulls, and
// an expected refusal. A case names just what differs, so a refusal can leave out the expected
// result.
struct TargetCase {
  std::string name;
  bool pvpSystem = true;
  Zone localZone = Zone::None, targetZone = Zone::None;
  Tile localTile = Tile::Walkable, targetTile = Tile::Walkable;
  bool targetIsRevengeTarget = false, playerIsRevengeTarget = false;
  bool sameGuild = false, sameParty = false, sameFaction = false;
  std::int32_t localLevel = 50, targetLevel = 50;
  bool valid = false;
};

class ValidPvpTarget : public PlayerPvpTest, public ::testing::WithParamInterface<TargetCase> {};

// Several cases set two rules against each other to pin which is asked first: an arena tile wins
// over a shared guild and party, an invader over a safe zone and a shared faction, a safe zone
// over revenge, and revenge over a shared faction. A change in the order of the rule shows up in
// these cases.
TEST_P(ValidPvpTarget, FollowsTheSharedRuleInItsRefusalOrder) {
  const TargetCase& t = GetParam();
  SetPvpSystem(t.pvpSystem);
  // An empty table keeps faction groups out of the matter, so factions 1 and 2 are simply
  // different.
  FactionsByType factions;
  world.Network().Factions = factions;
  const Guid guild = Guid::NewGuid();
  auto party = std::make_shared<std::set<const PlayerEntity*>>();
  auto social = [&](bool inGuild) {
    // The flag is copied because the outer lambda's parameter is gone once it returns, while the
    // guild id and the party live until the test ends and can be referenced.
    return [&, inGuild](PlayerEntity& p) {
      auto* g = p.AddController(std::make_shared<FakeGuild>());
      g->guild = std::make_shared<Guild>();
      g->guild->GuildData = std::make_shared<GuildData>();
      // An outsider gets a guild of its own and not none, so the rule has to compare ids to tell
      // the two apart.
      g->guild->GuildData->GuildGuid = inGuild ? guild : Guid::NewGuid();
      p.AddController(std::make_shared<FakeParty>(party));
    };
  };
  Player local = MakeLocal(WithPvp(nullptr, t.localLevel, social(true)), 1);
  Player target = MakeRemote(WithPvp(nullptr, t.targetLevel, social(t.sameGuild)), t.sameFaction ? 1 : 2);
  // Filled only now because the set holds entity pointers, which exist once both players are made.
  // The party controllers see the change through the shared pointer.
  if (t.sameParty) *party = {local.entity.get(), target.entity.get()};
  // Written directly, after activation, so neither threat nor an enter effect has a say in the
  // zone under test.
  Pvp(local).PlayerPvpZoneType = t.localZone;
  Pvp(target).PlayerPvpZoneType = t.targetZone;
  // The two flags fill opposite lists: this one puts the target on the local player's list, the
  // next puts the local player on the target's.
  if (t.targetIsRevengeTarget)
    Pvp(local).PlayerPvpData.RevengeTargets.push_back({target.entity->PlayerGuid, {}});
  if (t.playerIsRevengeTarget)
    Pvp(target).PlayerPvpData.RevengeTargets.push_back({local.entity->PlayerGuid, {}});
  local.actions->TileType = t.localTile;
  target.actions->TileType = t.targetTile;

  EXPECT_EQ(PlayerPvpController::IsValidPvpTarget(*target.body), t.valid);
}

// Level limits, traced: from Black at 50, a target at 55 is allowed and 56 refused; from Orange,
// 60 against 50 is allowed and 61 refused; on Red, 3 against 99 is allowed. Both refusals have the
// target on Red, whose open range does not lift the local tile's limit. On walkable ground the
// target's skull sets the limit: Grey allows 54 against 50 and refuses 56, while Red allows 1.
// With the PvP system off, Orange ground still allows a gap of 10, but an Invader or Red skull no
// longer makes a target.
INSTANTIATE_TEST_SUITE_P(
    Rule, ValidPvpTarget,
    ::testing::Values(
        TargetCase{.name = "ArenaBeforeFriendship",
                   .targetTile = Tile::Arena,
                   .sameGuild = true,
                   .sameParty = true,
                   .valid = true},
        TargetCase{.name = "SameGuild",
                   .localTile = Tile::RedWilderness,
                   .targetTile = Tile::RedWilderness,
                   .sameGuild = true},
        TargetCase{.name = "SameParty",
                   .localTile = Tile::RedWilderness,
                   .targetTile = Tile::RedWilderness,
                   .sameParty = true},
        TargetCase{.name = "InvaderEvenInASafeZone",
                   .targetZone = Zone::Invader,
                   .targetTile = Tile::SafeZone,
                   .sameFaction = true,
                   .valid = true},
        TargetCase{.name = "InvaderTakingRevenge",
                   .localZone = Zone::Invader,
                   .targetTile = Tile::SafeZone,
                   .playerIsRevengeTarget = true,
                   .valid = true},
        TargetCase{.name = "SafeZone", .localTile = Tile::RedWilderness, .targetTile = Tile::SafeZone},
        TargetCase{
            .name = "SafeZoneBeforeRevenge", .targetTile = Tile::SafeZone, .targetIsRevengeTarget = true},
        TargetCase{.name = "RevengeBeforeFaction",
                   .targetIsRevengeTarget = true,
                   .sameFaction = true,
                   .valid = true},
        TargetCase{.name = "SameFaction",
                   .localTile = Tile::RedWilderness,
                   .targetTile = Tile::RedWilderness,
                   .sameFaction = true},
        TargetCase{.name = "NoSkullOutsideTheWilderness", .localTile = Tile::RedWilderness},
        TargetCase{.name = "ImmuneOutsideTheWilderness",
                   .targetZone = Zone::Immune,
                   .localTile = Tile::RedWilderness},
        TargetCase{.name = "BlackWithinFive",
                   .localTile = Tile::BlackWilderness,
                   .targetTile = Tile::RedWilderness,
                   .localLevel = 50,
                   .targetLevel = 55,
                   .valid = true},
        TargetCase{.name = "BlackBeyondFive",
                   .localTile = Tile::BlackWilderness,
                   .targetTile = Tile::RedWilderness,
                   .localLevel = 50,
                   .targetLevel = 56},
        TargetCase{.name = "OrangeWithinTen",
                   .localTile = Tile::OrangeWilderness,
                   .targetTile = Tile::OrangeWilderness,
                   .localLevel = 60,
                   .targetLevel = 50,
                   .valid = true},
        TargetCase{.name = "OrangeBeyondTen",
                   .localTile = Tile::OrangeWilderness,
                   .targetTile = Tile::RedWilderness,
                   .localLevel = 61,
                   .targetLevel = 50},
        TargetCase{.name = "RedAnyGap",
                   .localTile = Tile::RedWilderness,
                   .targetTile = Tile::RedWilderness,
                   .localLevel = 3,
                   .targetLevel = 99,
                   .valid = true},
        TargetCase{
            .name = "GreySkullInTownWithinFive", .targetZone = Zone::Grey, .targetLevel = 54, .valid = true},
        TargetCase{.name = "GreySkullInTownBeyondFive", .targetZone = Zone::Grey, .targetLevel = 56},
        TargetCase{.name = "RedSkullInTownAnyGap", .targetZone = Zone::Red, .targetLevel = 1, .valid = true},
        TargetCase{.name = "SwitchOffOrangeWithinTen",
                   .pvpSystem = false,
                   .localTile = Tile::OrangeWilderness,
                   .targetTile = Tile::OrangeWilderness,
                   .targetLevel = 60,
                   .valid = true},
        TargetCase{.name = "SwitchOffIgnoresTheInvader", .pvpSystem = false, .targetZone = Zone::Invader},
        TargetCase{.name = "SwitchOffIgnoresTheRedSkull", .pvpSystem = false, .targetZone = Zone::Red}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerPvpTest, OnlyALinkedPlayerBodyWithCharacterActionsIsATarget) {
  SetPvpSystem(true);
  Player local = MakeLocal(WithPvp());
  Player target = MakeRemote(WithPvp(), 2);
  // Different factions, equal levels and Red ground make the pair valid, so each refusal below is
  // due to the object that is asked about.
  target.actions->TileType = local.actions->TileType = Tile::RedWilderness;
  EXPECT_TRUE(PlayerPvpController::IsValidPvpTarget(*target.body));

  engine::SceneObject& bare = world.Engine().CreateObject("Bare");
  EXPECT_FALSE(PlayerPvpController::IsValidPvpTarget(bare));
  engine::SceneObject& unlinked = world.Engine().CreateObject("Unlinked");
  // The component is present but no entity is set on it, so finding the component is not enough.
  unlinked.AddComponent<NetworkEntityComponent>();
  unlinked.AddComponent<CharacterActionsController>();
  EXPECT_FALSE(PlayerPvpController::IsValidPvpTarget(unlinked));
  engine::SceneObject& noActions = world.Engine().CreateObject("NoActions");
  // Linked to the very player that passed above, so only the absent actions component can cause
  // the refusal.
  noActions.AddComponent<NetworkEntityComponent>().SetNetworkEntity(target.entity.get());
  EXPECT_FALSE(PlayerPvpController::IsValidPvpTarget(noActions));
}

TEST_F(PlayerPvpTest, TheWorldSceneServesTheTestToTheModulesBelow) {
  SetPvpSystem(true);
  Player local = MakeLocal(WithPvp());
  Player foe = MakeRemote(WithPvp(), 2);
  Player friendOfMine = MakeRemote(WithPvp(), 1);
  for (auto* p : {&local, &foe, &friendOfMine}) p->actions->TileType = Tile::RedWilderness;
  EXPECT_FALSE(IPvpTargetRule::IsValidTarget(foe.body));  // nobody serves it yet
  // Adding the component is what lets the static question reach the real rule; with none present,
  // the answer is a refusal and not an error.
  auto& rule = world.Common().AddComponent<PvpTargetRule>();
  EXPECT_TRUE(IPvpTargetRule::IsValidTarget(foe.body));
  // Same ground and level as the foe, so the shared faction alone makes the difference.
  EXPECT_FALSE(IPvpTargetRule::IsValidTarget(friendOfMine.body));
  engine::Destroy(&rule);
  // The pump completes the destruction, after which the instance must be null and not point at the
  // removed component.
  world.Pump();
  EXPECT_EQ(IPvpTargetRule::Instance(), nullptr);
}

}  // namespace
}  // namespace varnhold
