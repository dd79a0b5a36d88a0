#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/bodies/pool_instances.h"
#include "entities/characters/icharacter_actions_controller.h"

namespace varnhold {

// The parts of a player body that the pool resets while the body sleeps.
class PlayerBodyData {
 public:
  static constexpr engine::Vector3 SpawnPosition{0, -200, 0};

  explicit PlayerBodyData(engine::SceneObject& body);

  // Drops the equipment's parts, parks the body below the world and switches it off. There is no
  // enable step: the player manager activates the body where it places it.
  void Disable();

 private:
  engine::Ref<engine::SceneObject> _body;
  IPooledPlayerSlots* _playerSlots = nullptr;
  engine::Ref<engine::Component> _playerSlotsComponent;
};

// The bodies of every player in view, the local one included. All come from the one player template, so
// there is one queue. The first LoadPool makes PoolAmount bodies over several frames; a request never
// waits: an empty queue means a new body at once. Main thread only.
class PlayerPool : public SceneSingleton<PlayerPool> {
 public:
  static constexpr float PROGRESS_WEIGHT = 0.05f;
  static constexpr engine::Vector3 SpawnPosition{0, -200, 0};

  float Progress = 0;
  std::int32_t PoolAmount = 10;
  bool PoolInitialized = false;

  void Awake() override;
  void OnDestroy() override;

  engine::Routine LoadPool();
  // A body, inactive and parked at SpawnPosition; null (logged) when the player template is missing.
  ICharacterActionsController* TakeFromPool();
  // A body the pool did not make is ignored and stays where it is.
  void ReturnToPool(ICharacterActionsController* body);
  void Unload();
  void DestroyPooled(ICharacterActionsController* body);

  // Inspection.
  std::size_t IdleCount() const { return _pool.size(); }
  std::size_t HandedOutCount() const { return _outOfPool.size(); }
  bool HasBodyData(const ICharacterActionsController* body) const;

 private:
  ICharacterActionsController* MakeBody();

  std::deque<engine::Ref<ICharacterActionsController>> _pool;
  std::vector<engine::Ref<ICharacterActionsController>> _outOfPool;
  std::unordered_map<std::int32_t, std::unique_ptr<PlayerBodyData>> _bodyData;
  TemplateHandle _template;
};

}  // namespace varnhold
