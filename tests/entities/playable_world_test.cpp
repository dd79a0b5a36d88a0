// The playable world, headless: the client's own managers, pools, body templates, input and controllers
// against the test world's scripted server.
#include "entities/playable_world.h"

#include "entities/characters/health_controller.h"
#include "entities/players/skills_controller.h"

namespace varnhold {
namespace {

using PlayableWorldTest = PlayableWorld;

TEST_F(PlayableWorldTest, WalkFightDieRespawnAndWinExperience) {
  SignIn();
  // The map's NPCs stand in their pooled bodies.
  for (const Guid& id : {wolfId, traderId}) ASSERT_NE(ActionsOf(id), nullptr);
  EXPECT_EQ(ActionsOf(wolfId)->Position(), (TilePosition{15, 15}));
  EXPECT_EQ(ActionsOf(traderId)->Position(), (TilePosition{8, 3}));

  // A tap on the ground walks the local player there along the path the server confirms.
  TapAt({10, 5});
  ASSERT_TRUE(world.PumpUntil([&] { return localActions->Position() == TilePosition{10, 5} && !Walking(); }));

  // Attack on the wolf: the player walks into range, attacks, and the wolf fights back.
  TapAt({15, 15});
  EXPECT_EQ(row->shownFor, ActionsOf(wolfId)->object().name);
  ASSERT_TRUE(row->Press(ActionTypes::Attack));
  ASSERT_TRUE(world.PumpUntil([&] { return localActions->State == CharacterState::Combat; }));
  EXPECT_TRUE(TilePosition::InProximity(localActions->Position(), {15, 15}, 4));
  ASSERT_TRUE(world.PumpUntil([&] { return ActionsOf(wolfId)->State == CharacterState::Combat; }));

  // The wolf bites harder than the player hits: the player falls.
  HealthController* health = local->GetController<HealthController>();
  ASSERT_NE(health, nullptr);
  std::vector<std::int32_t> seen;
  local->EventInstanceObserver()->Subscribe(
      EventType::HealthModified, [&](const std::shared_ptr<IEventData>&) { seen.push_back(health->Health); });
  while (ScriptedServer().Fight && ScriptedServer().Exchange()) world.Pump();
  world.Pump();
  EXPECT_EQ(seen, (std::vector<std::int32_t>{18, 6, 0}));
  EXPECT_EQ(localActions->State, CharacterState::Dead);
  EXPECT_EQ(npcs->GetNpc(wolfId) ? ActionsOf(wolfId)->State : CharacterState::Dead, CharacterState::Idle);

  // Back on its feet at the start, with full health.
  ScriptedServer().RespawnLocalPlayer(kStart);
  // Near enough on the same map, the player glides there.
  ASSERT_TRUE(world.PumpUntil(
      [&] { return localActions->State == CharacterState::Idle && localActions->Position() == kStart; }));
  EXPECT_EQ(health->Health, 30);

  // Stronger now: back to the wolf, and the kill pays its experience.
  ScriptedServer().LocalDamage = 25;
  std::vector<std::int64_t> gained;
  local->EventInstanceObserver()->Subscribe(EventType::AddXp, [&](const std::shared_ptr<IEventData>& data) {
    if (auto xp = std::dynamic_pointer_cast<AddXpEventData>(data)) gained.push_back(xp->TotalDifferenceInXp);
  });
  TapAt({15, 15});
  if (row->shown.empty()) TapAt({15, 15});  // a tap on the current target restarts its window only
  ASSERT_TRUE(row->Press(ActionTypes::Attack));
  ASSERT_TRUE(world.PumpUntil([&] { return localActions->State == CharacterState::Combat; }));
  while (ScriptedServer().Fight && ScriptedServer().Exchange()) world.Pump();
  ASSERT_TRUE(world.PumpUntil(
      [&] { return !ActionsOf(wolfId) || ActionsOf(wolfId)->State == CharacterState::Dead; }));
  EXPECT_EQ(gained, (std::vector<std::int64_t>{25}));
  EXPECT_EQ(local->GetController<SkillsController>()->GetSkillXp(SkillType::Strength), 25);

  // What the client asked of the server, in order: the walk, the approach that stops in reach (4 half
  // tiles less 2), the attack; after the respawn the second approach and attack.
  EXPECT_EQ(SentActions(), (std::vector<std::string>{"move to 10,5", "move to 15,14", "attack wolf",
                                                     "move to 14,14", "attack wolf"}));
}

}  // namespace
}  // namespace varnhold
