#pragma once

#include <functional>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/items/item_types.h"

namespace varnhold {

// One filter button and the item types it stands for.
class FilterView : public engine::Component {
 public:
  std::vector<varnhold::ItemTypes> ItemTypes;
  engine::Ref<engine::Button> Button;
};

// A row of filter buttons by item type.
class FilterListView : public engine::Component {
 public:
  using FilterAction = std::function<void(const std::vector<ItemTypes>&)>;
  void SetFilterTypes(const std::vector<ItemTypes>& itemTypes, FilterAction onFilter);
  int GetFilterCount(const std::vector<ItemTypes>& itemTypes);
  void OnFilter(FilterView* filterView);
  void Start() override;

 private:
  void Collect();
  static bool Covers(const FilterView& view, const std::vector<ItemTypes>& itemTypes);
  bool _collected = false;
  std::vector<engine::Ref<FilterView>> _filterViews;
  FilterAction _onFilterAction;
};

}  // namespace varnhold
