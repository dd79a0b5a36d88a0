/*
 * Shows the filter buttons that match a set of item types and passes a tapped button's own types
 * to the callback. SetFilterTypes and GetFilterCount both gather the buttons through Collect
 * first, so neither depends on Start having run.
 */
#include "ui/framework/filter_list_view.h"

#include <algorithm>

namespace varnhold {

void FilterListView::Start() { Collect(); }

void FilterListView::Collect() {
  // Runs once: a second pass would list each button twice and subscribe to its click twice.
  if (_collected) return;
  _collected = true;
  // Hidden ones too: a list first used while its screen is hidden still finds every button.
  for (FilterView* v : object().GetComponentsInChildren<FilterView>(true)) {
    _filterViews.emplace_back(v);
    if (v->Button) {
      // The handler checks both references, so a tap after either is gone does nothing.
      engine::Ref<FilterListView> self(this);
      engine::Ref<FilterView> view(v);
      v->Button->onClick += [self, view] {
        if (self && view) self->OnFilter(view.get());
      };
    }
  }
}

// One shared type is enough: a button for types A and B is covered by a list holding only B.
bool FilterListView::Covers(const FilterView& view, const std::vector<ItemTypes>& itemTypes) {
  return std::any_of(view.ItemTypes.begin(), view.ItemTypes.end(), [&](ItemTypes t) {
    return std::find(itemTypes.begin(), itemTypes.end(), t) != itemTypes.end();
  });
}

void FilterListView::SetFilterTypes(const std::vector<ItemTypes>& itemTypes, FilterAction onFilter) {
  Collect();
  _onFilterAction = std::move(onFilter);
  for (auto& v : _filterViews) {
    if (v) v->object().SetActive(!itemTypes.empty() && Covers(*v, itemTypes));
  }
}

int FilterListView::GetFilterCount(const std::vector<ItemTypes>& itemTypes) {
  Collect();
  return static_cast<int>(
      std::count_if(_filterViews.begin(), _filterViews.end(), [&](const auto& v) { return v && Covers(*v, itemTypes); }));
}

void FilterListView::OnFilter(FilterView* filterView) {
  if (filterView && _onFilterAction) _onFilterAction(filterView->ItemTypes);
}

}  // namespace varnhold
