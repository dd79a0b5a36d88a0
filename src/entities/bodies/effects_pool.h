#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/asset_system.h"
#include "engine/fx/particle_system.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace varnhold {

struct EffectData;

// Ready-made copies of the particle bursts played at a character's position (level-up, quest completed).
// The initial load makes the configured copies; each play hands one out, and the pool takes every copy
// back by itself once its particles have ended. Main thread only.
class EffectsPool : public SceneSingleton<EffectsPool> {
 public:
  enum class EffectType : std::int32_t { LevelUp = 0, QuestCompleted = 10 };

  static constexpr float PROGRESS_WEIGHT = 0.05f;

  float Progress = 0;
  // Configured in the scene; each type at most once.
  std::vector<varnhold::EffectData> EffectData;
  bool PoolInitialized = false;

  void Awake() override;
  void OnDestroy() override;
  // Takes back the copies that have stopped playing, after every update of the frame.
  void LateUpdate() override;

  engine::Routine LoadPool();
  // Plays one copy at the position; an unconfigured type is logged and plays nothing.
  void PlayEffect(engine::Vector3 position, EffectType type);
  // A copy of the type's effect, made when none is idle; none (logged) for an unconfigured type.
  engine::ParticleSystem* TakeFromPool(EffectType type);
  void ReturnToPool(engine::ParticleSystem* copy, EffectType type);

  // Inspection.
  std::size_t IdleCount(EffectType type) const;
  std::size_t HandedOutCount(EffectType type) const;
  std::int32_t OutOfPoolCount() const { return _outOfPoolCount; }

 private:
  const varnhold::EffectData* Configured(EffectType type) const;
  engine::ParticleSystem* MakeCopy(const varnhold::EffectData& data);

  std::map<EffectType, std::deque<engine::Ref<engine::ParticleSystem>>> _pool;
  std::map<EffectType, std::vector<engine::Ref<engine::ParticleSystem>>> _outOfPool;
  engine::Vector3 _spawnPosition{0, -200, 0};
  std::int32_t _spawned = 0;
  std::int32_t _outOfPoolCount = 0;
};

// One configured effect: its template (a particle system at its root), its type and how many copies the
// load makes.
struct EffectData {
  std::shared_ptr<engine::PrefabAsset> EffectTemplate;
  EffectsPool::EffectType EffectType = EffectsPool::EffectType::LevelUp;
  std::int32_t SpawnAmount = 1;
};

}  // namespace varnhold
