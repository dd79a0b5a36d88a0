#pragma once

#include <string>

#include "core/services/network_entity_component.h"
#include "entities/bodies/object_pool.h"

namespace varnhold {

// Item models by model address (the item's template path): the bodies of loot chests. Lazy: a model is
// loaded and made on first request. A copy is handed out by the link component its template carries.
class ItemObjectPool : public ObjectPool<std::string, NetworkEntityComponent, ItemObjectPool> {
 public:
  bool LazyLoad() const override { return true; }
  // The poolable items grouped by template path, each path with itself once per item that uses it.
  TemplateKeys GetTemplatesToPool() override;
  void OnAddToPool(NetworkEntityComponent*) override {}
  void OnTakeFromPool(NetworkEntityComponent*, const std::string&) override {}
  // Keys are model addresses.
  std::string GetTemplatePath(const std::string& key) override { return key; }
  std::string PooledTypes() const override { return "Items"; }
};

}  // namespace varnhold
