#include "entities/input/input_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/entity_event_data.h"
#include "core/events/event_data.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/chests/chest_entity.h"
#include "entities/input/input_scene.h"

namespace varnhold {
namespace {

using engine::Vector3;

// The tolerance absorbs the float error of casting a ray from the camera and of adding offsets.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// What one tap hits, the state it finds, and what it must do.
struct TapCase {
  const char* name;
  // Picks which object is built and where the tap goes; a string outside this list would tap
  // nothing at all.
  const char* hit;  // "ground", "npc", "chest", "bare", "player", "own", "none"
  bool allowMovement = true;
  bool screenOpen = false;
  const char* circle = "";  // "", "inside", "outside"
  // "npc" and "chest" both allow definition 7, "other" allows definition 8, and "refuse" turns
  // down every object.
  const char* rule = "";    // "", "refuse", "npc", "other", "chest"
  bool moves = false;
  const char* target = "";  // the marker's target afterwards; "Pre" is the one held before the tap
  bool logsNullTarget = false;
};

// Ground taps either move and drop the target or do neither, so a refused one leaves "Pre" held.
// An open screen stops ground taps but not object taps, and the interaction rule stops object taps
// but not ground taps.
const TapCase kTapCases[] = {
    {"ground moves and drops", "ground", true, false, "", "", true, ""},
    {"ground without movement", "ground", false, false, "", "", false, "Pre"},
    {"ground under a screen", "ground", true, true, "", "", false, "Pre"},
    {"ground inside the circle", "ground", true, false, "inside", "", true, ""},
    {"ground outside the circle", "ground", true, false, "outside", "", false, "Pre"},
    {"ground under refuse-all", "ground", true, false, "", "refuse", true, ""},
    {"npc targets", "npc", true, false, "", "", false, "Npc"},
    {"npc under a screen", "npc", false, true, "", "", false, "Npc"},
    {"npc under refuse-all", "npc", true, false, "", "refuse", false, "Pre"},
    {"npc of the definition", "npc", true, false, "", "npc", false, "Npc"},
    {"npc of another definition", "npc", true, false, "", "other", false, "Pre"},
    {"chest of the item", "chest", true, false, "", "chest", false, "Chest"},
    {"chest of another item", "chest", true, false, "", "other", false, "Pre"},
    {"neither definition nor chest", "bare", true, false, "", "npc", false, "Pre", true},
    {"another player", "player", true, false, "", "", false, "Player"},
    {"own body drops", "own", true, false, "", "", false, ""},
    {"nothing drops", "none", true, false, "", "", false, ""},
};

TEST(InputTap, TheDecisionTable) {
  for (const TapCase& c : kTapCases) {
    SCOPED_TRACE(c.name);
    InputScene s;
    auto definition = std::make_shared<ServerObject>();
    // The chest below is built with the same 7, so one definition serves as the match for both the
    // npc and the chest rows.
    definition->ServerData().ServerId = 7;
    auto other = std::make_shared<ServerObject>();
    other->ServerData().ServerId = 8;
    auto npcEntity = std::make_shared<TestWorldEntity>();
    npcEntity->definition = definition;
    // Stands far from the tapped point and serves as the target already held, which tells a
    // dropped target (empty name) from an untouched one ("Pre").
    engine::SceneObject& pre = s.Object("Pre", 30, 30);
    // Only the object under test stands where the tap lands.
    const std::string hit = c.hit;
    engine::SceneObject* tapped = nullptr;
    if (hit == "npc") tapped = &s.Object("Npc", 0, 0, npcEntity);
    if (hit == "chest") {
      tapped =
          &s.Object("Chest", 0, 0,
                    std::make_shared<ChestEntity>(Guid::NewGuid(), 7, TilePosition{}, 1, 0, ItemRarity{}));
    }
    // Its entity is the default one, whose definition is null, and it is no chest, so a rule has
    // nothing to compare with and the null target is logged.
    if (hit == "bare") tapped = &s.Object("Bare", 0, 0);
    if (hit == "player") {
      tapped = &s.Object("Player", 0, 0, nullptr, InputScene::PlayerLayer);
      tapped->AddComponent<RecordingPlayerActions>();
    }
    // Done before any rule or screen is in place, so that those bear on the tap alone.
    ASSERT_TRUE(s.input->SetWorldObjectTarget(pre.GetComponent<TestActions>(), false));
    s.input->AllowMovement = c.allowMovement;
    if (c.screenOpen) {
      s.OpenScreen();
      ASSERT_TRUE(MenuManager::Instance()->IsScreenOpen());
    }
    // Where the marker lands for the ground tap at (3.7, -2.3): the middle of that unit square,
    // one above the ground.
    const Vector3 markerPoint{3.5f, InputScene::GroundTop + 1, -2.5f};
    if (std::string(c.circle) == "inside") {
      s.input->UseMoveTarget = true;
      s.input->MoveTargetSize = 1;
      // Exactly 1 away from the marker point, so the edge of the circle counts as inside.
      s.input->MoveTargetPosition = markerPoint + Vector3{1, 0, 0};
    } else if (std::string(c.circle) == "outside") {
      s.input->UseMoveTarget = true;
      s.input->MoveTargetSize = 1;
      // 1.1 from the marker point but only about 0.92 across the ground from the raw hit at (3.7,
      // -2.3), so this row also shows that the snapped point is the one measured.
      s.input->MoveTargetPosition = markerPoint + Vector3{1.1f, 0, 0};
    }
    const std::string rule = c.rule;
    if (rule == "refuse") s.input->DisallowInteract();
    if (rule == "npc" || rule == "chest") s.input->SetInteractTarget(definition);
    if (rule == "other") s.input->SetInteractTarget(other);
    // Setup may log as well; only messages from the tap itself should count.
    s.e.log().Clear();

    if (hit == "ground") s.TapAt(3.7f, -2.3f);
    if (tapped) s.TapOn(*tapped);
    if (hit == "own") s.TapOn(*s.localBody);
    if (hit == "none") {
      // Turns the camera to the sky, so the ray meets neither the ground nor an object.
      s.camera->transform().SetRotation(engine::Quaternion::Euler(-90, 0, 0));
      s.TapAt(0, 0);
    }

    EXPECT_EQ(s.localActions->moves.size(), c.moves ? 1u : 0u);
    EXPECT_EQ(s.TargetName(), c.target);
    EXPECT_EQ(s.e.log().Contains("Interaction target is null"), c.logsNullTarget);
  }
}

TEST(InputTap, TheMoveGoesToTheHitPointAndTheMarkerFlashesOnItsHalfUnitAbove) {
  InputScene s;
  s.TapAt(3.7f, -2.3f);
  ASSERT_EQ(s.localActions->moves.size(), 1u);
  // The player is sent to the unsnapped point on the ground's top at y 5; only the marker is moved
  // to the half unit. The negative z shows the direction of the snap: -2.3 goes to -2.5, not -1.5.
  ExpectNear(s.localActions->moves[0], {3.7f, 5.0f, -2.3f});
  ExpectNear(s.marker->transform().position(), {3.5f, 6.0f, -2.5f});
  // The scene creates this child switched off, so the tap must have turned it on.
  EXPECT_TRUE(s.marker->GetChild(0)->activeSelf());
  EXPECT_EQ(s.marker->GetComponent<engine::Animator>()->lastPlayedState, "Flash");
}

TEST(InputTap, GroundTapsCloserThanTheMinimumIntervalAreDropped) {
  InputScene s;
  s.TapAt(1, 1);
  s.After(149);
  s.TapAt(2, 2);
  EXPECT_EQ(s.localActions->moves.size(), 1u);
  // This tap comes 299.001 ms after the accepted one and 150.001 ms after the dropped one, so it
  // passes whether or not a dropped tap restarts the interval. The extra 0.001 keeps it clear of
  // rounding at the limit.
  s.After(150.001);
  s.TapAt(3, 3);
  EXPECT_EQ(s.localActions->moves.size(), 2u);
}

TEST(InputTap, ADeviceClockSetBackNeitherBlocksGroundTapsNorMakesDoubleTaps) {
  InputScene s;
  engine::SceneObject& npc = s.Object("Npc", 10, 10);
  s.TapAt(1, 1);
  // Measured by this clock, the next tap would come almost an hour before the last one. Such a
  // negative gap is below any minimum interval and inside any double-tap window, so both limits
  // have to run on real time.
  s.world.UtcClock().Advance(TimeSpan::FromHours(-1));
  s.After(200);
  s.TapAt(2, 2);
  EXPECT_EQ(s.localActions->moves.size(), 2u);
  s.TapOn(npc);
  s.world.UtcClock().Advance(TimeSpan::FromHours(-1));
  // 600 ms is past the double-tap window, so a second tap on the same object must not run its
  // action.
  s.After(600);
  s.TapOn(npc);
  EXPECT_EQ(s.row->invoked, 0);
}

TEST(InputTargeting, ANewTargetIsAnnouncedAfterTheOldOneIsLost) {
  InputScene s;
  engine::SceneObject& a = s.Object("A", 10, 10);
  engine::SceneObject& b = s.Object("B", -10, 10);
  s.TapOn(a);
  s.TapOn(b);
  // Stops the test here if events are missing, since the range below would otherwise run past the
  // end.
  ASSERT_GE(s.events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(s.events.begin(), s.events.begin() + 3),
            (std::vector<std::string>{"acquired A", "lost", "acquired B"}));
  EXPECT_EQ(s.TargetName(), "B");
  ExpectNear(s.selection->transform().position(), b.transform().position() + InputScene::MarkerOffset);
  // Child 0 is for static entities only.
  EXPECT_FALSE(s.selection->GetChild(0)->activeSelf());
  EXPECT_TRUE(s.selection->GetChild(1)->activeSelf());
  EXPECT_EQ(s.row->shown, (std::vector<std::string>{"A", "B"}));
}

TEST(InputTargeting, AStaticEntityIsSelectedWithItsOwnMarkerPartAndDeselectedOnLoss) {
  InputScene s;
  engine::SceneObject& node = s.Object("Node", 10, 10);
  auto& controller = node.AddComponent<RecordingStaticController>();
  s.TapOn(node);
  EXPECT_TRUE(s.selection->GetChild(0)->activeSelf());
  EXPECT_TRUE(controller.IsSelected());
  // Called directly rather than by a tap elsewhere, so the loss is tested without a move.
  s.input->RemoveSpecificTarget(&node);
  EXPECT_FALSE(controller.IsSelected());
  EXPECT_FALSE(s.selection->GetChild(0)->activeSelf());
  EXPECT_EQ(s.TargetName(), "");
}

TEST(InputTargeting, ASecondTapWithinTheDoubleTapWindowRunsTheFirstAction) {
  struct Case {
    double ms;
    int invoked;
  };
  for (const Case c : {Case{400, 1}, Case{600, 0}}) {
    SCOPED_TRACE(c.ms);
    InputScene s;
    engine::SceneObject& npc = s.Object("Npc", 10, 10);
    s.TapOn(npc);
    s.After(c.ms);
    s.TapOn(npc);
    EXPECT_EQ(s.row->invoked, c.invoked);
    EXPECT_EQ(npc.GetComponent<TestActions>()->raised, c.invoked);
    // One show in both cases: a second tap on the current target does not call ShowActions again,
    // whether or not it runs the action.
    EXPECT_EQ(npc.GetComponent<TestActions>()->shows, 1);
  }
}

TEST(InputTargeting, APlayerWhoIsNoValidPvpTargetGetsNothingAndAThirdQuickTapCountsAgain) {
  InputScene s;
  // The rule starts out refusing every player, and it is the same object that is switched to valid
  // further down.
  auto& rule = s.world.Common().AddComponent<PvpRule>();
  engine::SceneObject& player = s.Object("Player", 10, 10, nullptr, InputScene::PlayerLayer);
  player.AddComponent<RecordingPlayerActions>();
  s.TapOn(player);
  s.After(100);
  s.TapOn(player);
  EXPECT_EQ(s.row->invoked, 0);
  // The show time was not refreshed: still within the window of the first tap.
  rule.valid = true;
  s.After(100);
  s.TapOn(player);
  // The refused tap used nothing up: this one comes 200 ms after the first, well within the 400 ms
  // that still counts as a double tap.
  EXPECT_EQ(s.row->invoked, 1);
}

TEST(InputTargeting, TheTargetsDeathIsAnnouncedAtOnceAndAgainAtTheMarkersNextCheck) {
  InputScene s;
  engine::SceneObject& npc = s.Object("Npc", 10, 10);
  s.TapOn(npc);
  s.events.clear();
  // Counted from here because hides during setup or targeting are not the subject.
  const int hides = s.row->hides;
  auto dead = std::make_shared<CharacterStateUpdatedEventData>();
  dead->CharacterState = CharacterState::Dead;
  // The npc was the last object created, so its entity is at the back of the list.
  s.entities.back()->EventInstanceObserver()->Invoke(EventType::CharacterStateUpdated, dead);
  EXPECT_EQ(s.events, std::vector<std::string>{"lost"});
  EXPECT_EQ(s.row->hides, hides + 1);
  EXPECT_EQ(s.TargetName(), "");
  s.world.Pump();
  EXPECT_EQ(s.events, (std::vector<std::string>{"lost", "lost"}));
  // A further frame adds nothing, so the second announcement is also the last.
  s.world.Pump();
  EXPECT_EQ(s.events.size(), 2u);
}

TEST(InputTargeting, MountingRebindsTheMarkerToTheBodyNowShown) {
  InputScene s;
  auto rider = std::make_shared<TestWorldEntity>();
  engine::SceneObject& body = s.Object("Rider", 10, 10, rider);
  s.TapOn(body);
  engine::SceneObject& mount = s.e.CreateObject("Mount");
  mount.transform().SetPosition({12, 7, 10});
  // Must be set before the event, so that the entity already answers with the mount when the
  // handlers ask for its active body.
  rider->active = &mount.transform();
  rider->EventInstanceObserver()->Invoke(EventType::MountStateUpdated, std::make_shared<IEventData>());
  EXPECT_EQ(s.TargetName(), "Mount");
  // The target switches during the event itself, but the marker needs a frame to move to its new
  // place.
  s.world.Pump();
  ExpectNear(s.selection->transform().position(), mount.transform().position() + InputScene::MarkerOffset);
}

TEST(InputTargeting, DisabledInputIgnoresTapsAndTheInteractionRulesSwitch) {
  InputScene s;
  engine::SceneObject& npc = s.Object("Npc", 10, 10);
  s.input->EnableInput(false);
  s.TapOn(npc);
  s.TapAt(1, 1);
  EXPECT_EQ(s.TargetName(), "");
  EXPECT_TRUE(s.localActions->moves.empty());
  s.input->EnableInput(true);
  s.input->DisallowInteract();
  EXPECT_NE(s.input->CanInteract, nullptr);
  // A null definition lifts the rule instead of allowing nothing; an empty CanInteract means that
  // no rule applies.
  s.input->SetInteractTarget(nullptr);
  EXPECT_EQ(s.input->CanInteract, nullptr);
  s.input->DisallowInteract();
  s.input->AllowInteract();
  s.TapOn(npc);
  EXPECT_EQ(s.TargetName(), "Npc");
}

// The HUD's minimap navigation element on a body, with its icon.
class TestNavigation : public IMinimapNavigationElement {
 public:
  engine::MinimapIconElement* Minimap() const override { return icon; }
  // Not owned; it points to a component of an object the scene's engine created, and is null until
  // the test sets it.
  engine::MinimapIconElement* icon = nullptr;
};

TEST(InputTargeting, TheTargetsMinimapIconIsHighlightedWhileItIsTheTarget) {
  InputScene s;
  engine::SceneObject& npc = s.Object("Npc", 10, 10);
  engine::SceneObject& iconObject = s.e.CreateObject("Icon");
  auto& icon = iconObject.AddComponent<engine::MinimapIconElement>();
  engine::SceneObject& highlight = s.e.CreateObject("Highlight", &iconObject);
  icon.Highlight = &highlight.AddComponent<engine::Image>();
  // Starts switched off, so the highlight seen after the tap comes from targeting.
  highlight.SetActive(false);
  npc.AddComponent<TestNavigation>().icon = &icon;
  s.TapOn(npc);
  EXPECT_TRUE(icon.IsHighlighted());
  // Any loss of the target has to clear the highlight; here a ground tap causes it.
  s.TapAt(1, 1);
  EXPECT_FALSE(icon.IsHighlighted());
  EXPECT_EQ(s.TargetName(), "");
}

TEST(InputTap, LayerSetsThatShareALayerStillCastAgainstTheirUnion) {
  InputScene s;
  // Added up, two sets holding the same layer would name the next layer instead.
  s.input->PlayerLayers = s.input->ObjectLayers;
  engine::SceneObject& npc = s.Object("Npc", 10, 10);
  s.TapOn(npc);
  EXPECT_EQ(s.TargetName(), "Npc");
}

}  // namespace
}  // namespace varnhold
