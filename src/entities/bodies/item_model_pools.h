#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "entities/bodies/object_pool.h"
#include "entities/bodies/pool_body_parts.h"
#include "shared/items/item_types.h"

namespace varnhold {

// The item definitions of a category grouped by template path, each path with the server ids of its
// items (items without a template are left out).
std::vector<std::pair<std::string, std::vector<std::int32_t>>> ItemTemplatesOfCategory(ItemTypes category);
// The template path of the item definition with that id; empty without item definitions.
std::string ItemTemplatePath(std::int32_t itemId);

// Mount models by mount item id, for riders and the wardrobe preview. Lazy: a model is made when first
// asked for.
class MountPool : public ObjectPool<std::int32_t, IPooledMount, MountPool> {
 public:
  void Awake() override;

  bool LazyLoad() const override { return true; }
  TemplateKeys GetTemplatesToPool() override { return ItemTemplatesOfCategory(ItemTypes::MountItem); }
  // The animator rests while the model waits.
  void OnAddToPool(IPooledMount* value) override;
  void OnTakeFromPool(IPooledMount* value, const std::int32_t& key) override;
  std::string GetTemplatePath(const std::int32_t& key) override { return ItemTemplatePath(key); }
  std::string PooledTypes() const override { return "Mounts"; }
};

// Companion pet models by pet item id. Lazy like the mount pool; its progress counts in the start-up's
// loading bar.
class PetPool : public ObjectPool<std::int32_t, IPooledPet, PetPool> {
 public:
  void Awake() override;
  void OnDestroy() override;

  bool LazyLoad() const override { return true; }
  TemplateKeys GetTemplatesToPool() override;
  void OnAddToPool(IPooledPet* value) override;
  void OnTakeFromPool(IPooledPet* value, const std::int32_t& key) override;
  std::string GetTemplatePath(const std::int32_t& key) override { return ItemTemplatePath(key); }
  std::string PooledTypes() const override { return "Pets"; }
};

}  // namespace varnhold
