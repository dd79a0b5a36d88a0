#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/scenes/scene_manager.h"
#include "core/services/ianalytics.h"
#include "core/services/iplayer_manager.h"
#include "engine/anim/animator.h"
#include "engine/box_collider.h"
#include "engine/render/camera.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/character_entity.h"
#include "entities/characters/character_services.h"
#include "entities/entity_fixture.h"
#include "protocol/client/map_file_codec.h"
#include "shared/time/clock.h"
#include "world/grid_system_runtime.h"
#include "world/icamera_orbit.h"
#include "world/memory_grid_assets.h"

namespace varnhold {

// A character of no particular kind.
class TestCharacter : public CharacterEntity {
 public:
  explicit TestCharacter(const Guid& id = Guid::NewGuid()) : CharacterEntity(id, typeid(TestCharacter)) {}
};

// A name for a character, as its name controller gives it.
class TestNameController : public Controller, public INamedController {
 public:
  explicit TestNameController(std::string name) : name(std::move(name)) {}
  void Activate() override {}
  void Deactivate() override {}
  std::optional<std::string> Name() const override { return name; }
  std::string name;
};

// Changes state at once and never runs the callbacks it is given, so nothing that waits for one
// will go on. The calls list keeps the order of requests.
class FakeDissolve : public engine::Component, public IDissolve {
 public:
  void DissolveMesh(Callback, std::optional<engine::Color> color, float delay) override {
    calls.push_back("out");
    lastColor = color;
    lastDelay = delay;
    dissolved = true;
  }
  void ReMaterialize(Callback, std::optional<engine::Color>, float) override {
    calls.push_back("in");
    dissolved = false;
  }
  void Hide() override {
    calls.push_back("hide");
    dissolved = true;
    // Thrown after the call is recorded and the state changed, so a test can still see that Hide
    // was reached.
    if (failHide) throw std::runtime_error("hide failed");
  }
  void Show() override {
    calls.push_back("show");
    dissolved = false;
  }
  bool IsDissolved() const override { return dissolved; }
  void ResetSetup() override {
    calls.push_back("reset");
    dissolved = true;
  }

  std::vector<std::string> calls;
  std::optional<engine::Color> lastColor;
  // Stays -1 until DissolveMesh is called; ReMaterialize does not touch it.
  float lastDelay = -1;
  bool dissolved = false;
  bool failHide = false;
};

// Registers itself in the engine slot of its interface while it lives.
template <class I>
class Registered : public engine::Component, public I {
 public:
  // Takes the slot even if another component holds it; the latest one to wake wins.
  void Awake() override { engine().singletons().Set(typeid(I), engine::Ref<engine::Component>(this)); }
  void OnDestroy() override {
    // Clears the slot only while it still points here, so destroying an older component does not
    // remove a newer one that took its place.
    if (engine().singletons().Get(typeid(I)).get() == this) engine().singletons().Set(typeid(I), {});
  }
};

class FakeDirectory : public Registered<IEntityDirectory> {
 public:
  INetworkEntity* GetPlayerData(const Guid& id) const override { return Find(players, id); }
  INetworkEntity* GetNpc(const Guid& id) const override { return Find(npcs, id); }
  INetworkEntity* GetEntity(const Guid& id) const override { return Find(statics, id); }

  // The pointers are not owned. A test adds its entities and has to keep them alive for as long as
  // they can be looked up.
  std::map<Guid, INetworkEntity*> players, npcs, statics;

 private:
  // An unknown id gives null, and the three tables are never searched for one another.
  static INetworkEntity* Find(const std::map<Guid, INetworkEntity*>& table, const Guid& id) {
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
  }
};

// The test world's player manager: it answers with the local player the test sets and nothing else.
class WorldPlayerManager : public Registered<IPlayerManager> {
 public:
  // Subscribers are dropped, so setting local later notifies nobody; it only changes what
  // LocalPlayerEntity() returns.
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&,
                                                 const LocalPlayerCallback&) override {}
  INetworkEntity* LocalPlayerEntity() const override { return local; }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }
  INetworkEntity* local = nullptr;
};

class FakeMapLoader : public Registered<ILocalPlayerMapLoader> {
 public:
  struct Call {
    engine::Vector3 position;
    std::int32_t mapId, configId;
    bool fadeIn;
  };
  // The call is recorded before the one-frame wait, while onLoading and the loaded count come
  // after it, so a test can tell a load under way from a finished one. onLoading is taken by value
  // because it must outlive the wait.
  engine::Routine LoadMap(engine::Vector3 position, std::int32_t mapId, std::int32_t configId, bool fadeIn,
                          std::function<void()> onLoading) override {
    calls.push_back({position, mapId, configId, fadeIn});
    co_yield engine::NextFrame{};
    if (onLoading) onLoading();
    ++loaded;
  }
  std::vector<Call> calls;
  int loaded = 0;
};

class FakeAnalytics : public Registered<IAnalytics> {
 public:
  // Flattens an event to one line in the order of its parameters: name "Travel" with map = 3
  // becomes "Travel:map=3".
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override {
    std::string line = name;
    for (const auto& [key, value] : parameters) line += ":" + key + "=" + value;
    events.push_back(line);
  }
  std::vector<std::string> events;
};

class FakeSelection : public Registered<ITargetSelection> {
 public:
  void RemoveSpecificTarget(engine::SceneObject* target) override { removed.push_back(target); }
  std::vector<engine::SceneObject*> removed;
};

class FakeOrbit : public engine::Component, public ICameraOrbit {
 public:
  void SetTarget(engine::Transform*) override {}
  void SetOffsetTargetRotation(bool offset) override { calls.push_back(offset); }
  void AddCameraRotation(float) override {}
  void SetAddHeightOnZoom(float) override {}
  std::vector<bool> calls;
};

// A small world for characters: map 0 (64 by 64 walkable tiles but a short wall, a safe zone in x 20 to 29)
// with flat ground at height 10, map 3 configured with the offset (-200, 40), the buses, the services around
// the character actions, a main camera with an orbit, a sound manager with the character sounds, and a manual
// UTC clock that drives the movement step.
class CharacterWorld : public EntityFixture {
 public:
  static constexpr float kGroundHeight = 10;
  static constexpr int kSize = 64;
  // A wall of tiles that are not walkable, in the far corner of map 0: x 56, z from 48 on.
  static constexpr int kWallX = 56;
  static constexpr int kWallFromZ = 48;

  CharacterWorld() : scoped(clock) {
    auto assets = std::make_shared<MemoryGridAssets>();
    assets->config->MapConfigAssets = {Config(0, "World", 0, 0), Config(1, "Marsh", 0, 0),
                                       Config(2, "Caves", 0, 0), Config(3, "Isle", -200, 40)};
    // Tiles are stored row by row, index z * 64 + x, so tile (20, 1) is entry 84. Every tile
    // starts walkable.
    std::vector<std::uint8_t> tiles(kSize * kSize, 128);
    for (int z = 0; z < kSize; ++z) {
      // Keeps the walkable value of the other tiles and adds the safe zone to it.
      for (int x = 20; x < 30; ++x) tiles[static_cast<std::size_t>(z * kSize + x)] = 8 | 128;
    }
    for (int z = kWallFromZ; z < kSize; ++z) tiles[static_cast<std::size_t>(z * kSize + kWallX)] = 0;
    assets->AddGrid("World", kSize, std::move(tiles));

    auto& gridObject = e.CreateObject("Grid");
    grid = &gridObject.AddComponent<GridSystemRuntime>();
    // The source and the layers are set before Load, which reads from that source.
    grid->SetAssetSource(assets);
    grid->WalkableLayers = 1 << 8;
    grid->RoofLayer = 1 << 9;
    Run(grid->Load());
    Run(grid->LoadBundle(0, true));

    auto& ground = e.CreateObject("Ground");
    // Has to match the bit in WalkableLayers above, or the ground would not count as walkable.
    ground.layer = 8;
    ground.transform().SetPosition({32, kGroundHeight - 0.55f, 32});  // the cast box stops 0.05 above
    // The box is one unit high around y 9.45, so its top is at 9.95. It covers -168 to 232 on both
    // axes, well past the edges of map 0.
    ground.AddComponent<engine::BoxCollider>().SetSize({400, 1, 400});

    auto& services = e.CreateObject("Services");
    directory = &services.AddComponent<FakeDirectory>();
    players = &services.AddComponent<WorldPlayerManager>();
    loader = &services.AddComponent<FakeMapLoader>();
    analytics = &services.AddComponent<FakeAnalytics>();
    selection = &services.AddComponent<FakeSelection>();
    scenes = &services.AddComponent<SceneManager>();

    auto& camera = e.CreateObject("Main Camera");
    camera.tag = engine::Camera::kMainCameraTag;
    camera.AddComponent<engine::Camera>();
    orbit = &camera.AddComponent<FakeOrbit>();
    // Gives the components just added one frame before the test body begins.
    e.Frame();
  }

  // Owns the entity only; the other pointers lead to parts of the scene. dissolve is null when the
  // character was made without one.
  struct Character {
    std::unique_ptr<TestCharacter> entity;
    engine::SceneObject* body = nullptr;
    CharacterActionsController* actions = nullptr;
    CharacterAnimationController* animation = nullptr;
    engine::Animator* animator = nullptr;
    FakeDissolve* dissolve = nullptr;
    engine::BoxCollider* collider = nullptr;
  };

  // A character body standing on tile (x, z) of map 0, linked to a new activated entity.
  // addParts puts further parts on the body before its actions component is made.
  Character MakeCharacter(int x = 5, int z = 5, bool withDissolve = true,
                          const std::function<void(engine::SceneObject&)>& addParts = {}) {
    Character c;
    c.body = &MakeBody("Character");
    c.animator = &c.body->AddComponent<engine::Animator>();
    c.animation = &c.body->AddComponent<CharacterAnimationController>();
    c.collider = &c.body->AddComponent<engine::BoxCollider>();
    if (withDissolve) c.dissolve = &c.body->AddComponent<FakeDissolve>();
    if (addParts) addParts(*c.body);
    // Added after the other parts, so they are already on the body when this component comes to
    // life.
    c.actions = &c.body->AddComponent<CharacterActionsController>();
    // Held on the heap, so its address stays the same when the Character is returned or moved.
    // Tests hand that address out as a target.
    c.entity = std::make_unique<TestCharacter>();
    c.entity->SetBody(c.body);
    c.entity->CharacterActionsController = c.actions;
    c.animation->Reset();
    // Body, actions and map position are all in place before Activate below.
    c.actions->SetMapPosition({static_cast<float>(x), kGroundHeight, static_cast<float>(z)}, 0);
    c.entity->Activate();
    return c;
  }

  // One frame of 1/fps second, on the engine clock and on the wall clock the movement step reads.
  void Step(int frames = 1, int fps = 60) {
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the frame, so the movement step inside that frame already sees the
      // new time.
      clock.Advance(TimeSpan::FromTicks(TimeSpan::TicksPerSecond / fps));
      e.Frame();
    }
  }

  ManualClock clock;
  // Declared after clock, and so constructed after it and destroyed before it: the clock exists
  // for as long as it is installed.
  ScopedClock scoped;
  GridSystemRuntime* grid = nullptr;
  FakeDirectory* directory = nullptr;
  WorldPlayerManager* players = nullptr;
  FakeMapLoader* loader = nullptr;
  FakeAnalytics* analytics = nullptr;
  FakeSelection* selection = nullptr;
  SceneManager* scenes = nullptr;
  FakeOrbit* orbit = nullptr;

 private:
  static MapConfigAsset Config(std::int32_t mapId, const std::string& name, std::int32_t minX,
                               std::int32_t minZ) {
    return MemoryGridAssets::MapConfig(mapId, name, minX, minZ, kSize);
  }
  // Runs the routine on the grid component, which must exist by then, and steps frames until it
  // ends. The limit of 100 frames keeps a load that never finishes from hanging the tests.
  void Run(engine::Routine routine) {
    auto handle = grid->StartRoutine(std::move(routine));
    for (int i = 0; i < 100 && handle.IsRunning(); ++i) e.Frame();
  }
};

}  // namespace varnhold
