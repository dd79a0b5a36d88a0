/*
 * Keeps two sets of references per effect type, a queue of idle copies and a list of handed-out
 * ones, and moves copies between them. LoadPool fills the queues, PlayEffect takes a copy and
 * starts it, and LateUpdate polls the lists and queues finished copies again. _outOfPoolCount
 * rises with each copy handed out and falls with each one returned or lost, so LateUpdate can stop
 * at once when nothing is out.
 */
#include "entities/bodies/effects_pool.h"

#include <algorithm>
#include <string>

#include "core/scenes/loading_progress.h"
#include "entities/bodies/pool_instances.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {
std::string TypeText(EffectsPool::EffectType type) { return std::to_string(static_cast<std::int32_t>(type)); }
}  // namespace

void EffectsPool::Awake() {
  SceneSingleton::Awake();
  if (Instance() != this) return;
  LoadingProgress::Register(
      LoadingProgress::EffectsPool, *this, [this] { return Progress; }, [this] { Progress = 0; });
}

void EffectsPool::OnDestroy() { LoadingProgress::Unregister(LoadingProgress::EffectsPool, *this); }

engine::Routine EffectsPool::LoadPool() {
  engine::Ref<engine::Component> self(this);
  Progress = 0;
  _pool.clear();
  _outOfPool.clear();
  _spawnPosition = PoolInstances::SpawnPosition;
  _spawned = 0;
  const auto count = EffectData.size();
  for (std::size_t i = 0; i < count; ++i) {
    const varnhold::EffectData& data = EffectData[i];
    auto& queue = _pool[data.EffectType] = {};
    _outOfPool[data.EffectType] = {};
    for (std::int32_t n = 0; n < data.SpawnAmount; ++n) {
      engine::ParticleSystem* copy = MakeCopy(data);
      // Every further copy of this effect would fail the same way, so one logged error is enough
      // and the load goes on with the next effect.
      if (!copy) break;
      queue.emplace_back(copy);
      ++_spawned;
    }
    // Spreads the copies over frames: a pause whenever the running count is a multiple of 20.
    if (_spawned % 20 == 0) {
      // The test runs once per effect: amounts of 15, 5 and 8 give counts of 15, 20 and 28, so the
      // load pauses once, after the second.
      co_yield engine::NextFrame{};
      // The pool may have been destroyed during the pause, so the routine ends before it touches a
      // member again.
      if (!self) co_return;
    }
    // Progress counts effects, not copies: with four effects it stands at 0.5 after the second,
    // whatever their amounts.
    Progress = static_cast<float>(i + 1) / static_cast<float>(count);
  }
  Progress = 1;
  PoolInitialized = true;
}

void EffectsPool::PlayEffect(engine::Vector3 position, EffectType type) {
  engine::ParticleSystem* copy = TakeFromPool(type);
  if (!copy) return;
  copy->transform().SetPosition(position);
  copy->Play(true);
}

// Idle copies leave from the front of the queue. A caller must start the copy before the next
// LateUpdate, which takes back a handed-out copy that is not playing.
engine::ParticleSystem* EffectsPool::TakeFromPool(EffectType type) {
  const varnhold::EffectData* data = Configured(type);
  if (!data) {
    Logger::Instance().LogError("No effect is configured for effect type " + TypeText(type));
    return nullptr;
  }
  engine::ParticleSystem* copy = nullptr;
  if (auto it = _pool.find(type); it != _pool.end()) {
    while (!copy && !it->second.empty()) {
      copy = it->second.front().get();  // a copy destroyed behind the pool's back is skipped
      it->second.pop_front();
    }
  }
  if (!copy) {
    copy = MakeCopy(*data);
    if (!copy) return nullptr;
    copy->transform().SetRotation({});
  }
  _outOfPool[type].emplace_back(copy);
  ++_outOfPoolCount;
  return copy;
}

void EffectsPool::ReturnToPool(engine::ParticleSystem* copy, EffectType type) {
  if (auto it = _outOfPool.find(type); it != _outOfPool.end()) {
    auto& list = it->second;
    auto found =
        std::find_if(list.begin(), list.end(), [copy](const auto& ref) { return ref.RawPointer() == copy; });
    if (found != list.end()) list.erase(found);
  }
  _pool[type].emplace_back(copy);
  --_outOfPoolCount;
}

void EffectsPool::LateUpdate() {
  if (_outOfPoolCount <= 0) return;
  std::vector<EffectType> types;
  for (const auto& [type, list] : _outOfPool) types.push_back(type);
  for (EffectType type : types) {
    // Walks a copy of the list, because ReturnToPool and the erase below remove entries from the
    // original.
    auto copies = _outOfPool[type];
    for (const auto& ref : copies) {
      engine::ParticleSystem* copy = ref.get();
      if (!copy) {
        // Gone with its scene object: it can never play again, so it leaves the count.
        auto& list = _outOfPool[type];
        list.erase(std::find(list.begin(), list.end(), ref));
        --_outOfPoolCount;
        continue;
      }
      if (!copy->isPlaying()) ReturnToPool(copy, type);
    }
  }
}

// Also counts queued references whose copy has been destroyed, until TakeFromPool reaches and
// drops them.
std::size_t EffectsPool::IdleCount(EffectType type) const {
  auto it = _pool.find(type);
  return it == _pool.end() ? 0 : it->second.size();
}

std::size_t EffectsPool::HandedOutCount(EffectType type) const {
  auto it = _outOfPool.find(type);
  return it == _outOfPool.end() ? 0 : it->second.size();
}

const varnhold::EffectData* EffectsPool::Configured(EffectType type) const {
  for (const auto& data : EffectData) {
    if (data.EffectType == type) return &data;
  }
  return nullptr;
}

engine::ParticleSystem* EffectsPool::MakeCopy(const varnhold::EffectData& data) {
  if (!data.EffectTemplate) {
    Logger::Instance().LogError("The effect of effect type " + TypeText(data.EffectType) +
                                " has no template");
    return nullptr;
  }
  engine::SceneObject& copy = PoolInstances::Instantiate(*data.EffectTemplate, *this);
  auto* system = copy.GetComponent<engine::ParticleSystem>();
  if (!system) {
    Logger::Instance().LogError("The effect template '" + data.EffectTemplate->name +
                                "' has no particle system");
    // Callers only get the null system, so nobody else could clean up the new object.
    engine::Destroy(&copy);
  }
  return system;
}

}  // namespace varnhold
