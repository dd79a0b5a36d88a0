// The marsh's small scenery behaviours in the running client, over the sandbox servers on loopback: ships
// sail their lane on the horizon and are replaced at its end, the sea turns, the ford's water laps around
// the player standing in it, and the ferry beacon's glow pulses while its lamp turns; all by the frames'
// own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/sample_pack_world.h"
#include "client/sample_scenery.h"
#include "engine/render/projector.h"
#include "engine/scenes.h"
#include "world/scenery/base_behavior.h"
#include "world/scenery/far_ship.h"
#include "world/scenery/sfx_emitter.h"

namespace varnhold {
namespace {

engine::SceneObject* FindUnder(engine::SceneObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (engine::SceneObject* child : root.children())
    if (engine::SceneObject* found = FindUnder(*child, name)) return found;
  return nullptr;
}

engine::SceneObject* FindNamed(engine::Engine& e, const std::string& name) {
  for (engine::Scene* scene : e.scenes().Loaded())
    for (engine::SceneObject* root : scene->RootObjects())
      if (engine::SceneObject* found = FindUnder(*root, name)) return found;
  return nullptr;
}

// A watched object went away before its behaviour was seen: the check fails and is done.
bool Gone() {
  ADD_FAILURE() << "the object went away";
  return true;
}

// Degrees between two rotations.
float AngleBetween(engine::Quaternion a, engine::Quaternion b) {
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(1.f, dot)) * 180 / 3.14159265f;
}

class WorldSceneryEndToEnd : public SamplePackWorldTest {
 protected:
  WorldSceneryEndToEnd() : SamplePackWorldTest("device-world-scenery", "Dunlin") {}
};

TEST_F(WorldSceneryEndToEnd, TheMarshsShipsSoundsAndBeaconRunInTheWorld) {
  EnterWorld();
  // Each row finds its object and answers a check that holds once the behaviour has run as it should.
  struct Row {
    const char* object;
    std::function<std::function<bool()>(engine::SceneObject&)> watch;
  };
  engine::Engine& engine = e;
  const Row rows[] = {
      {SampleScenery::FerryBeaconLamp,
       [&engine](engine::SceneObject& lamp) -> std::function<bool()> {
         EXPECT_NE(lamp.GetComponent<AutoRotation>(), nullptr);
         const engine::Quaternion start = lamp.transform().localRotation();
         const float since = engine.time().time;
         // A quarter turn a second about its own up axis: after a second of frames it stands at 90 degrees.
         return [&engine, lamp = engine::Ref<engine::SceneObject>(&lamp), start, since] {
           const float turned = engine.time().time - since;
           if (!lamp) return Gone();
           if (turned < 1) return false;
           const float expected = std::fmod(SampleScenery::FerryBeaconDegreesPerSecond * turned, 360.f);
           const float angle = AngleBetween(start, lamp->transform().localRotation());
           EXPECT_NEAR(angle, expected > 180 ? 360 - expected : expected, 1.f);
           return true;
         };
       }},
      {SampleScenery::FerryBeaconGlow,
       [&engine](engine::SceneObject& glow) -> std::function<bool()> {
         engine::Ref<engine::Projector> projector(glow.GetComponent<engine::Projector>());
         engine::Ref<MaterialAlpha> fade(glow.GetComponent<MaterialAlpha>());
         EXPECT_TRUE(projector && fade && projector->material);
         // The glow fades down to faint and comes back up; the projector's own material follows a frame
         // behind, as the pulse moves after the frame's updates, and skips steps of a thousandth or less.
         struct Seen {
           long frame = -1;
           float alpha = -1;
           bool faint = false;
         };
         auto seen = std::make_shared<Seen>();
         return [&engine, projector, fade, seen] {
           if (!projector || !fade || !projector->material) return Gone();
           const float alpha = projector->material->GetFloat(MaterialAlpha::AlphaProperty);
           if (engine.time().frameCount == seen->frame) return false;
           if (seen->alpha >= 0) {
             EXPECT_NEAR(alpha, seen->alpha, MaterialAlpha::Tolerance + 1e-4f);
           }
           seen->frame = engine.time().frameCount;
           seen->alpha = fade->Alpha;
           if (alpha < SampleScenery::FerryBeaconFaintAlpha + 0.05f) seen->faint = true;
           return seen->faint && alpha > 0.9f;
         };
       }},
      {SampleScenery::ShippingLane,
       [](engine::SceneObject& laneObject) -> std::function<bool()> {
         engine::Ref<ShippingLane> lane(laneObject.GetComponent<ShippingLane>());
         EXPECT_TRUE(lane);
         auto* first = laneObject.GetComponentInChildren<FarShip>();
         EXPECT_NE(first, nullptr);
         if (!lane || !first) return [] { return true; };
         engine::Ref<engine::SceneObject> ship(&first->object());
         const engine::Vector3 start = first->transform().position();
         auto sailed = std::make_shared<float>(0.f);
         // The first ship sails east to the lane's end; a new one sets out from the lane's start.
         return [lane, ship, start, sailed] {
           if (!lane) return Gone();
           if (ship) {
             *sailed = ship->transform().position().x - start.x;
             return false;
           }
           EXPECT_GT(*sailed, SampleScenery::ShippingLaneLength - 4);
           auto* next = lane->object().GetComponentInChildren<FarShip>();
           EXPECT_NE(next, nullptr);
           if (!next) return true;
           EXPECT_GE(next->Speed, lane->MinSpeed);
           EXPECT_LE(next->Speed, lane->MaxSpeed);
           EXPECT_EQ(next->MoveDirection, lane->MoveDirection);
           EXPECT_NEAR(next->transform().localPosition().x, 0, 0.5f);
           return true;
         };
       }},
      {SampleScenery::FarShips,
       [&engine](engine::SceneObject& sea) -> std::function<bool()> {
         EXPECT_NE(sea.GetComponent<FarShipSpawner>(), nullptr);
         const engine::Vector3 start = sea.transform().position();
         const float since = engine.time().time;
         // The sea turns about the world's centre by a tenth of a degree a second.
         return [&engine, sea = engine::Ref<engine::SceneObject>(&sea), start, since] {
           const float turned = engine.time().time - since;
           if (!sea) return Gone();
           if (turned < 2) return false;
           const engine::Vector3 now = sea->transform().position();
           const float degrees =
               std::fabs(std::atan2(now.x, now.z) - std::atan2(start.x, start.z)) * 180 / 3.14159265f;
           EXPECT_NEAR(degrees, 0.1f * turned, 0.02f);
           return true;
         };
       }},
      {SampleScenery::FordWater,
       [&engine](engine::SceneObject& water) -> std::function<bool()> {
         EXPECT_NE(water.GetComponent<SfxEmitter>(), nullptr);
         // The player landed in the ford: its water laps in 3D at the emitter, again and again.
         return [&engine, water = engine::Ref<engine::SceneObject>(&water)] {
           if (!water) return Gone();
           const auto plays = engine.audio().PlaysOf(SampleScenery::FordWaterSound);
           if (plays.size() < 2) return false;
           for (const auto& play : plays) {
             EXPECT_TRUE(play.is3D);
             EXPECT_EQ(play.position, water->transform().position());
           }
           return true;
         };
       }},
  };
  std::vector<std::function<bool()>> checks;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.object);
    engine::SceneObject* object = nullptr;
    ASSERT_TRUE(Run([&] { return (object = FindNamed(e, row.object)) != nullptr; })) << row.object << Seen();
    checks.push_back(row.watch(*object));
  }
  std::vector<bool> done(checks.size(), false);
  EXPECT_TRUE(Run([&] {
    for (std::size_t i = 0; i < checks.size(); ++i) {
      SCOPED_TRACE(rows[i].object);
      if (!done[i]) done[i] = checks[i]();
    }
    return std::all_of(done.begin(), done.end(), [](bool d) { return d; });
  })) << Seen();
  for (std::size_t i = 0; i < checks.size(); ++i) EXPECT_TRUE(done[i]) << rows[i].object;
}

}  // namespace
}  // namespace varnhold
