/*
 * Puts the world's scenery into a running engine and checks it through positions, states and the
 * list of sounds played. Helpers build one object of each kind, and the tests then move bodies
 * into or out of its reach and run frames, since contacts and state changes are noticed as frames
 * pass. Frames last 0.02 s in the tests on the shared fixture, so 50 frames are one second of
 * sailing, turning or waiting. Random choices are tested by seeding, by equal bounds or by
 * checking ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/box_collider.h"
#include "engine/render/renderer.h"
#include "world/scenery/far_ship.h"
#include "world/scenery/house_door.h"
#include "world/scenery/scenery_fixture.h"
#include "world/scenery/sea_buoyancy.h"
#include "world/scenery/sfx_emitter.h"
#include "world/scenery/show_hide_objects.h"

namespace varnhold {
namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

// Joins the test framework's fixture with the shared scenery set-up, so each test gets its own
// engine with layers and a loaded sound manager.
struct Scenery : ::testing::Test, SceneryFixture {};

// ---- sea --------------------------------------------------------------------------------------------

std::shared_ptr<engine::Material> Sea(Vector4 a, Vector4 b, Vector4 c) {
  // All three waves share length, speed and steepness. The x and y of each vector give its
  // direction, so zeros there make a wave that does not travel along the surface.
  auto m = std::make_shared<engine::Material>("Sea");
  m->SetFloat("_WaveLength", 10);
  m->SetFloat("_WaveSpeed", 1);
  m->SetFloat("_WaveSteepness", 0.5f);
  m->SetVector("_WaveA", a);
  m->SetVector("_WaveB", b);
  m->SetVector("_WaveC", c);
  return m;
}

SeaBuoyancy& Float(engine::Engine& e, std::shared_ptr<engine::Material> sea, bool withRenderer, Quaternion rest) {
  engine::SceneObject& o = e.CreateObject("Crate");
  // Kept inactive until the material, the rest rotation and the optional renderer are in place, so
  // that the buoyancy starts with its complete set-up.
  o.SetActive(false);
  o.transform().SetLocalPosition({3, 0, 7});
  o.transform().SetLocalRotation(rest);
  if (withRenderer) {
    auto& mesh = e.CreateObject("Mesh", &o).AddComponent<engine::Renderer>();
    mesh.localBounds = {{0, 0, 0}, {4, 1, 2}};
  }
  auto& buoy = o.AddComponent<SeaBuoyancy>();
  buoy.SeaMaterial = std::move(sea);
  o.SetActive(true);
  return buoy;
}

// Gives the angle between two rotations in degrees. The absolute value is needed because q and -q
// are the same rotation, and the cap at 1 because rounding could otherwise push acos out of its
// domain and yield NaN. A dot of 0.7071 gives 2 x 45 = 90 degrees.
float Angle(Quaternion a, Quaternion b) {
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(1.f, dot)) * 57.29578f;
}

// Over 150 frames, 3 s, x, z and the rotation must stay put. The final check on the height range
// keeps the test from passing with an object that does not move.
TEST_F(Scenery, WavesWithoutDirectionOnlyBobTheObject) {
  const Quaternion rest = Quaternion::Euler(0, 30, 0);
  SeaBuoyancy& buoy = Float(e, Sea({0, 0, 1, 1}, {0, 0, 0.5f, 2}, {0, 0, 0.25f, 0.5f}), true, rest);
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 150; ++i) {
    e.Frame();
    const Vector3 p = buoy.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_NEAR(p.z, 7, 1e-4f);
    EXPECT_LT(Angle(buoy.transform().rotation(), rest), 0.05f);
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  EXPECT_GT(highest - lowest, 0.01f);
}

TEST_F(Scenery, AWaveAlongTheObjectTiltsIt) {
  SeaBuoyancy& buoy = Float(e, Sea({1, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}), true, Quaternion{});
  float most = 0;
  for (int i = 0; i < 100; ++i) {
    e.Frame();
    // Takes the largest tilt of the run, because the object swings back through level and a single
    // late reading could miss it.
    most = std::max(most, Angle(buoy.NewRotation(), Quaternion{}));
  }
  EXPECT_GT(most, 1);
}

// Without a renderer the waves still move the object but do not tilt it, even with two directed
// waves. The exact comparison at the end works because no frame, and so no new shader time, comes
// between the two values. It uses the starting point {3, 0, 7}, not the place the object has
// bobbed to.
TEST_F(Scenery, AFloatingObjectWithoutARendererRidesAtItsOwnPlaceAndKeepsItsRotation) {
  const Quaternion rest = Quaternion::Euler(0, 45, 0);
  SeaBuoyancy& buoy = Float(e, Sea({1, 0, 1, 1}, {0, 1, 0.5f, 1}, {0, 0, 0, 1}), false, rest);
  e.RunFrames(30);
  EXPECT_LT(Angle(buoy.NewRotation(), rest), 0.01f);
  EXPECT_LT(Angle(buoy.transform().rotation(), rest), 0.05f);
  // Its own position is what the waves move.
  EXPECT_EQ(buoy.NewPosition(), buoy.GetWaveHeightForPoint({3, 0, 7}));
}

TEST_F(Scenery, TheShaderTimeDrivesTheWaves) {
  SeaBuoyancy& buoy = Float(e, Sea({0, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}), true, Quaternion{});
  e.render().SetShaderTime(0);
  const float atZero = buoy.GetWaveHeightForPoint({0, 0, 0}).y;
  EXPECT_NEAR(atZero, 0, 1e-6f);  // sin 0
  // k = 2 pi / 10, c = sqrt(9.8 / k); a quarter period later the crest: a = 1 / 2 pi * 0.5.
  const float k = 6.2831853f / 10, c = std::sqrt(9.8f / k);
  // The time is negative because the phase falls as time grows. Here k is about 0.628 and c about
  // 3.95, so the time is about -0.633 and the phase at the origin is a quarter turn, where the
  // sine is 1. The height is then 0.5 / 6.283, about 0.08.
  e.render().SetShaderTime(-(3.14159265f / 2) / (k * c));
  EXPECT_NEAR(buoy.GetWaveHeightForPoint({0, 0, 0}).y, 0.5f / 6.2831853f, 1e-4f);
  // A frame replaces the shader time set by hand with the engine's own clock.
  e.Frame();
  EXPECT_FLOAT_EQ(e.render().GetGlobalVector("_Time").y, e.time().time);
}

// ---- doors ------------------------------------------------------------------------------------------

HouseDoor& Door(engine::Engine& e, float open = 90, float close = 0) {
  // The door stands at the origin, so the positions the tests give to bodies are also their
  // offsets from it.
  auto& door = e.CreateObject("Door").AddComponent<HouseDoor>();
  door.doorOpenAngle = open;
  door.doorCloseAngle = close;
  door.smooth = 8;
  return door;
}

// Returns false when the state is not reached within the limit, which is why callers assert on the
// result.
bool RunUntilState(engine::Engine& e, HouseDoor& door, DoorState state) {
  return e.RunUntil([&] { return door.State() == state; }, 600);
}

TEST_F(Scenery, ACharacterOpensTheDoorAndItClosesBehindThem) {
  HouseDoor& door = Door(e);
  e.Frame();
  engine::SceneObject& npc = Body("Npc", 11, {3, 0, 0}, Entity(true));
  e.RunFrames(2);
  EXPECT_EQ(door.State(), DoorState::Opening);
  EXPECT_TRUE(door.ColliderInDoorWay());
  ASSERT_TRUE(RunUntilState(e, door, DoorState::Open));
  // The tolerance of one degree is needed because the door counts as open once it is close to its
  // target, not exactly on it.
  EXPECT_NEAR(door.transform().localRotation().eulerAngles().y, 90, 1);
  npc.transform().SetPosition({20, 0, 0});
  e.RunFrames(2);
  EXPECT_EQ(door.State(), DoorState::Closing);
  ASSERT_TRUE(RunUntilState(e, door, DoorState::Closed));
  // Each sound appears once, although the door takes many frames to swing.
  EXPECT_EQ(Played(), (std::vector<std::string>{"DoorOpen", "DoorClose"}));
}

TEST_F(Scenery, OnlyCharactersOnTheThreeLayersOpenTheDoor) {
  struct Case {
    const char* name;
    int layer;
    bool linked;
    bool character;
    bool opens;
  };
  // Both conditions must hold: the layer is one of 9, 10 and 11, and the linked entity says it is
  // a character. The last three rows break one or both of them. In the row without an entity the
  // body still carries the link component, but the link is empty.
  const Case cases[] = {
      {"the local player", 9, true, true, true},   {"a remote player", 10, true, true, true},
      {"an NPC", 11, true, true, true},            {"a crate on the object layer", 11, true, false, false},
      {"a body without an entity", 11, false, false, false},
      {"a character on another layer", 0, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HouseDoor& door = Door(e);
    engine::SceneObject& body = Body(c.name, c.layer, {2, 0, 2}, c.linked ? Entity(c.character) : nullptr);
    e.RunFrames(3);
    EXPECT_EQ(door.State() == DoorState::Opening, c.opens);
    // Door and body are both removed, and a frame run, before the next case. A body left behind
    // could otherwise open the next door at the same place.
    e.Destroy(&door.object());
    e.Destroy(&body);
    e.Frame();
  }
}

TEST_F(Scenery, ADoorClosingTowardsZeroFromTheFullTurnSideArrives) {
  // Open at 270 and closed at 0, the door may come home through angles just under 360, where a
  // plain comparison with 0 would not see it arrive.
  HouseDoor& door = Door(e, 270, 0);
  engine::SceneObject& player = Body("Player", 9, {1, 0, 0}, Entity(true));
  e.Frame();
  ASSERT_TRUE(RunUntilState(e, door, DoorState::Open));
  player.transform().SetPosition({30, 0, 0});
  ASSERT_TRUE(RunUntilState(e, door, DoorState::Closed));
  struct Yaws {
    float a, b;
    bool close;
  };
  // Yaws are compared around the circle: 0.4 and 359.8 are 0.6 degrees apart, not 359.4. The rows
  // place the limit somewhere between 0.6, which is close enough, and 2, which is not.
  const Yaws yaws[] = {{359.5f, 0, true}, {0.4f, 359.8f, true}, {10, 12, false}, {90, 89.5f, true}, {180, 0, false}};
  for (const Yaws& y : yaws) {
    EXPECT_EQ(HouseDoor::IsAtTargetRotation(Quaternion::Euler(0, y.a, 0), Quaternion::Euler(0, y.b, 0)), y.close)
        << y.a << " " << y.b;
  }
}

// The door is caught while Closing and goes back to Opening. The list still ends with DoorClose,
// so a reopening from that state adds no second DoorOpen; one from Closed is a different case.
TEST_F(Scenery, ACharacterComingBackWhileTheDoorClosesReopensItSilently) {
  HouseDoor& door = Door(e);
  engine::SceneObject& player = Body("Player", 9, {1, 0, 0}, Entity(true));
  ASSERT_TRUE(RunUntilState(e, door, DoorState::Open));
  player.transform().SetPosition({30, 0, 0});
  ASSERT_TRUE(RunUntilState(e, door, DoorState::Closing));
  player.transform().SetPosition({1, 0, 0});
  ASSERT_TRUE(RunUntilState(e, door, DoorState::Opening));
  EXPECT_EQ(Played(), (std::vector<std::string>{"DoorOpen", "DoorClose"}));
}

// ---- ships ------------------------------------------------------------------------------------------

struct Lane {
  ShippingLane* lane = nullptr;
  std::vector<std::string> built;
};

// Builds a lane at x = 50, turned 90 degrees, with a trigger box 4 wide. The returned struct holds
// a plain pointer to a component the engine owns, so it must not be used after the lane is
// destroyed.
Lane MakeLane(engine::Engine& e, std::vector<std::string> templates) {
  Lane l;
  engine::SceneObject& o = e.CreateObject("Lane");
  o.transform().SetPosition({50, 0, 0});
  o.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize({4, 4, 4});
  l.lane = &o.AddComponent<ShippingLane>();
  l.lane->MinSpeed = 1;
  l.lane->MaxSpeed = 3;
  l.lane->MoveDirection = {0, 0, 1};
  for (const std::string& name : templates) {
    // The name is captured by value because the factory is called later, when the loop variable no
    // longer exists.
    l.lane->Ships.push_back([name](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
      engine::SceneObject& ship = s.CreateObject(name, parent);
      // Offsets chosen to show what the lane changes: x and z must come back as 0, while the
      // template's own height of 0.7 must survive.
      ship.transform().SetLocalPosition({5, 0.7f, 9});
      // Asleep, so that the test sees the ship as the lane placed it, before it sails.
      ship.AddComponent<FarShip>().SetEnabled(false);
      return ship;
    });
  }
  return l;
}

// Makes a ship that can set off a lane's trigger, with both a collider and a body. Speed 0 keeps
// it where it was put.
engine::SceneObject& Ship(engine::Engine& e, Vector3 at) {
  engine::SceneObject& ship = e.CreateObject("ArrivingShip");
  ship.transform().SetPosition(at);
  ship.AddComponent<engine::BoxCollider>();
  ship.AddComponent<engine::Rigidbody>();
  ship.AddComponent<FarShip>().Speed = 0;
  return ship;
}

TEST_F(Scenery, AShipReachingTheLanesEndIsReplacedAtItsStart) {
  std::vector<std::pair<std::string, float>> draws;
  for (int run = 0; run < 2; ++run) {
    Lane l = MakeLane(e, {"Sloop", "Cog", "Barque"});
    l.lane->Random.seed(1234);
    // A Ref tests false once its object is gone, so the check after the frames works whether the
    // ship is already destroyed or still waiting for it. A plain pointer could dangle there.
    engine::Ref<engine::SceneObject> arriving = Ship(e, {50, 0, 0});
    e.RunFrames(2);
    EXPECT_TRUE(!arriving || arriving->IsDestroyPending());
    // The replacement is a child of the lane, which is how the tests find and count spawned ships.
    ASSERT_EQ(l.lane->object().childCount(), 1);
    engine::SceneObject& spawned = *l.lane->object().GetChild(0);
    auto* ship = spawned.GetComponent<FarShip>();
    ASSERT_NE(ship, nullptr);
    EXPECT_GE(ship->Speed, 1);
    EXPECT_LE(ship->Speed, 3);
    EXPECT_EQ(ship->MoveDirection, (Vector3{0, 0, 1}));
    EXPECT_FLOAT_EQ(spawned.transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(spawned.transform().localPosition().y, 0.7f);
    EXPECT_FLOAT_EQ(spawned.transform().localPosition().z, 0);
    EXPECT_LT(Angle(spawned.transform().rotation(), l.lane->transform().rotation()), 0.1f);
    draws.emplace_back(spawned.name, ship->Speed);
    // The first lane goes before the second is built at the same place, so each run's ship meets
    // one lane.
    e.Destroy(&l.lane->object());
    e.Frame();
  }
  // The same seed draws the same ship at the same speed.
  EXPECT_EQ(draws[0], draws[1]);
}

TEST_F(Scenery, EqualSpeedBoundsGiveThatSpeedAndALaneWithoutTemplatesSpawnsNothing) {
  Lane l = MakeLane(e, {"Sloop"});
  // Equal bounds leave the draw a single possible result, so the speed can be checked without a
  // seed.
  l.lane->MinSpeed = l.lane->MaxSpeed = 2.5f;
  Ship(e, {50, 0, 0});
  e.RunFrames(2);
  ASSERT_EQ(l.lane->object().childCount(), 1);
  EXPECT_FLOAT_EQ(l.lane->object().GetChild(0)->GetComponent<FarShip>()->Speed, 2.5f);

  Lane empty = MakeLane(e, {});
  // Moved well away from the first lane, whose box spans x from 48 to 52, so the second ship
  // reaches just the lane without templates.
  empty.lane->transform().SetPosition({-50, 0, 0});
  Ship(e, {-50, 0, 0});
  e.RunFrames(2);
  EXPECT_EQ(empty.lane->object().childCount(), 0);
  EXPECT_TRUE(e.log().Contains("no ship templates"));
}

// The gull has the same collider and body as an arriving ship but no FarShip, so that component is
// what the lane goes by.
TEST_F(Scenery, OtherObjectsPassThroughTheLaneUntouched) {
  Lane l = MakeLane(e, {"Sloop"});
  engine::SceneObject& gull = e.CreateObject("Gull");
  gull.transform().SetPosition({50, 0, 0});
  gull.AddComponent<engine::BoxCollider>();
  gull.AddComponent<engine::Rigidbody>();
  e.RunFrames(2);
  EXPECT_FALSE(gull.IsDestroyed() || gull.IsDestroyPending());
  EXPECT_EQ(l.lane->object().childCount(), 0);
}

TEST_F(Scenery, AFarShipSailsAndRocks) {
  engine::SceneObject& o = e.CreateObject("Ship");
  auto& ship = o.AddComponent<FarShip>();
  ship.MoveDirection = {1, 0, 0};
  ship.Speed = 2;
  // 50 frames are one second, so speed 2 along x gives x = 2. The rocking must not bend the
  // course, while x and z tilt away from 0.
  e.RunFrames(50);
  EXPECT_NEAR(o.transform().position().x, 2, 1e-3f);
  const Vector3 tilt = o.transform().localRotation().eulerAngles();
  EXPECT_NE(tilt.x, 0);
  EXPECT_NE(tilt.z, 0);
}

TEST_F(Scenery, TheSpawnerTurnsAboutTheWorldOriginAndDrawsPointsInItsAreas) {
  engine::SceneObject& o = e.CreateObject("Spawner");
  o.transform().SetPosition({100, 0, 0});
  auto& spawner = o.AddComponent<FarShipSpawner>();
  spawner.Speed = 9;
  e.RunFrames(50);  // 9 degrees
  const Vector3 p = o.transform().position();
  EXPECT_NEAR(p.magnitude(), 100, 1e-2f);
  // The absolute value leaves the direction of the turn open; the distance of 100 and the 9
  // degrees are what count.
  EXPECT_NEAR(std::fabs(std::atan2(p.z, p.x)) * 57.29578f, 9, 0.01f);
  auto& area = e.CreateObject("Area").AddComponent<engine::BoxCollider>();
  area.transform().SetPosition({10, 5, -4});
  area.SetSize({2, 3, 6});
  for (int i = 0; i < 20; ++i) {
    // The area is 2 by 6 around (10, -4), so x lies in 9 to 11 and z in -7 to -1. The height is
    // expected to be 0 although the box itself spans 3.5 to 6.5.
    const Vector3 s = spawner.GenerateSpawnPoint(area);
    EXPECT_GE(s.x, 9);
    EXPECT_LE(s.x, 11);
    EXPECT_EQ(s.y, 0);
    EXPECT_GE(s.z, -7);
    EXPECT_LE(s.z, -1);
  }
}

// ---- sounds -----------------------------------------------------------------------------------------

SfxEmitter& Emitter(engine::Engine& e, bool repeating) {
  engine::SceneObject& o = e.CreateObject("Shore");
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize({6, 6, 6});
  auto& sfx = o.AddComponent<SfxEmitter>();
  sfx.AudioEvent = "sfx_gulls";
  sfx._isRepeating = repeating;
  // Both bounds are equal, so the random delay is exactly half a second and plays can be counted.
  sfx._minRepeatDelay = 0.5f;
  sfx._maxRepeatDelay = 0.5f;
  sfx._playIfAlreadyPlaying = true;
  return sfx;
}

// Makes a body that can enter a trigger; the tag, used as the name too, decides whether the
// emitter reacts.
engine::SceneObject& Walker(engine::Engine& e, const std::string& tag, Vector3 at) {
  engine::SceneObject& o = e.CreateObject(tag);
  o.tag = tag;
  o.transform().SetPosition(at);
  o.AddComponent<engine::BoxCollider>();
  o.AddComponent<engine::Rigidbody>();
  return o;
}

TEST_F(Scenery, AnAreaSoundPlaysOnceForThePlayerOnly) {
  Emitter(e, false);
  Walker(e, "Untagged", {0, 0, 0});
  e.RunFrames(3);
  EXPECT_TRUE(Played().empty());
  Walker(e, "Player", {0, 0, 0});
  // Two seconds would leave room for several half-second delays, so a single play shows that the
  // emitter does not repeat.
  e.RunFrames(100);
  EXPECT_EQ(Played(), std::vector<std::string>{"Gulls"});
}

TEST_F(Scenery, ARepeatingAreaSoundRepeatsUntilSomethingLeaves) {
  SfxEmitter& sfx = Emitter(e, true);
  engine::SceneObject& player = Walker(e, "Player", {0, 0, 0});
  e.RunFrames(2);
  e.RunFrames(110);  // over two seconds: a play every half second
  // 112 frames are 2.24 s. Four plays fit a delay before each one, the first included; a further
  // play on entry would make five.
  EXPECT_EQ(Played().size(), 4u);
  player.transform().SetPosition({40, 0, 0});
  // Two frames let the exit be noticed before the count is taken. The following 2 s, four times
  // the delay, must then add nothing.
  e.RunFrames(2);
  const std::size_t played = Played().size();
  e.RunFrames(100);
  EXPECT_EQ(Played().size(), played);
  // Disabling stops it as well.
  player.transform().SetPosition({0, 0, 0});
  // 0.6 s is longer than one delay, so the emitter is repeating again when it is disabled.
  e.RunFrames(30);
  sfx.SetEnabled(false);
  const std::size_t before = Played().size();
  e.RunFrames(100);
  EXPECT_EQ(Played().size(), before);
}

// Needs no sound manager, as it just draws delays, so it runs on a bare engine. The bounds
// themselves are allowed results.
TEST(SfxEmitterDelay, DrawsBetweenItsBounds) {
  engine::Engine e;
  auto& sfx = e.CreateObject("Sfx").AddComponent<SfxEmitter>();
  EXPECT_EQ(sfx.AudioEvent, "sfx_player_death");
  sfx._minRepeatDelay = 2;
  sfx._maxRepeatDelay = 5;
  sfx.Random.seed(3);
  for (int i = 0; i < 50; ++i) {
    const float d = sfx.GetRandomDelay();
    EXPECT_GE(d, 2);
    EXPECT_LE(d, 5);
  }
}

// ---- roofs ------------------------------------------------------------------------------------------

TEST_F(Scenery, RoofsHideWhenTheCameraAsksAndComeBack) {
  engine::SceneObject& house = e.CreateObject("House");
  engine::SceneObject& roof = e.CreateObject("Roof", &house);
  engine::SceneObject& inside = e.CreateObject("Inside", &house);
  auto& groups = house.AddComponent<ShowHideObjects>();
  // The null entry stands for an empty slot in the group and must be skipped when the group is
  // switched.
  groups.HideOnCollideGroup = {&roof, nullptr};
  groups.ShowOnCollideGroup = {&inside};
  engine::SceneObject& trigger = e.CreateObject("RoofTrigger", &inside);
  engine::SceneObject& walls = e.CreateObject("Walls", &house);
  // The collider sits two levels below the house, so it has to find the groups further up among
  // its parents.
  auto& roofCollider = e.CreateObject("RoofCollider", &walls).AddComponent<ShowHideCollider>();
  (void)trigger;
  e.Frame();
  // Nothing has asked for a switch yet: the first frame itself sets the starting state, with the
  // roof shown and the inside hidden.
  EXPECT_TRUE(roof.activeSelf());
  EXPECT_FALSE(inside.activeSelf());
  // 12 is the number the fixture registered for the Roof layer. The test does not set it, so the
  // collider moves its own object there.
  EXPECT_EQ(roofCollider.object().layer, 12);

  IRoofSwitch& sw = roofCollider;
  sw.ShowRoof(false);
  EXPECT_FALSE(roof.activeSelf());
  EXPECT_TRUE(inside.activeSelf());
  sw.ShowRoof(true);
  EXPECT_TRUE(roof.activeSelf());
  EXPECT_FALSE(inside.activeSelf());

  // A house with empty groups and a roof outside any house do nothing.
  e.CreateObject("Shed").AddComponent<ShowHideObjects>().ShowRoof(false);
  auto& loose = e.CreateObject("Loose").AddComponent<ShowHideCollider>();
  e.Frame();
  loose.ShowRoof(false);
}

}  // namespace
}  // namespace varnhold
