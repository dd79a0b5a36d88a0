/*
 * Groups the poolable items by template path in order of first appearance, skipping items without
 * one.
 */
#include "entities/bodies/item_object_pool.h"

#include <unordered_map>

#include "core/definitions/item_definition_manager.h"

namespace varnhold {

ItemObjectPool::TemplateKeys ItemObjectPool::GetTemplatesToPool() {
  TemplateKeys byPath;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (!items) return byPath;
  std::unordered_map<std::string, std::size_t> index;
  for (const auto& item : items->GetPoolableItems()) {
    if (!item || item->TemplatePath.empty()) continue;
    // A new path gets the index its group is about to take; paths a, b, a get 0, 1, 0.
    auto [it, added] = index.try_emplace(item->TemplatePath, byPath.size());
    if (added) byPath.push_back({item->TemplatePath, {}});
    byPath[it->second].second.push_back(item->TemplatePath);
  }
  return byPath;
}

}  // namespace varnhold
