/*
 * Checks how a body's action entries are bound to named operations, how taps show the action row
 * or run the first action, and how a view transform is lent to another object and given back.
 * Target builds a tappable body and stores its CountingOperations in ops under the body's name, so
 * a test can tap the body and then read which operations ran. Time between taps passes only
 * through Wait, which keeps the double tap window exact.
 */
#include "entities/statics/world_object_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/input/input_scene.h"
#include "entities/input/world_object_operations.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "entities/statics/ui_view_point.h"

namespace varnhold {
namespace {

// A body part with the two operations "Attack" and "Info", counting their calls.
class CountingOperations : public engine::Component, public IWorldObjectOperations {
 public:
  // An unknown name gives an empty function, which is how the "Dig" entry ends up without an
  // operation. The returned lambdas hold a plain pointer to this component, so they must not be
  // called after it is destroyed.
  std::function<void()> WorldObjectOperation(std::string_view name) override {
    if (name == "Attack") return [this] { calls.push_back("attack"); };
    if (name == "Info") return [this] { calls.push_back("info"); };
    return nullptr;
  }
  std::vector<std::string> calls;
};

using Entry = WorldObjectActions::ActionEntry;

// Compares rotated axes and not the four components, because q and -q describe the same rotation.
// Forward alone would leave the roll open, so up is checked as well.
bool FacesForward(engine::Quaternion q) {
  return (q * engine::Vector3::forward() - engine::Vector3::forward()).magnitude() < 1e-3f &&
         (q * engine::Vector3::up() - engine::Vector3::up()).magnitude() < 1e-3f;
}

class WorldObjectActionsTest : public ::testing::Test, public InputScene {
 protected:
  // A tappable body with counting operations and these entries, started.
  engine::SceneObject& Target(const std::string& name, float x, float z, std::vector<Entry> entries,
                              bool player = false) {
    engine::SceneObject& body = e.CreateObject(name);
    body.AddComponent<NetworkEntityComponent>();
    // The body owns the component and the map only points to it. A second body with the same name
    // would replace the entry, so names should differ within a test.
    ops[name] = &body.AddComponent<CountingOperations>();
    if (player) body.AddComponent<RecordingPlayerActions>();
    auto& actions = body.AddComponent<WorldObjectActions>();
    // The entries are filled in before the pump below, so they are in place when the component
    // starts.
    actions.Entries = std::move(entries);
    Box(body, player ? PlayerLayer : ObjectLayer);
    body.transform().SetPosition({x, GroundTop + 0.5f, z});
    auto entity = std::make_shared<TestWorldEntity>();
    entity->SetBody(&body);
    entity->Activate();
    entities.push_back(entity);
    world.Pump();
    return body;
  }
  static WorldObjectActions& ActionsOf(engine::SceneObject& body) {
    return *body.GetComponent<WorldObjectActions>();
  }
  // Real time passes between two taps.
  void Wait(double seconds) { e.AdvanceRealTime(seconds); }

  std::map<std::string, CountingOperations*> ops;
  // Attack followed by Info is the one list shape that IsValidEnemy accepts in the cases below.
  // Attack comes first, so it is what a double tap runs.
  const std::vector<Entry> enemy{{ActionTypes::Attack, "Attack"}, {ActionTypes::Info, "Info"}};
};

TEST_F(WorldObjectActionsTest, EntriesBindTheirOperationsAndUnknownNamesAreLeftOut) {
  engine::SceneObject& body =
      Target("Wolf", 10, 10,
             {{ActionTypes::Attack, "Attack"}, {ActionTypes::Mine, "Dig"}, {ActionTypes::Info, "Info"}});
  const ActionTypeActions& bound = ActionsOf(body).Actions();
  // Three entries leave two bound actions, and the gap closes: index 1 is Info, the third entry.
  ASSERT_EQ(bound.size(), 2u);
  EXPECT_EQ(bound[0].ActionType, ActionTypes::Attack);
  EXPECT_EQ(bound[1].ActionType, ActionTypes::Info);
  EXPECT_TRUE(e.log().Contains("'Dig'"));
  // Invoked in reverse order, so the recorded order proves that each bound action reaches its own
  // operation.
  bound[1].Action->Invoke();
  bound[0].Action->Invoke();
  EXPECT_EQ(ops["Wolf"]->calls, (std::vector<std::string>{"info", "attack"}));
}

TEST_F(WorldObjectActionsTest, DoubleTapWindowOnTheLocalClock) {
  engine::SceneObject& wolf = Target("Wolf", 10, 10, enemy);
  engine::SceneObject& bear = Target("Bear", -10, 10, enemy);
  TapOn(wolf);
  EXPECT_EQ(row->shown, std::vector<std::string>{"Wolf"});
  Wait(0.1);
  TapOn(wolf);  // a double tap: the first action runs
  EXPECT_EQ(ops["Wolf"]->calls, std::vector<std::string>{"attack"});
  Wait(0.1);
  TapOn(wolf);  // a third quick tap is again one: the window still counts from the show
  EXPECT_EQ(ops["Wolf"]->calls.size(), 2u);
  // This makes 0.1 + 0.1 + 0.55 = 0.75 seconds since the show, past the half second, so the next
  // tap runs nothing.
  Wait(0.55);
  TapOn(wolf);  // too late: only restarts the window
  EXPECT_EQ(ops["Wolf"]->calls.size(), 2u);
  Wait(0.1);
  // Only 0.1 seconds after the wolf's window restarted, yet nothing runs: an open window on one
  // target does not count for another.
  TapOn(bear);  // a new target's first tap only shows its menu
  EXPECT_TRUE(ops["Bear"]->calls.empty());
  EXPECT_EQ(row->shown.back(), "Bear");
}

TEST_F(WorldObjectActionsTest, TheWindowEndsAtHalfASecond) {
  WorldObjectActions& actions = ActionsOf(Target("Wolf", 10, 10, enemy));
  EXPECT_FALSE(actions.IsDoubleTap()) << "never before the first show";
  actions.ShowActions();
  // The two waits end at 0.4995 and 0.5005 seconds, one on each side of the limit, so the test
  // does not depend on what happens at exactly 0.5.
  Wait(0.4995);
  EXPECT_TRUE(actions.IsDoubleTap());
  Wait(0.001);
  EXPECT_FALSE(actions.IsDoubleTap());
}

TEST_F(WorldObjectActionsTest, ClosingRestartsTheWindowAndHidesTheRow) {
  engine::SceneObject& wolf = Target("Wolf", 10, 10, enemy);
  WorldObjectActions& actions = ActionsOf(wolf);
  actions.ShowActions();
  EXPECT_TRUE(actions.IsDoubleTap());
  // Earlier steps may have hidden the row already, so only the increase of one is compared.
  const int hides = row->hides;
  actions.CloseActions();
  EXPECT_FALSE(actions.IsDoubleTap());
  EXPECT_EQ(row->hides, hides + 1);
}

TEST_F(WorldObjectActionsTest, APlayerWhoIsNoValidPvpTargetIsNotAttackedByADoubleTap) {
  auto& rule = world.Common().AddComponent<PvpRule>();
  engine::SceneObject& other = Target("Other", 10, 10, enemy, true);
  TapOn(other);
  Wait(0.1);
  TapOn(other);
  EXPECT_TRUE(ops["Other"]->calls.empty());
  // The next tap comes 0.2 seconds after the show and is still inside the window, so the rule
  // alone decides that this one attacks.
  rule.valid = true;
  Wait(0.1);
  TapOn(other);
  EXPECT_EQ(ops["Other"]->calls, std::vector<std::string>{"attack"});
}

TEST_F(WorldObjectActionsTest, ValidEnemyListsAndEnemyBodies) {
  struct Case {
    std::vector<Entry> entries;
    bool valid;
  };
  // The reversed order, a missing Info and an additional Info each make the list invalid, so both
  // the order and the length count.
  const Case cases[] = {
      {enemy, true},
      {{{ActionTypes::Info, "Info"}, {ActionTypes::Attack, "Attack"}}, false},
      {{{ActionTypes::Attack, "Attack"}}, false},
      {{{ActionTypes::Attack, "Attack"}, {ActionTypes::Info, "Info"}, {ActionTypes::Info, "Info"}}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Places the bodies at x = 40, 43, 46 and 49, so they stand apart.
    const float x = static_cast<float>(40 + 3 * n);
    engine::SceneObject& body = Target("Body" + std::to_string(n++), x, 40, c.entries);
    // n has already been increased by the line above, so a failure message counts the cases from
    // 1.
    EXPECT_EQ(ActionsOf(body).IsValidEnemy(), c.valid) << n;
    EXPECT_FALSE(ActionsOf(body).IsEnemy());
  }
  // Built without Target because IsEnemy depends on the NpcEnemyController beside it, not on
  // entries. It answers at once, without a pump.
  engine::SceneObject& npc = e.CreateObject("Enemy");
  npc.AddComponent<NetworkEntityComponent>();
  npc.AddComponent<NpcEnemyController>();
  EXPECT_TRUE(npc.AddComponent<WorldObjectActions>().IsEnemy());
}

TEST_F(WorldObjectActionsTest, ViewPointLendsItsPositionAndGivesTheViewBack) {
  engine::SceneObject& home = e.CreateObject("Home");
  home.transform().SetPosition({1, 2, 3});
  engine::SceneObject& view = e.CreateObject("View", &home);
  view.transform().SetLocalPosition({0.5f, 0, 0});
  // Both the view and the point are turned, by 90 and 45 degrees, so the forward-facing checks
  // below can pass only if the rotation is really reset.
  view.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  engine::SceneObject& point = e.CreateObject("Point");
  point.transform().SetPosition({10, 0, 0});
  point.transform().SetRotation(engine::Quaternion::Euler(0, 45, 0));
  auto& lender = point.AddComponent<UiViewPoint>();

  lender.RemoveView();  // none held: nothing changes
  EXPECT_EQ(view.transform().parent(), &home.transform());

  // Hides the fixture's world for the rest of this test. The value is (1.5, 2, 3), the home
  // position plus the local offset, and it must survive the change of parent.
  const engine::Vector3 world = view.transform().position();
  lender.AddView(&view.transform());
  EXPECT_EQ(view.transform().parent(), &point.transform());
  EXPECT_NEAR((view.transform().position() - world).magnitude(), 0, 1e-4);
  EXPECT_TRUE(FacesForward(view.transform().rotation()));

  lender.RemoveView();
  EXPECT_EQ(view.transform().parent(), &home.transform());
  EXPECT_NEAR((view.transform().localPosition() - engine::Vector3{0.5f, 0, 0}).magnitude(), 0, 1e-4);
  // Parent and local offset come back as they were, but the local rotation does not return to its
  // 90 degrees: it ends up as identity.
  EXPECT_TRUE(FacesForward(view.transform().localRotation()));
}

}  // namespace
}  // namespace varnhold
