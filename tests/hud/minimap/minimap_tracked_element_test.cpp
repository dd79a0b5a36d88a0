/*
 * Drives a minimap's tracked markers through the frame loop and checks where each icon lands. A
 * test puts a body in the scene, makes a map system, starts it with StartMarkerSystem and runs
 * frames; joining, placing and leaving show up in the frame after the change that caused them. The
 * expected place is either written out or worked out again with WorldToMapPosition from the body's
 * position, the profile and the minimap scale. World stamps of the icon transforms tell whether a
 * frame wrote to an icon or left it alone.
 */
#include "hud/minimap/minimap_tracked_element.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "hud/minimap/marker_fixture.h"

namespace varnhold {
namespace {

class TrackedMarkerTest : public MarkerTest {
 protected:
  // Links the navigation icon to the element, so a test can compare the minimap icon it reports
  // with the element's CreatedIcon. The marker itself comes later, in a frame run with a started
  // minimap.
  MinimapTrackedElement& Body(const std::string& name, engine::Vector3 at) {
    engine::SceneObject& body = e.CreateObject(name);
    body.transform().SetPosition(at);
    auto& element = body.AddComponent<MinimapTrackedElement>();
    element.IconAddress = "Icons/Merchant";
    body.AddComponent<MinimapNavigationIcon>().Element = &element;
    return element;
  }
  // Reads through CreatedIcon, so call it once IconCreated has been asserted.
  static engine::Vector3 IconAt(const MinimapTrackedElement& element) {
    return element.CreatedIcon->transform().localPosition();
  }
};

TEST_F(TrackedMarkerTest, AMarkerFollowsItsBodyEveryFrameAndGoesWithIt) {
  // The body is there before the minimap: it joins once the minimap exists.
  MinimapTrackedElement& wolf = Body("Wolf", {50, 0, 25});
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  ASSERT_EQ(hud.system->TrackedCount(), 1u);
  ASSERT_TRUE(wolf.IconCreated());
  EXPECT_EQ(IconAt(wolf), (engine::Vector3{-50, -25, 0}));  // a quarter in from the image's lower left
  EXPECT_EQ(wolf.GetComponent<MinimapNavigationIcon>()->Minimap(), wolf.CreatedIcon.get());

  wolf.transform().SetPosition({150, 0, 75});
  e.Frame();
  // The body went 100 along x and 50 along z, and the icon follows by 100 across and 50 up: world
  // z becomes the map's y.
  EXPECT_EQ(IconAt(wolf), (engine::Vector3{50, 25, 0}));
  // Refreshing the map's markers leaves it be.
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_EQ(hud.system->TrackedCount(), 1u);

  // Held as an engine Ref because the object is about to be destroyed. The Ref then tests false,
  // which shows that the icon itself went and was not merely forgotten by the element.
  engine::Ref<engine::SceneObject> icon = &wolf.CreatedIcon->object();
  wolf.object().SetActive(false);
  e.Frame();
  EXPECT_EQ(hud.system->TrackedCount(), 0u);
  EXPECT_FALSE(icon);
  EXPECT_EQ(wolf.GetComponent<MinimapNavigationIcon>()->Minimap(), nullptr);
  wolf.object().SetActive(true);
  e.Frame();
  EXPECT_EQ(hud.system->TrackedCount(), 1u);
  EXPECT_TRUE(wolf.IconCreated());
}

TEST_F(TrackedMarkerTest, TheLocalPlayersOwnBodyGetsNoMarker) {
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  auto& element = Local().body->AddComponent<MinimapTrackedElement>();
  element.IconAddress = "Icons/Merchant";
  MinimapTrackedElement& other = Body("Other", {10, 0, 10});
  e.RunFrames(2);
  // The local body is tracked and counts towards the two, but gets no icon, so TrackedCount is not
  // the number of markers drawn.
  EXPECT_EQ(hud.system->TrackedCount(), 2u);
  EXPECT_FALSE(element.IconCreated());
  EXPECT_TRUE(other.IconCreated());
}

TEST_F(TrackedMarkerTest, TheWorldMapTracksNothingAndAMinimapGoingFirstLeavesItsMarkersBehind) {
  auto world = MakeSystem(true, "WorldMap");
  MinimapTrackedElement& wolf = Body("Wolf", {50, 0, 25});
  e.Frame();
  EXPECT_EQ(world.system->TrackedCount(), 0u);
  EXPECT_FALSE(wolf.Tracked());

  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  ASSERT_TRUE(wolf.Tracked());
  // The minimap goes while the body lives on, so within this frame the element has to drop both
  // its tracking and its icon.
  e.Destroy(&hud.system->object());
  e.Frame();
  EXPECT_FALSE(wolf.Tracked());
  EXPECT_FALSE(wolf.IconCreated());
  // No expectation follows: the step passes if a body can be destroyed after the minimap that
  // tracked it has gone.
  e.Destroy(&wolf.object());
  e.Frame();
}

// A frame that would place a marker where it is writes nothing; a change of any one thing the place is
// made from is followed on the next frame.
TEST_F(TrackedMarkerTest, AnUnchangedMarkerStaysAndEachInputIsFollowed) {
  engine::SceneObject& pack = e.CreateObject("Pack");
  MinimapTrackedElement& wolf = Body("Wolf", {50, 0, 25});
  wolf.object().SetParent(&pack, true);
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  ASSERT_TRUE(wolf.IconCreated());
  // One reference serves all the cases, so it relies on none of the changes making the element
  // swap its icon.
  engine::Transform& icon = wolf.CreatedIcon->transform();
  // Reads the body, the profile and the scales anew on each call, so the expected place moves with
  // whatever the case changed.
  auto expectPlaced = [&] {
    const float scale = hud.system->ElementScale;
    const engine::Vector3 at = engine::MarkerFrameworkCanvas::WorldToMapPosition(
        wolf.transform().position(), *profile, hud.system->MinimapScale);
    EXPECT_EQ(wolf.CachedPosition, at);
    EXPECT_EQ(icon.localPosition(), at);
    EXPECT_EQ(icon.localScale(), (engine::Vector3{scale, scale, scale}));
  };

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // The changes pile up, as nothing is reset between rows. Moving the pack shifts the wolf's world
  // place while its local one stays the same, so the placement can't rely on the body's local
  // position alone. The last three rows overwrite what the placement wrote rather than an input,
  // and the next frame has to put it right.
  const std::vector<Case> cases = {
      {"the body moves",
       [&] {
         wolf.transform().SetPosition({120, 0, 60});
       }},
      {"the body's parent moves",
       [&] {
         pack.transform().SetPosition({10, 0, 5});
       }},
      {"the map bounds change",
       [&] {
         profile->MapBounds = {20, 10, 200, 100};
       }},
      {"the image size changes", [&] { profile->MapTextureSize[0] = 400; }},
      {"the scales change", [&] { hud.system->SetMapProfile(kProfile, 2, 0.5f); }},
      {"the icon is moved",
       [&] {
         icon.SetLocalPosition({1, 2, 0});
       }},
      {"the icon is scaled",
       [&] {
         icon.SetLocalScale({3, 3, 3});
       }},
      {"the cached place is cleared", [&] { wolf.CachedPosition = {}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t iconStamp = icon.worldStamp();
    const engine::Vector3 cached = wolf.CachedPosition;
    e.Frame();
    EXPECT_EQ(icon.worldStamp(), iconStamp);
    EXPECT_EQ(wolf.CachedPosition, cached);
    expectPlaced();
    c.change();
    e.Frame();
    expectPlaced();
  }
}

// Through a seeded walk of everything a tracked marker's place is made from, and of direct writes to what
// the placement writes, every marker ends each frame where placing it from scratch would put it, bit for
// bit; a frame where nothing changed writes no icon.
TEST_F(TrackedMarkerTest, MarkersEndEachFrameWherePlacingThemAfreshWould) {
  // The seed is fixed so that a failing step comes up again when the same build is rerun.
  std::mt19937 random(104);
  auto between = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  engine::SceneObject& pack = e.CreateObject("Pack");
  std::vector<MinimapTrackedElement*> bodies;
  for (int i = 0; i < 6; ++i) {
    MinimapTrackedElement& body = Body("Body" + std::to_string(i), {between(0, 200), 0, between(0, 100)});
    // Bodies 0 and 3 hang under the pack, so action 2 moves and turns both at once; the other four
    // stand free.
    if (i % 3 == 0) body.object().SetParent(&pack, true);
    bodies.push_back(&body);
  }
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();

  int stillFrames = 0;
  // The walk stops at the first failing step, since later steps would build on a wrong state.
  for (int step = 0; step < 400 && !HasFailure(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int action = std::uniform_int_distribution<int>(0, 10)(random);
    MinimapTrackedElement& one = *bodies[random() % bodies.size()];
    engine::Transform* icon = one.IconCreated() && one.CreatedIcon ? &one.CreatedIcon->transform() : nullptr;
    switch (action) {
      case 0:
      case 1:
        one.transform().SetPosition(one.transform().position() +
                                    engine::Vector3{between(-3, 3), between(-1, 1), between(-3, 3)});
        break;
      case 2:
        pack.transform().SetLocalPositionAndRotation(
            pack.transform().localPosition() + engine::Vector3{between(-5, 5), 0, between(-5, 5)},
            engine::Quaternion::Euler(0, between(-30, 30), 0));
        break;
      case 3:
        // Half the time the cache is zeroed, otherwise it gets a wrong place, so neither a cleared
        // nor a stale cache may keep the icon from being placed.
        one.CachedPosition = random() % 2 ? engine::Vector3{} : engine::Vector3{between(-9, 9), 1, 0};
        break;
      case 4:
        if (icon) icon->SetLocalPosition({between(-9, 9), between(-9, 9), 0});
        break;
      case 5:
        if (icon) icon->SetLocalScale({2, 2, 2});
        break;
      case 6:
        if (icon) icon->object().SetActive(false);
        break;
      case 7:
        profile->MapBounds = {between(-20, 20), between(-20, 20), between(150, 250), between(80, 120)};
        break;
      case 8:
        hud.system->SetMapProfile(kProfile, between(0.5f, 2), between(0.5f, 2));
        break;
      case 9: {
        // Gone and back within one frame: a new icon.
        one.object().SetActive(false);
        one.object().SetActive(true);
        break;
      }
      default: {
        // Moved and put back.
        const engine::Vector3 was = one.transform().localPosition();
        one.transform().SetLocalPosition(was + engine::Vector3{1, 0, 0});
        one.transform().SetLocalPosition(was);
        break;
      }
    }
    const bool still = action == 10 || (action >= 4 && action <= 6 && !icon);
    // Taken after the action and before the frame, so writes made by the action itself don't count
    // as writes of the frame.
    std::vector<std::uint64_t> stamps;
    for (MinimapTrackedElement* body : bodies)
      stamps.push_back(body->IconCreated() && body->CreatedIcon ? body->CreatedIcon->transform().worldStamp()
                                                                : 0);
    e.Frame();
    const float scale = hud.system->ElementScale;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      SCOPED_TRACE(bodies[i]->object().name);
      const MinimapTrackedElement& body = *bodies[i];
      ASSERT_TRUE(body.Tracked());
      ASSERT_TRUE(body.IconCreated() && body.CreatedIcon);
      const engine::Transform& placed = body.CreatedIcon->transform();
      const engine::Vector3 expected = engine::MarkerFrameworkCanvas::WorldToMapPosition(
          body.transform().position(), *profile, hud.system->MinimapScale);
      EXPECT_TRUE(engine::SameBits(body.CachedPosition, expected));
      EXPECT_TRUE(engine::SameBits(placed.localPosition(), expected));
      EXPECT_TRUE(engine::SameBits(placed.localScale(), engine::Vector3{scale, scale, scale}));
      EXPECT_TRUE(placed.object().activeSelf());
      if (still) {
        EXPECT_EQ(placed.worldStamp(), stamps[i]);
      }
    }
    if (still) ++stillFrames;
  }
  // Action 10 is one of eleven equally likely ones and comes up about 400 / 11 = 36 times. The
  // bound catches a walk in which the no-write check hardly ran.
  EXPECT_GT(stillFrames, 20);
}

}  // namespace
}  // namespace varnhold
