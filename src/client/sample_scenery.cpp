#include "client/sample_scenery.h"

#include <memory>

#include "client/sample_baked_scenery.h"
#include "engine/anim/tween_animation.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/material.h"
#include "engine/render/projector.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/renderer.h"
#include "world/cameras/camera_manager.h"
#include "world/cameras/virtual_camera.h"
#include "world/render/entity_ui_parent.h"
#include "world/render/fxaa.h"
#include "world/render/resolution_renderer.h"
#include "world/render/terrain_culling_system.h"
#include "world/scenery/base_behavior.h"
#include "world/scenery/far_ship.h"
#include "world/scenery/house_door.h"
#include "world/scenery/sea_buoyancy.h"
#include "world/scenery/sfx_emitter.h"
#include "world/scenery/show_hide_objects.h"

namespace varnhold {

namespace {

bool Inside(int x, int z, int minX, int minZ, int maxX, int maxZ) {
  return x >= minX && x <= maxX && z >= minZ && z <= maxZ;
}

// The ferry hut as a house: its roof shows from outside and hides while the camera looks at someone
// inside, where the hut's inner floor shows instead; its door swings for anyone walking up.
SplitSceneObject BuildFerryHouse(float ground) {
  SplitSceneObject house;
  house.Name = SampleScenery::FerryHouse;
  house.Position = {11.5f, ground, 3.5f};
  SplitSceneObject roof;
  roof.Name = "RoofMesh";
  roof.Position = {0, 2.7f, 0};
  SplitSceneObject floor;
  floor.Name = "InnerFloor";
  SplitSceneObject roofTrigger;
  roofTrigger.Name = "RoofTrigger";
  roofTrigger.Position = {0, 2.7f, 0};
  roofTrigger.BoxSize = engine::Vector3{3, 0.4f, 3};
  roofTrigger.IsTrigger = true;
  roofTrigger.Components = [](engine::SceneObject& o) { o.AddComponent<ShowHideCollider>(); };
  SplitSceneObject door;
  door.Name = SampleScenery::FerryDoor;
  door.Position = {0, 0, -1.5f};
  door.Components = [](engine::SceneObject& o) { o.AddComponent<HouseDoor>(); };
  // The hut's walls turn see-through while they hide the player from the camera.
  SplitSceneObject walls;
  walls.Name = SampleScenery::FerryWalls;
  walls.Position = {0, 1.2f, 0};
  walls.Layer = WorldLayers::Scenery;
  walls.BoxSize = engine::Vector3{3, 2.4f, 3};
  walls.Components = [](engine::SceneObject& o) {
    auto& renderer = o.AddComponent<engine::Renderer>();
    renderer.localBounds = {{0, 0, 0}, {3, 2.4f, 3}};
    renderer.SetSharedMaterial(std::make_shared<engine::Material>("FerryHutWalls"));
  };
  house.Children = {roof, floor, roofTrigger, door, walls};
  house.Components = [](engine::SceneObject& o) {
    auto& groups = o.AddComponent<ShowHideObjects>();
    for (engine::SceneObject* child : o.children()) {
      if (child->name == "RoofMesh") groups.HideOnCollideGroup.emplace_back(child);
      if (child->name == "InnerFloor") groups.ShowOnCollideGroup.emplace_back(child);
    }
  };
  return house;
}

// A terrain patch of that size, drawn while the camera sees it; the player's grass setting rules its trees.
SplitSceneObject BuildTerrain(const char* name, engine::Vector3 position, engine::Vector3 size) {
  SplitSceneObject patch;
  patch.Name = name;
  patch.Position = position;
  patch.Components = [size](engine::SceneObject& o) {
    o.AddComponent<engine::Terrain>().terrainData.size = size;
    o.AddComponent<TerrainSettings>();
    o.AddComponent<TerrainCullingSystem>().disableTrees = true;
  };
  return patch;
}

SplitSceneObject BuildDriftCrate(float ground) {
  SplitSceneObject crate;
  crate.Name = SampleScenery::DriftCrate;
  crate.Position = {20.5f, ground - 0.2f, 11.5f};
  crate.Components = [](engine::SceneObject& o) {
    o.AddComponent<engine::Renderer>().localBounds = {{0, 0.3f, 0}, {1.2f, 0.6f, 0.8f}};
    auto mere = std::make_shared<engine::Material>("MereWater");
    mere->SetFloat("_WaveLength", 6);
    mere->SetFloat("_WaveSpeed", 0.6f);
    mere->SetFloat("_WaveSteepness", 0.4f);
    mere->SetVector("_WaveA", {1, 0.3f, 0.5f, 1});
    mere->SetVector("_WaveB", {0.2f, 1, 0.3f, 0.6f});
    mere->SetVector("_WaveC", {-0.7f, 0.5f, 0.2f, 0.35f});
    o.AddComponent<SeaBuoyancy>().SeaMaterial = std::move(mere);
  };
  return crate;
}

// A ship on the horizon: a body of its own, so that the lane's end volume notices it arrive.
engine::SceneObject& BuildFarShip(engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& ship = scene.CreateObject(SampleScenery::FarShip, parent);
  ship.AddComponent<engine::Renderer>().localBounds = {{0, 1, 0}, {4, 2, 1.5f}};
  auto& hull = ship.AddComponent<engine::BoxCollider>();
  hull.SetSize({4, 2, 1.5f});
  hull.SetCenter({0, 1, 0});
  ship.AddComponent<engine::Rigidbody>().isKinematic = true;
  ship.AddComponent<FarShip>();
  return ship;
}

// Far out beyond the mere, ships sail a lane eastwards: each one reaching the lane's end is replaced at
// its start. The whole sea turns slowly about the world's centre.
SplitSceneObject BuildFarShips(float ground) {
  SplitSceneObject sea;
  sea.Name = SampleScenery::FarShips;
  sea.Position = {SampleScenery::ShippingLaneStart.x, ground - 0.5f, SampleScenery::ShippingLaneStart.z};
  SplitSceneObject right;
  right.Name = "RightSpawnArea";
  right.Position = {SampleScenery::ShippingLaneLength, 0, 0};
  right.BoxSize = engine::Vector3{4, 2, 6};
  right.IsTrigger = true;
  SplitSceneObject left = right;
  left.Name = "LeftSpawnArea";
  left.Position = {0, 0, 0};
  SplitSceneObject lane;
  lane.Name = SampleScenery::ShippingLane;
  lane.BoxSize = engine::Vector3{2, 4, 6};
  lane.BoxCenter = {SampleScenery::ShippingLaneLength, 1, 0};
  lane.IsTrigger = true;
  lane.Components = [](engine::SceneObject& o) {
    auto& shipping = o.AddComponent<ShippingLane>();
    shipping.Ships = {BuildFarShip};
    shipping.MinSpeed = 1.5f;
    shipping.MaxSpeed = 3;
    shipping.MoveDirection = {1, 0, 0};
    // The lane's first ship sets out from its start with the scene.
    auto* ship = BuildFarShip(o.scene(), &o.transform()).GetComponent<FarShip>();
    ship->MoveDirection = shipping.MoveDirection;
  };
  sea.Children = {right, left, lane};
  sea.Components = [](engine::SceneObject& o) {
    auto& spawner = o.AddComponent<FarShipSpawner>();
    for (engine::SceneObject* child : o.children()) {
      auto* area = child->GetComponent<engine::BoxCollider>();
      if (child->name == "RightSpawnArea") spawner._rightSpawnArea = engine::Ref<engine::BoxCollider>(area);
      if (child->name == "LeftSpawnArea") spawner._leftSpawnArea = engine::Ref<engine::BoxCollider>(area);
    }
  };
  return sea;
}

// The ford's water laps around whoever wades in, at random moments, until someone leaves it.
SplitSceneObject BuildFordWater(float ground) {
  SplitSceneObject water;
  water.Name = SampleScenery::FordWater;
  water.Position = {4.5f, ground + 1, 2.5f};
  water.BoxSize = engine::Vector3{5, 3, 5};
  water.IsTrigger = true;
  water.Components = [](engine::SceneObject& o) {
    auto& emitter = o.AddComponent<SfxEmitter>();
    emitter.AudioEvent = SampleScenery::FordWaterSound;
    emitter._isRepeating = true;
    emitter._minRepeatDelay = 1.5f;
    emitter._maxRepeatDelay = 4;
  };
  return water;
}

// The ferry's beacon by the landing: its glow on the ground pulses and its lamp turns.
SplitSceneObject BuildFerryBeacon(float ground) {
  SplitSceneObject beacon;
  beacon.Name = SampleScenery::FerryBeacon;
  beacon.Position = {8.5f, ground, 1.5f};
  SplitSceneObject lamp;
  lamp.Name = SampleScenery::FerryBeaconLamp;
  lamp.Position = {0, 2.2f, 0};
  lamp.Components = [](engine::SceneObject& o) {
    o.AddComponent<engine::Renderer>().localBounds = {{0, 0, 0}, {0.4f, 0.4f, 0.4f}};
    o.AddComponent<AutoRotation>().m_angleVelocity = SampleScenery::FerryBeaconDegreesPerSecond;
  };
  SplitSceneObject glow;
  glow.Name = SampleScenery::FerryBeaconGlow;
  glow.Position = {0, 2, 0};
  glow.EulerAngles = {90, 0, 0};
  glow.Components = [](engine::SceneObject& o) {
    auto& projector = o.AddComponent<engine::Projector>();
    projector.material = std::make_shared<engine::Material>("FerryBeaconGlow");
    projector.material->SetFloat(MaterialAlpha::AlphaProperty, 1);
    projector.orthographic = true;
    projector.orthographicSize = 1.5f;
    auto& fade = o.AddComponent<MaterialAlpha>();
    fade.Projector = engine::Ref<engine::Projector>(&projector);
    // The glow breathes between full and faint, for as long as the beacon stands.
    auto& pulse = o.AddComponent<engine::TweenAnimation>();
    pulse.autoPlay = true;
    engine::Ref<MaterialAlpha> faded(&fade);
    pulse.build = [faded](engine::TweenAnimation& self) {
      return self.engine()
          .tweens()
          .To([faded] { return faded ? faded->Alpha : 0.f; },
              [faded](float alpha) {
                if (faded) faded->Alpha = alpha;
              },
              SampleScenery::FerryBeaconFaintAlpha, SampleScenery::FerryBeaconPulseSeconds)
          .SetEase(engine::Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo)
          .SetLink(&self.object());
    };
  };
  beacon.Children = {lamp, glow};
  return beacon;
}

}  // namespace

std::vector<SplitSceneObject> SampleScenery::Objects(const std::string& map, float groundHeight, int minX,
                                                     int minZ, int maxX, int maxZ) {
  std::vector<SplitSceneObject> objects;
  if (map != "SaltreedMarsh") return objects;
  if (Inside(0, 0, minX, minZ, maxX, maxZ)) {
    // The marsh's ground under the whole map, and a shelf far out that no camera on the map sees.
    objects.push_back(BuildTerrain(MarshTerrain, {0, groundHeight - 1, 0}, {24, 4, 16}));
    objects.push_back(BuildTerrain(FarShelfTerrain, {6000, groundHeight - 1, 6000}, {24, 4, 16}));
  }
  if (Inside(4, 2, minX, minZ, maxX, maxZ)) {
    // The horizon's ships belong to the ford's cell, so that they sail wherever the player lands.
    objects.push_back(BuildFarShips(groundHeight));
    objects.push_back(BuildFordWater(groundHeight));
  }
  if (Inside(8, 1, minX, minZ, maxX, maxZ)) objects.push_back(BuildFerryBeacon(groundHeight));
  if (Inside(11, 3, minX, minZ, maxX, maxZ)) objects.push_back(BuildFerryHouse(groundHeight));
  if (Inside(20, 11, minX, minZ, maxX, maxZ)) objects.push_back(BuildDriftCrate(groundHeight));
  if (Inside(14, 9, minX, minZ, maxX, maxZ))
    objects.push_back(SampleBakedScenery::BuildReedBank(groundHeight));
  if (Inside(17, 5, minX, minZ, maxX, maxZ))
    objects.push_back(SampleBakedScenery::BuildJettyPosts(groundHeight));
  return objects;
}

engine::VirtualCamera& WorldPresentation::Build(engine::Scene& scene, engine::SceneObject& world,
                                                engine::SceneObject& mainCamera) {
  engine::Engine& e = scene.engine();
  scene.CreateObject("CameraManager", &world).AddComponent<CameraManager>();
  scene.CreateObject("EntityUiParent", &world).AddComponent<EntityUiParent>();

  mainCamera.tag = engine::Camera::kMainCameraTag;
  mainCamera.AddComponent<engine::Camera>();
  mainCamera.AddComponent<engine::CameraBrain>().followEnabledCameras = true;
  // A phone's screen has more pixels than the world needs: it is drawn smaller and scaled up.
  mainCamera.AddComponent<ResolutionRenderer>().Scale = WorldResolutionDivisor;

  // The gameplay camera goes live as soon as it wakes; the close-up waits for a conversation.
  auto makeCamera = [&](const char* name, bool liveOnWake) -> engine::VirtualCamera& {
    engine::SceneObject& o = scene.CreateObject(name, &world);
    o.SetActive(false);
    auto& camera = o.AddComponent<engine::VirtualCamera>();
    o.AddComponent<engine::ThirdPersonFollow>();
    o.AddComponent<VirtualCamera>()._activateOnEnabled = liveOnWake;
    o.SetActive(true);
    return camera;
  };
  engine::VirtualCamera& standard = makeCamera(StandardCamera, true);
  makeCamera(CloseUpCamera, false);
  // The fly-over's clip ends with the event that tells the camera manager it is done.
  engine::VirtualCamera& flyover = makeCamera(FlyoverCamera, false);
  auto& flight = flyover.object().AddComponent<engine::Animator>();
  flight.controllerName = "FordFlyover";
  flight.SetStateLength("Flyover", FlyoverSeconds);
  flight.AddClipEvent("Flyover", 1, {VirtualCamera::AnimationCompletedEvent, 0, 0, ""});
  flight.Play("Flyover");
  flight.SetEnabled(false);
  auto* animated = flyover.object().GetComponent<VirtualCamera>();
  animated->Animated = true;
  animated->Animator = engine::Ref<engine::Animator>(&flight);

  auto pipeline = std::make_shared<CustomPipelineAsset>();
  auto fxaa = std::make_shared<FXAARenderFeature>();
  fxaa->settings.shader = std::make_shared<engine::Shader>("Hidden/VH/FXAA");
  // The player's anti-aliasing setting turns this switch; the volume below only makes the effect available.
  fxaa->Switch = &e.render().Pass(FXAARenderFeature::SwitchName);
  pipeline->AddRendererFeature(fxaa);
  e.render().pipelineAsset = pipeline;
  auto profile = std::make_shared<engine::VolumeProfile>("WorldVolumeProfile");
  profile->Add<FXAA>();
  scene.CreateObject("GlobalVolume", &world).AddComponent<engine::Volume>().profile = profile;
  scene.CreateObject("ShaderWarm", &world).AddComponent<ShaderWarm>();
  return standard;
}

}  // namespace varnhold
