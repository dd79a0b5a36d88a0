// The target frame as a recorded log of what it shows, and the quick-target ordering and cycle.
#include "hud/combat/local_target_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/entity_event_data.h"
#include "entities/players/name_controller.h"
#include "hud/combat/quick_target_hud_view.h"
#include "hud/hud_fixture.h"
#include "hud/nameplates/nameplate_parts.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {
namespace {

// Each test drives the view step by step and appends what it shows to the log, so one comparison
// at the end checks both the states and their order.
class TargetFrameTest : public HudTest {
 protected:
  TargetFrameTest() {
    // The local player is spawned before the view is made. The player manager of the fixture calls
    // a late subscriber at once when a player is already there.
    Spawn();
    auto& holder = e.CreateObject("LocalTarget");
    holder.AddComponent<engine::Canvas>();
    view = &holder.AddComponent<LocalTargetView>();
    frame = &e.CreateObject("Frame", &holder);
    view->FrameRoot = frame;
    name = &frame->AddComponent<CharacterNameView>();
    name->NameText = &frame->AddComponent<engine::Label>();
    view->CharacterNameView = name;
    auto& barObject = e.CreateObject("Bar", frame);
    bar = &barObject.AddComponent<UiProgressBar>();
    view->HealthBar = bar;
    auto& tierObject = e.CreateObject("Tier", frame);
    tier = &tierObject.AddComponent<TierView>();
    // Look reads the star at index 1, so at least two stars must exist.
    for (int i = 0; i < 3; ++i) tier->Stars.push_back(&e.CreateObject("Star", &tierObject).AddComponent<engine::Image>());
    view->TierView = tier;
    auto& elementObject = e.CreateObject("Elements", frame);
    elements = &elementObject.AddComponent<ElementalTypesView>();
    elements->HeatType = &e.CreateObject("Heat", &elementObject);
    elements->ColdType = &e.CreateObject("Cold", &elementObject);
    view->ElementTypesView = elements;
    e.RunFrames(1);
  }

  // An enemy with health, stats, a name and an enemy definition.
  NpcEntity& Enemy(std::int32_t health, std::int32_t maxHealth, std::int32_t level) {
    // The vector owns the NPC through a pointer, so the returned reference stays valid when later
    // enemies make the vector grow.
    npcs.push_back(MakeTestNpc());
    NpcEntity& npc = *npcs.back();
    // Looking the NPC up here is what gives it its health and stats controllers, since the
    // FakeCharacter made on first use adds them.
    FakeCharacter& c = Of(&npc);
    c.health = health;
    c.maxHealth = maxHealth;
    // The stat differs from each maximum the tests pass, so the log tells which of the two the bar
    // took: 100 for the wolf, 500 for the boar.
    c.stats[StatType::Health] = 500;
    c.stats[StatType::CombatLevel] = level;
    c.SetEnemyTier(2);
    // The cast holds only because SetEnemyTier has just put an EnemyNpc there. It also replaces
    // the whole definition, so the element types must be set after it.
    auto& enemy = static_cast<EnemyNpc&>(*npc.NpcData);
    enemy.EnemyNpcData.ElementType = ElementType::Fire;
    enemy.EnemyNpcData.ExtraElementType = ElementType::None;
    npc.AddController<NameController>(
        std::make_shared<NameController>("Wolf", "", UserLevel::Standard, false, nullptr));
    return npc;
  }

  // What the frame shows, one line.
  std::string Look() {
    // The digit after "tier" is the active flag of the second star and not the tier itself: an
    // enemy of tier 2 lights that star and reads "tier 1".
    if (!view->Shown()) return "hidden";
    return name->NameText->text + " (" + std::to_string(bar->CurrentTargetValue) + "/" +
           std::to_string(bar->CurrentMaxValue) + ") tier " + std::to_string(view->TierView->Stars[1]->object().activeSelf()) +
           (elements->HeatType->activeSelf() ? " heat" : "") + (elements->ColdType->activeSelf() ? " cold" : "");
  }
  void Log(const std::string& step) { log.push_back(step + ": " + Look()); }
  // Sends only the event and leaves the health stored in the controller as it was, so a new value
  // in the frame can only have come from the event data.
  void Health(NetworkEntity& entity, std::int32_t previous, std::int32_t now) {
    auto data = std::make_shared<HealthModifiedEventData>();
    data->PreviousHealth = previous;
    data->Health = now;
    EntityEventSystem::SendEvent(EventType::HealthModified, &entity, data);
  }
  // The event goes out on the local player; the target is the entity it fights, or null when the
  // state has none.
  void LocalState(CharacterState state, CharacterState previous, INetworkEntity* target = nullptr) {
    auto data = std::make_shared<CharacterStateUpdatedEventData>();
    data->CharacterState = state;
    data->PreviousState = previous;
    data->Target = EntityHandle(target);
    Send(EventType::CharacterStateUpdated, data);
  }

  LocalTargetView* view = nullptr;
  engine::SceneObject* frame = nullptr;
  CharacterNameView* name = nullptr;
  UiProgressBar* bar = nullptr;
  TierView* tier = nullptr;
  ElementalTypesView* elements = nullptr;
  std::vector<std::unique_ptr<NpcEntity>> npcs;
  std::vector<std::string> log;
};

TEST_F(TargetFrameTest, FollowsItsTargetThroughTheFight) {
  NpcEntity& wolf = Enemy(80, 100, 3);
  NpcEntity& boar = Enemy(50, 0, 4);  // no maximum of its own: its Health stat is the bar's
  // Made without Enemy, because the lookup in there would add both controllers.
  NpcEntity& bare = *npcs.emplace_back(MakeTestNpc());  // no health or stats controller

  Log("start");
  view->OnTargetAcquired(&wolf);
  Log("acquire");
  bar->CurrentTargetValue = -1;  // marks a reset, which the same target again must not do
  view->OnTargetAcquired(&wolf);
  Log("again");
  view->OnTargetAcquired(&boar);
  Log("another");
  // Changing targets must drop the subscription to the old one, or a hit on the wolf would move
  // the bar while the boar is shown.
  EXPECT_EQ(wolf.EventInstanceObserver()->SubscriberCount(EventType::HealthModified), 0u);
  view->OnTargetAcquired(&bare);
  Log("no health or stats");
  // Acquired again because the target before it left the frame hidden, and the next steps need it
  // visible.
  view->OnTargetAcquired(&boar);
  Health(boar, 50, 20);
  Log("hit");
  Health(boar, 20, 0);
  Log("health 0");
  // Entering combat shows the target carried by the event, with no call to OnTargetAcquired.
  LocalState(CharacterState::Combat, CharacterState::Idle, &wolf);
  Log("fight");
  Send(EventType::Teleported);
  Log("teleport");
  // The teleport hid the frame, so the wolf is acquired again; otherwise the respawn step would
  // find it hidden already and prove nothing.
  view->OnTargetAcquired(&wolf);
  LocalState(CharacterState::Idle, CharacterState::Dead);
  Log("respawn");
  settings->SetShowTargetBar(false);
  Log("setting off without target");
  // The target is kept while the setting is off: turning it on below brings the wolf back without
  // another acquire.
  view->OnTargetAcquired(&wolf);
  Log("acquire with setting off");
  settings->SetShowTargetBar(true);
  Log("setting on");
  settings->SetShowTargetBar(false);
  Log("setting off");
  // Turned on again with the wolf still held, so that only its despawn can account for the hidden
  // frame in the last step.
  settings->SetShowTargetBar(true);
  wolf.Destroy();
  e.RunFrames(1);
  Log("despawn");
  EXPECT_EQ(view->Target(), nullptr);

  const std::vector<std::string> expected = {
      "start: hidden",
      "acquire: Wolf (80/100) tier 1 heat",
      "again: Wolf (-1/100) tier 1 heat",
      "another: Wolf (50/500) tier 1 heat",
      "no health or stats: hidden",
      "hit: Wolf (20/500) tier 1 heat",
      "health 0: hidden",
      "fight: Wolf (80/100) tier 1 heat",
      "teleport: hidden",
      "respawn: hidden",
      "setting off without target: hidden",
      "acquire with setting off: hidden",
      "setting on: Wolf (80/100) tier 1 heat",
      "setting off: hidden",
      "despawn: hidden",
  };
  EXPECT_EQ(log, expected);
}

TEST(QuickTargetOrder, RoundsCapsAndBreaksTiesBySight) {
  struct Case {
    TilePosition a, b;
    // The expected result. For 4097 and 1 the exact sum is 16785410, but floats are two apart at
    // that size, so 4097 squared becomes 16785408 and adding 1 rounds back to it. For 50000 twice
    // the sum of 5000000000 is capped at the largest 32-bit value.
    std::int32_t squared;
  } cases[] = {{{0, 0}, {3, 4}, 25},
               {{0, 0}, {0, 0}, 0},
               // Beyond single precision's whole numbers the float sum rounds as the server's does.
               {{0, 0}, {4097, 1}, 16785408},
               {{0, 0}, {50000, 50000}, 2147483647}};
  for (const Case& c : cases)
    EXPECT_EQ(QuickTargetHudView::RoundedSquaredDistance(c.a, c.b), c.squared) << c.b.X;

  // Index 0 and 2 at distance 25, 1 nearer, 3 at 25 without sight: it goes before the two that see.
  std::vector<QuickTargetHudView::Candidate> candidates = {
      {{3, 4}, 0}, {{1, 0}, 1}, {{4, 3}, 2}, {{0, 5}, 3}, {{9, 9}, 4}};
  std::vector<TilePosition> asked;
  // Order sorts the list in place. The sight test fails only for the tile at 0, 5 and notes each
  // tile it is asked about.
  QuickTargetHudView::Order(candidates, {0, 0}, [&asked](TilePosition t) {
    asked.push_back(t);
    return !(t.X == 0 && t.Z == 5);
  });
  std::vector<std::size_t> order;
  for (const auto& c : candidates) order.push_back(c.Index);
  // Candidates 0 and 2 tie on distance and on sight, so they keep the order they came in.
  EXPECT_EQ(order, (std::vector<std::size_t>{1, 3, 0, 2, 4}));
  EXPECT_EQ(asked.size(), 3u);  // only the tied ones were tested for sight
}

TEST(QuickTargetOrder, CyclesTheFourNearestAndSkipsTheGone) {
  auto all = [](int) { return true; };
  // Five enemies: nearest, 2nd, 3rd, 4th, then the nearest again; the 5th never.
  std::vector<int> presses;
  int index = -1;
  // Each result is fed back as the current index, starting from -1, which stands for no target
  // chosen yet.
  for (int i = 0; i < 6; ++i) presses.push_back(index = QuickTargetHudView::NextIndex(index, 5, all));
  EXPECT_EQ(presses, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  // Two enemies wrap after the second.
  EXPECT_EQ(QuickTargetHudView::NextIndex(1, 2, all), 0);
  // An entry that is no target is stepped over; with none valid the walk ends.
  EXPECT_EQ(QuickTargetHudView::NextIndex(0, 4, [](int i) { return i != 1; }), 2);
  EXPECT_EQ(QuickTargetHudView::NextIndex(2, 4, [](int) { return false; }), -1);
  // An empty list gives -1 even though the check would accept any entry.
  EXPECT_EQ(QuickTargetHudView::NextIndex(-1, 0, all), -1);
}

}  // namespace
}  // namespace varnhold
