#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene_object.h"
#include "shared/characters/character_data.h"

namespace engine {
class Engine;
}

namespace varnhold {

class CharacterAnimationController;
class MountController;
class PlayerEntity;
class SimpleRider;

// The developer scene's stand-in for a spawned local player: the body placed in the scene becomes the
// local player's, and every frame its animation (and its mount's) walks on the spot at MoveSpeed.
class FakeTestScene : public engine::Component {
 public:
  engine::SceneObject* Player = nullptr;
  GenderType Gender = GenderType::Male;
  float MoveSpeed = 0;

  void Start() override;
  void Update() override;
  PlayerEntity* Entity() const { return _playerEntity; }

 private:
  // The placed body's, and the local player made for it: both live as long as the scene.
  CharacterAnimationController* _animationController = nullptr;
  PlayerEntity* _playerEntity = nullptr;
  SimpleRider* _simpleRider = nullptr;
};

// The developer scene's riding switch: the local player gets on the placed mount and off again, one
// sequence at a time.
class PlayerMountTest : public engine::Component {
 public:
  // The mount placed in the same scene.
  varnhold::MountController* MountController = nullptr;
  bool InstantMount = false;
  bool InstantDismount = false;

  void Start() override;
  // Nothing while a sequence runs.
  void ToggleMount();
  bool Mounted() const { return _mounted; }
  bool Busy() const { return _busy; }

 private:
  bool _mounted = false;
  bool _busy = false;
};

// The sample pack's riding test scene: a player body, a mount body and the two components above.
struct RidingTestScene {
  static constexpr const char* Name = "RidingTest";
  static void Register(engine::Engine& engine);
};

}  // namespace varnhold
