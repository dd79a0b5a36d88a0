#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/audio/sound_manager.h"
#include "core/services/inetwork_entity.h"
#include "core/services/network_entity_component.h"
#include "engine/asset_system.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "support/stub_network_entity.h"

namespace varnhold {

// A character as the scenery sees it: a body linked to an entity that says it is one.
class StubCharacter : public StubNetworkEntity {
 public:
  explicit StubCharacter(bool character) : StubNetworkEntity(Guid::NewGuid()), _character(character) {}
  bool IsCharacter() const override { return _character; }

 private:
  bool _character;
};

// An engine at 50 frames a second with the world's layers and a loaded sound manager that knows the
// scenery's audio events.
struct SceneryFixture {
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.frameSeconds = 0.02f;
    return options;
  }
  engine::Engine e{Options()};
  SoundManager* sound = nullptr;
  std::vector<std::unique_ptr<StubCharacter>> entities;

  SceneryFixture() {
    e.render().AddLayer("LocalPlayer", 9);
    e.render().AddLayer("RemotePlayer", 10);
    e.render().AddLayer("WorldObject", 11);
    e.render().AddLayer("Roof", 12);
    e.assets().RegisterAsset(SoundManager::AudioDataConfigAssetPath, [] {
      auto c = std::make_shared<AudioDataConfig>();
      c->SoundGroups = {"DoorOpen", "DoorClose", "Gulls"};
      c->AudioEvents = {"sfx_door_open", "sfx_door_close", "sfx_gulls"};
      c->AudioConfigAssets = {{"sfx_door_open", "DoorOpen"}, {"sfx_door_close", "DoorClose"}, {"sfx_gulls", "Gulls"}};
      return c;
    });
    SoundManager::RegisterSoundGroupTemplate(e.assets(), "Sounds/World",
                                             {{"DoorOpen", 1.f}, {"DoorClose", 1.f}, {"Gulls", 1.f}});
    sound = &e.CreateObject("Sound").AddComponent<SoundManager>();
    sound->DynamicSoundGroups = {{"Sounds/World"}};
    auto& host = e.CreateObject("Loader").AddComponent<engine::Component>();
    auto h = host.StartRoutine(sound->Load());
    e.RunUntil([&] { return !h.IsRunning(); }, 30);
  }

  std::vector<std::string> Played() {
    std::vector<std::string> groups;
    for (const auto& p : e.audio().plays()) groups.push_back(p.group);
    return groups;
  }

  // A body with a collider on a layer, linked to an entity when given one.
  engine::SceneObject& Body(const std::string& name, int layer, engine::Vector3 at, StubCharacter* entity) {
    engine::SceneObject& o = e.CreateObject(name);
    o.layer = layer;
    o.transform().SetPosition(at);
    o.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    o.AddComponent<engine::Rigidbody>();
    auto& link = o.AddComponent<NetworkEntityComponent>();
    if (entity) link.SetNetworkEntity(entity);
    return o;
  }
  StubCharacter* Entity(bool character) {
    entities.push_back(std::make_unique<StubCharacter>(character));
    return entities.back().get();
  }
};

}  // namespace varnhold
