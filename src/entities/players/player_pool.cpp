/*
 * Keeps idle player bodies in a queue and handed-out ones in a list, with the reset data of each
 * body in a map under its object's instance id. LoadPool fetches the template and fills the queue
 * over several frames. TakeFromPool takes from the front, or makes a body when none is left, and
 * ReturnToPool resets a body and puts it at the back. An entry in that map is what marks a body as
 * the pool's own.
 */
#include "entities/players/player_pool.h"

#include <algorithm>
#include <string>

#include "core/assets/pool_unloaders.h"
#include "core/definitions/character_data_manager.h"
#include "core/scenes/loading_progress.h"
#include "engine/anim/animator.h"
#include "shared/util/logger.h"

namespace varnhold {

PlayerBodyData::PlayerBodyData(engine::SceneObject& body) : _body(body) {
  _playerSlots = body.GetComponentInChildren<IPooledPlayerSlots>(true);
  // The interface pointer can't tell whether its component still lives, so the same object is also
  // held as a component handle, which Disable tests before it uses the pointer.
  _playerSlotsComponent = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(_playerSlots));
  if (_playerSlots) _playerSlots->ClearOverrides();
  if (auto* animator = body.GetComponent<engine::Animator>()) {
    animator->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
  }
}

void PlayerBodyData::Disable() {
  if (_playerSlots && _playerSlotsComponent) _playerSlots->ClearOverrides();
  if (engine::SceneObject* body = _body.get()) {
    body->transform().SetPosition(SpawnPosition);
    body->SetActive(false);
  }
}

void PlayerPool::Awake() {
  SceneSingleton::Awake();
  // A second pool stops here, so it never registers a progress or an unloader of its own.
  if (Instance() != this) return;
  PoolInitialized = false;
  LoadingProgress::Register(
      LoadingProgress::PlayerPool, *this, [this] { return Progress; }, [this] { Progress = 0; });
  PoolUnloaders::Register(PoolUnloaders::PlayerPool, *this, [this] { Unload(); });
}

void PlayerPool::OnDestroy() {
  LoadingProgress::Unregister(LoadingProgress::PlayerPool, *this);
  PoolUnloaders::Unregister(PoolUnloaders::PlayerPool, *this);
  Unload();
  if (_template) _template->Release();
  _template.reset();
}

engine::Routine PlayerPool::LoadPool() {
  // The pool may be destroyed while the routine is suspended, so this handle is tested after each
  // yield before a member is touched.
  engine::Ref<engine::Component> self(this);
  Progress = 0;
  if (PoolInitialized) {
    // A copy is walked because ReturnToPool erases from _outOfPool.
    auto handedOut = _outOfPool;
    for (const auto& body : handedOut) {
      if (body) ReturnToPool(body.get());
    }
    Progress = 1;
    co_return;
  }
  _pool.clear();
  _outOfPool.clear();
  _bodyData.clear();
  if (!_template) {
    CharacterCreationData* data = CharacterCreationData::Instance();
    if (!data || data->PlayerTemplate.empty()) {
      Logger::Instance().LogError("The player pool has no player template");
    } else {
      TemplateHandle handle = PoolInstances::LoadTemplate(data->PlayerTemplate);
      auto done = handle->WaitForDone();
      co_yield done;
      if (!self) {
        handle->Release();
        co_return;
      }
      if (PoolInstances::TemplateOf(handle)) {
        _template = handle;
      } else {
        handle->Release();
      }
    }
  }
  // Two bodies a frame, so the loading screen keeps moving.
  for (std::int32_t i = 0; i < PoolAmount; ++i) {
    ICharacterActionsController* body = MakeBody();
    if (!body) break;
    _pool.emplace_back(body);
    // With 10 bodies the yields come after i = 0, 2, 4, 6 and 8, with Progress at 0, 0.2, 0.4, 0.6
    // and 0.8; the 1 is set after the loop.
    if (i % 2 == 0) {
      Progress = static_cast<float>(i) / static_cast<float>(PoolAmount);
      co_yield engine::NextFrame{};
      if (!self) co_return;
    }
  }
  PoolInitialized = true;
  Progress = 1;
}

ICharacterActionsController* PlayerPool::TakeFromPool() {
  ICharacterActionsController* body = nullptr;
  while (!body && !_pool.empty()) {
    body = _pool.front().get();  // a body destroyed elsewhere is skipped
    _pool.pop_front();
  }
  if (!body) body = MakeBody();
  if (!body) return nullptr;
  _outOfPool.emplace_back(body);
  return body;
}

void PlayerPool::ReturnToPool(ICharacterActionsController* body) {
  if (!body || body->IsDestroyed()) return;
  auto data = _bodyData.find(body->object().InstanceId());
  if (data == _bodyData.end()) return;
  data->second->Disable();
  auto it = std::find_if(_outOfPool.rbegin(), _outOfPool.rend(),
                         [body](const auto& b) { return b.RawPointer() == body; });
  // base() of a reverse iterator points one element past it, so the iterator is advanced first:
  // for the middle of three entries, it.base() is index 2 and std::next(it).base() is index 1, the
  // entry to erase.
  if (it != _outOfPool.rend()) _outOfPool.erase(std::next(it).base());
  _pool.emplace_back(body);
}

void PlayerPool::Unload() {
  auto idle = std::move(_pool);
  // A moved-from container has no promised content, so it is cleared. Destroying from the local
  // list keeps the walk intact if a call changes the member.
  _pool.clear();
  for (const auto& body : idle) {
    if (body) DestroyPooled(body.get());
  }
  auto handedOut = std::move(_outOfPool);
  _outOfPool.clear();
  for (const auto& body : handedOut) {
    if (body) DestroyPooled(body.get());
  }
}

void PlayerPool::DestroyPooled(ICharacterActionsController* body) {
  if (!body || body->IsDestroyed()) return;
  engine::SceneObject& object = body->object();
  if (auto it = _bodyData.find(object.InstanceId()); it != _bodyData.end()) {
    std::unique_ptr<PlayerBodyData> data = std::move(it->second);
    _bodyData.erase(it);
    data->Disable();
  }
  engine::Destroy(&object);
}

bool PlayerPool::HasBodyData(const ICharacterActionsController* body) const {
  return body && !body->IsDestroyed() && _bodyData.contains(body->object().InstanceId());
}

// The new body is in neither list yet; the caller puts it in _pool or _outOfPool. Only a copy with
// character actions gets body data, and Disable then leaves it in the same state as a returned
// one.
ICharacterActionsController* PlayerPool::MakeBody() {
  engine::PrefabAsset* prefab = PoolInstances::TemplateOf(_template);
  if (!prefab) {
    Logger::Instance().LogError("No player body can be made: the player template is not loaded");
    return nullptr;
  }
  engine::SceneObject& copy = PoolInstances::Instantiate(*prefab, *this);
  copy.transform().SetRotation({});
  auto* body = copy.GetComponent<ICharacterActionsController>();
  if (!body) {
    Logger::Instance().LogError("The player template '" + prefab->name + "' has no character actions");
    engine::Destroy(&copy);
    return nullptr;
  }
  auto& data = _bodyData[copy.InstanceId()] = std::make_unique<PlayerBodyData>(copy);
  data->Disable();
  return body;
}

}  // namespace varnhold
