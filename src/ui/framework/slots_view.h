/*
 * Binds a list of data to the slot views that already exist below the component; views are reused
 * and hidden, not created. UpdateSlots collects the views on first use, hands each its data or an
 * empty optional, then decides which stay visible. A view reports a selection through the callback
 * it was given, which ends in OnItemSlotSelected and the OnSlotSelected event. The selection
 * belongs to a view, not to the data in it.
 */
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

// What a slot grid asks of each slot view.
template <class T>
class ISlot {
 public:
  virtual ~ISlot() = default;
  // An empty optional marks a slot without an item; the grid reads this to decide which rows to
  // show.
  virtual const std::optional<T>& Slot() const = 0;
  // Called again for each view on each update. The view reports a selection by passing itself to
  // onSelected.
  virtual void InitializeSlot(std::optional<T> data, std::function<void(ISlot<T>*)> onSelected, bool selectable,
                              bool isOverflow) = 0;
  virtual void ClearSelected() = 0;
  virtual void SetSelected(bool playSound) = 0;
};

// A grid of slot views below this component, fed from a list of slot data.
template <class TSlotView, class TSlotData>
class SlotsView : public engine::Component {
  static_assert(std::is_base_of_v<engine::Component, TSlotView>);
  static_assert(std::is_base_of_v<ISlot<TSlotData>, TSlotView>);

 public:
  int MinSlotsToDisplay = 16;
  bool CanOverflow = false;
  int SlotsUntilOverflow = 0;
  engine::Event<TSlotView*> OnSlotSelected;

  void UpdateSlots(const std::vector<TSlotData>& slots, bool resetPosition = false, bool canReduceSlots = true) {
    if (!_initialized) InitializeSlotViews();
    if (resetPosition && _scrollRect && _scrollRect->content) {
      // Only the vertical offset is reset; x and z keep their values.
      engine::Transform& content = _scrollRect->content->transform();
      content.SetLocalPosition({content.localPosition().x, 0, content.localPosition().z});
    }
    const int count = static_cast<int>(slots.size());
    for (int i = 0; i < static_cast<int>(_slotViews.size()); ++i) {
      TSlotView* view = _slotViews[static_cast<std::size_t>(i)].get();
      if (!view) continue;
      bool hasItem = i < count;
      std::optional<TSlotData> slot;
      if (hasItem) slot = slots[static_cast<std::size_t>(i)];
      InitializeSlotView(slot, *view, hasItem, IsOverflow(i));
    }
    if (canReduceSlots) {
      for (int i = 0; i < static_cast<int>(_slotViews.size()); ++i) {
        TSlotView* view = _slotViews[static_cast<std::size_t>(i)].get();
        if (!view) continue;
        bool show = i < MinSlotsToDisplay;
        if (!show) {
          // Beyond the minimum, rows of four are shown or hidden whole, judged by their first
          // view. With 17 items and a minimum of 16, view 18 looks at view 16, which has data, so
          // 16 to 19 show and 20 onwards hide. This relies on the loop above having handed out the
          // new data first.
          TSlotView* rowHead = _slotViews[static_cast<std::size_t>(i - i % 4)].get();
          show = rowHead && rowHead->Slot().has_value();
        }
        if (show) {
          if (!view->object().activeSelf()) view->object().SetActive(true);
        } else {
          view->object().SetActive(false);
        }
      }
    }
    // Runs after the row rule and overrides it: an overflow view shows only if it has an item.
    // With SlotsUntilOverflow at 16 and 18 items, views 18 and 19 are hidden although their row is
    // shown.
    for (int i = 0; i < static_cast<int>(_slotViews.size()); ++i) {
      TSlotView* view = _slotViews[static_cast<std::size_t>(i)].get();
      if (view && IsOverflow(i)) view->object().SetActive(i < count);
    }
    // The selected view gets its selection applied again, without sound, after its data was
    // replaced. It is the same position as before, whatever item now sits there.
    if (TSlotView* selected = _previousSlotSelected.get()) {
      selected->ClearSelected();
      selected->SetSelected(false);
    }
  }

  // Returns the first view whose data compares equal, so duplicates resolve to the earliest.
  // Before the views are collected the result is null.
  TSlotView* FindView(const TSlotData& slotData) const {
    for (const auto& v : _slotViews) {
      if (v && v->Slot().has_value() && *v->Slot() == slotData) return v.get();
    }
    return nullptr;
  }

  // Only hides views from n onwards and shows none; a negative n counts as 0. The limit is not
  // stored, so a later UpdateSlots can show those views again.
  void SetMaxVisibleSlots(int n) {
    if (!_initialized) InitializeSlotViews();
    for (std::size_t i = static_cast<std::size_t>(std::max(n, 0)); i < _slotViews.size(); ++i) {
      if (_slotViews[i]) _slotViews[i]->object().SetActive(false);
    }
  }

  void OnItemSlotSelected(TSlotView* selected) {
    TSlotView* previous = _previousSlotSelected.get();
    // Selecting the same view again does not clear it, but the event below still fires. A null
    // selection clears the previous view and is reported too.
    if (previous && previous != selected) previous->ClearSelected();
    _previousSlotSelected = engine::Ref<TSlotView>(selected);
    OnSlotSelected.Invoke(selected);
  }
  void ClearSelection() { OnItemSlotSelected(nullptr); }
  void ScrollToTop() {
    if (_scrollRect) _scrollRect->SetNormalizedPosition({0, 1});
  }
  void ScrollToBottom() {
    if (_scrollRect) _scrollRect->SetNormalizedPosition({0, 0});
  }

  const std::vector<engine::Ref<TSlotView>>& slotViews() const { return _slotViews; }
  TSlotView* selected() const { return _previousSlotSelected.get(); }

 protected:
  virtual void InitializeSlotViews() {
    _initialized = true;
    _slotViews.clear();
    for (TSlotView* v : object().template GetComponentsInChildren<TSlotView>(true)) _slotViews.emplace_back(v);
    _scrollRect = engine::Ref<engine::ScrollRect>(object().template GetComponentInChildren<engine::ScrollRect>(true));
  }

  virtual void InitializeSlotView(const std::optional<TSlotData>& slot, TSlotView& slotView, bool /*hasItem*/,
                                  bool isOverflow) {
    // The callback holds a reference it can test, not a bare this, because a view may keep it
    // longer than the grid lives.
    engine::Ref<SlotsView> self(this);
    slotView.InitializeSlot(
        slot,
        [self](ISlot<TSlotData>* s) {
          if (self) self->OnItemSlotSelected(dynamic_cast<TSlotView*>(s));
        },
        true, isOverflow);
  }

 private:
  bool IsOverflow(int i) const { return CanOverflow && i >= SlotsUntilOverflow; }

  bool _initialized = false;
  std::vector<engine::Ref<TSlotView>> _slotViews;
  engine::Ref<TSlotView> _previousSlotSelected;
  engine::Ref<engine::ScrollRect> _scrollRect;
};

}  // namespace varnhold
