/*
 * Fits the shared object pool to mounts and pets: item definitions supply the templates and keys,
 * and the hooks switch a model's animator off when it enters the pool and on when it is taken.
 * Both pools also report their progress to the loading bar.
 */
#include "entities/bodies/item_model_pools.h"

#include <algorithm>
#include <iterator>

#include "core/definitions/item_definition_manager.h"
#include "core/scenes/loading_progress.h"
#include "engine/anim/animator.h"

namespace varnhold {

namespace {
// Looks only on the component's own object; a null component or an object without an animator is
// left alone.
void SetAnimatorEnabled(engine::Component* component, bool enabled) {
  if (!component) return;
  if (auto* animator = component->object().GetComponent<engine::Animator>()) animator->SetEnabled(enabled);
}
}  // namespace

std::vector<std::pair<std::string, std::vector<std::int32_t>>> ItemTemplatesOfCategory(ItemTypes category) {
  std::vector<std::pair<std::string, std::vector<std::int32_t>>> groups;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (!items) return groups;
  const auto* list = items->GetItemsForCategory(category);
  if (!list) return groups;
  for (const auto& item : *list) {
    if (!item || item->TemplatePath.empty()) continue;
    // Groups keep the order in which paths first appear: items 5, 7 and 9 with paths a, b and a
    // give a with 5 and 9, then b with 7.
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& g) { return g.first == item->TemplatePath; });
    if (it == groups.end()) {
      groups.push_back({item->TemplatePath, {}});
      // push_back may move the vector's storage, so the iterator is taken afresh.
      it = std::prev(groups.end());
    }
    it->second.push_back(item->ServerId());
  }
  return groups;
}

// An unknown item id gives an empty path too.
std::string ItemTemplatePath(std::int32_t itemId) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (!items) return {};
  auto item = items->GetItem(itemId);
  return item ? item->TemplatePath : std::string();
}

void MountPool::OnAddToPool(IPooledMount* value) {
  SetAnimatorEnabled(PoolInstances::AsComponent(value), false);
}

void MountPool::OnTakeFromPool(IPooledMount* value, const std::int32_t& key) {
  // One model can serve several item ids that share a template, so the id is set on each take.
  value->SetMountId(key);
  SetAnimatorEnabled(PoolInstances::AsComponent(value), true);
}

void MountPool::Awake() {
  ObjectPool::Awake();
  if (Instance() == this) LoadingProgress::Register(LoadingProgress::MountPool, *this, Progress);
}

void PetPool::Awake() {
  ObjectPool::Awake();
  if (Instance() != this) return;
  LoadingProgress::Register(
      LoadingProgress::PetPool, *this, [this] { return Progress; }, [this] { Progress = 0; });
}

void PetPool::OnDestroy() {
  LoadingProgress::Unregister(LoadingProgress::PetPool, *this);
  ObjectPool::OnDestroy();
}

PetPool::TemplateKeys PetPool::GetTemplatesToPool() { return ItemTemplatesOfCategory(ItemTypes::PetItem); }

void PetPool::OnAddToPool(IPooledPet* value) { SetAnimatorEnabled(PoolInstances::AsComponent(value), false); }

void PetPool::OnTakeFromPool(IPooledPet* value, const std::int32_t& key) {
  value->SetPetId(key);
  SetAnimatorEnabled(PoolInstances::AsComponent(value), true);
}

}  // namespace varnhold
