#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/asset_system.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/characters/icharacter_actions_controller.h"

namespace varnhold {

// Where a request routine runs, as a spawn manager would run it.
class PoolHost : public engine::Component {};

// A character actions component that does nothing: what the pools hand out and switch.
class QuietActions : public ICharacterActionsController {
 public:
  engine::Transform* ActiveTransform() const override { return &transform(); }
  TilePosition Position() const override { return {}; }
  std::int32_t MapId() const override { return -1; }
  void Teleport(TilePosition, std::optional<std::int32_t>, std::int32_t, std::int32_t, bool) override {}
  void SetCharacterAction(const CharacterAction&) override {}
  void SetMovePath(const std::vector<TilePosition>&, float) override {}
};

// A fresh engine with a host for request routines, body templates registered in code and the errors
// the run logged.
class PoolFixture : public ::testing::Test {
 protected:
  PoolFixture() : host(e.CreateObject("Host").AddComponent<PoolHost>()) {}

  // A template at the address whose copies carry what decorate adds; made counts the copies.
  void AddTemplate(const std::string& address, std::function<void(engine::SceneObject&)> decorate = {}) {
    e.assets().RegisterPrefab(
        address,
        [this, address, decorate](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& o = scene.CreateObject("Copy", parent);
          if (decorate) decorate(o);
          ++made[address];
          return o;
        });
  }

  engine::RoutineHandle Start(engine::Routine routine) { return host.StartRoutine(std::move(routine)); }
  // Runs frames until the routine has ended (bounded).
  void RunToEnd(engine::Routine routine) {
    auto handle = Start(std::move(routine));
    ASSERT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 200));
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& entry : e.log().Entries()) {
      if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception) {
        out.push_back(entry.message);
      }
    }
    return out;
  }

  mutable engine::Engine e;
  PoolHost& host;
  std::map<std::string, int> made;
};

}  // namespace varnhold
