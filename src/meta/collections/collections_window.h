#pragma once

#include "engine/engine.h"
#include "engine/scenes.h"
#include "meta/collections/collection_view.h"

namespace varnhold {

// The authored collection-book screen scene: the category rows, the owned-only filter, the grid of 48
// cells with its pager, the side panel with its wear and remove buttons, and the close button.
struct CollectionsWindow {
  static constexpr int kSubCategoryButtons = 12;

  CollectionView* view = nullptr;
  engine::Toggle* ownedOnly = nullptr;
  engine::Button* previousPage = nullptr;
  engine::Button* nextPage = nullptr;

  static CollectionsWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static CollectionView* Find(engine::Engine& engine);
};

}  // namespace varnhold
