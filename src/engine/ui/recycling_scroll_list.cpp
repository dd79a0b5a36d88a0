/*
 * Shows a long list with a small pool of row objects: Layout works out which entries the viewport
 * covers, hands rows that left the window to entries that came in, and sets the content height.
 * The scroll position lives in the ScrollRect, 1 being the top and 0 the bottom, and is turned
 * into an offset from the top when needed. Refills, jumps and the animated Update end in Layout,
 * while _refilling mutes the scroll event of the list's own moves. SetTotalCount just stores the
 * number, so a refill or refresh must follow it.
 */
#include "engine/ui/recycling_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void RecyclingScrollList::Awake() {
  _scrollRect = object().GetComponent<ScrollRect>();
  if (_scrollRect) {
    _scrollRect->onValueChanged.AddListener(
        Delegate<void(Vector2)>::Bind(this, &RecyclingScrollList::OnScrolled));
  }
}

void RecyclingScrollList::OnDestroy() {
  if (_scrollRect) {
    _scrollRect->onValueChanged.RemoveListener(
        Delegate<void(Vector2)>::Bind(this, &RecyclingScrollList::OnScrolled));
  }
}

void RecyclingScrollList::SetTotalCount(int count) { _totalCount = std::max(0, count); }

RectTransform* RecyclingScrollList::Content() const {
  if (_scrollRect && _scrollRect->content) return _scrollRect->content;
  return object().GetComponent<RectTransform>();
}

float RecyclingScrollList::ViewportHeight() const {
  RectTransform* viewport = _scrollRect ? _scrollRect->viewport : nullptr;
  if (!viewport) viewport = object().GetComponent<RectTransform>();
  return viewport ? viewport->size().y : 0.0f;
}

float RecyclingScrollList::ContentHeight() const {
  // The last row has no gap after it: 10 entries at pitch 50 with spacing 10 are 490 high.
  return _totalCount > 0 ? static_cast<float>(_totalCount) * Pitch() - spacing : 0.0f;
}

int RecyclingScrollList::FirstVisibleIndex() const {
  if (_totalCount == 0 || Pitch() <= 0) return 0;
  const float scrollable = std::max(0.0f, ContentHeight() - ViewportHeight());
  const float top = _scrollRect ? _scrollRect->verticalNormalizedPosition() : 1.0f;
  // With content 490 high, a viewport of 200 and position 0.5, the offset is 145, which at pitch
  // 50 gives index 2.
  const float offset = (1.0f - std::clamp(top, 0.0f, 1.0f)) * scrollable;
  // A hundredth of a pixel absorbs the rounding of a position set for a row's exact top.
  return std::clamp(static_cast<int>(std::floor((offset + 0.01f) / Pitch())), 0, _totalCount - 1);
}

int RecyclingScrollList::VisibleEndIndex() const {
  if (_totalCount == 0 || Pitch() <= 0) return 0;
  const float scrollable = std::max(0.0f, ContentHeight() - ViewportHeight());
  const float top = _scrollRect ? _scrollRect->verticalNormalizedPosition() : 1.0f;
  const float offset = (1.0f - std::clamp(top, 0.0f, 1.0f)) * scrollable;
  // A sliver under a pixel does not count as a shown row.
  const float bottom = offset + ViewportHeight() - 0.5f;
  // One past the last shown row: offset 145 and a viewport of 200 put the bottom at 344.5, so at
  // pitch 50 the result is 7 and row 6 is the last.
  return std::clamp(static_cast<int>(std::floor(bottom / Pitch())) + 1, 0, _totalCount);
}

std::vector<RecyclingScrollList::Row> RecyclingScrollList::VisibleRows() const {
  std::vector<Row> rows;
  for (const Slot& slot : _rows) {
    if (slot.object && slot.object->activeSelf() && slot.index >= 0)
      rows.push_back({slot.object.get(), slot.index});
  }
  // Reuse leaves the pool in no particular order, so the rows are sorted by entry.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
  return rows;
}

void RecyclingScrollList::ClearCells() {
  for (Slot& slot : _rows) {
    // Rows are hidden but stay in the pool; -1 lets the next Layout take them as spares.
    slot.index = -1;
    if (slot.object) slot.object->SetActive(false);
  }
}

void RecyclingScrollList::RefillCells() {
  // A scroll still under way would otherwise pull the list away from the top on the next Update.
  _scrollTarget = -1;
  if (_scrollRect) {
    _scrollRect->StopMovement();
    // The rows are laid out once, below, not again for the scroll event of this move.
    _refilling = true;
    _scrollRect->SetVerticalNormalizedPosition(1.0f);
    _refilling = false;
  }
  Layout(true);
}

float RecyclingScrollList::ScrollableHeight() const { return std::max(0.0f, ContentHeight() - ViewportHeight()); }

float RecyclingScrollList::TopOffset() const {
  const float top = _scrollRect ? _scrollRect->verticalNormalizedPosition() : 1.0f;
  return (1.0f - std::clamp(top, 0.0f, 1.0f)) * ScrollableHeight();
}

void RecyclingScrollList::SetTopOffset(float offset) {
  if (!_scrollRect) return;
  const float scrollable = ScrollableHeight();
  // When everything fits there is nothing to scroll; the top position stands for that and the
  // division by zero is avoided.
  const float top = scrollable > 0 ? 1.0f - std::clamp(offset, 0.0f, scrollable) / scrollable : 1.0f;
  _refilling = true;
  _scrollRect->SetVerticalNormalizedPosition(top);
  _refilling = false;
}

void RecyclingScrollList::RefillCells(int startIndex) {
  _scrollTarget = -1;
  if (_scrollRect) {
    _scrollRect->StopMovement();
    const int index = std::clamp(startIndex, 0, std::max(0, _totalCount - 1));
    SetTopOffset(static_cast<float>(index) * Pitch());
  }
  Layout(true);
}

void RecyclingScrollList::ScrollToCell(int index, float speed) {
  if (!_scrollRect || _totalCount == 0) return;
  _scrollRect->StopMovement();
  const int clamped = std::clamp(index, 0, _totalCount - 1);
  // The last rows cannot reach the top edge: with 290 scrollable at pitch 50, entry 9 asks for 450
  // and gets 290.
  const float target = std::clamp(static_cast<float>(clamped) * Pitch(), 0.0f, ScrollableHeight());
  if (speed >= kScrollAtOnce || speed <= 0) {
    _scrollTarget = -1;
    SetTopOffset(target);
    Layout(false);
    return;
  }
  _scrollTarget = target;
  _scrollSpeed = speed;
}

void RecyclingScrollList::Update() {
  if (_scrollTarget < 0 || !_scrollRect) return;
  Engine* engine = Engine::TryCurrent();
  // Unscaled time keeps the scroll going while game time is slowed or paused; without an engine
  // the step is 0.
  const float step = _scrollSpeed * (engine ? engine->time().unscaledDeltaTime : 0.0f);
  const float offset = TopOffset();
  const float distance = _scrollTarget - offset;
  // The final step lands exactly on the target instead of overshooting and swinging back.
  if (std::abs(distance) <= step) {
    SetTopOffset(_scrollTarget);
    _scrollTarget = -1;
  } else {
    SetTopOffset(offset + (distance > 0 ? step : -step));
  }
  Layout(false);
}

void RecyclingScrollList::RefillCellsFromEnd() {
  _scrollTarget = -1;
  if (_scrollRect) {
    _scrollRect->StopMovement();
    _refilling = true;
    _scrollRect->SetVerticalNormalizedPosition(0.0f);
    _refilling = false;
  }
  Layout(true);
}

void RecyclingScrollList::RefreshCells() { Layout(true); }

void RecyclingScrollList::ShowEntries(int count, bool inPlace) {
  SetTotalCount(count);
  if (count <= 0) {
    ClearCells();
  } else if (inPlace) {
    RefreshCells();
  } else {
    RefillCells();
  }
}

void RecyclingScrollList::OnScrolled(Vector2) {
  // Handling the event of the list's own move would clear _scrollTarget and stop an animated
  // scroll after its first step.
  if (_refilling) return;
  // Someone else moved the list (a drag, inertia): it no longer heads for a row.
  _scrollTarget = -1;
  Layout(false);
}

void RecyclingScrollList::Bind(Slot& slot, int index) {
  slot.index = index;
  for (IScrollCell* cell : slot.object->GetComponents<IScrollCell>()) cell->ScrollCellIndex(index);
}

void RecyclingScrollList::Layout(bool rebindAll) {
  // Slots whose object is gone are dropped first, because the code below uses slot.object
  // unchecked.
  std::erase_if(_rows, [](const Slot& slot) { return !slot.object; });
  if (_totalCount == 0) {
    ClearCells();
    return;
  }
  const int first = FirstVisibleIndex();
  // One row more than fits, since a scrolled viewport can cut a row at both ends: 200 high at
  // pitch 50 gives 4 + 1 = 5.
  const int shown = Pitch() > 0 ? static_cast<int>(std::ceil(ViewportHeight() / Pitch())) + 1 : 1;
  const int last = std::min(_totalCount - 1, first + std::max(shown, 1) - 1);
  // Rows that left the window are handed to the entries that came in.
  std::vector<std::size_t> spare;
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    if (_rows[i].index < first || _rows[i].index > last) {
      _rows[i].index = -1;
      spare.push_back(i);
    }
  }
  RectTransform* content = Content();
  for (int index = first; index <= last; ++index) {
    // A row already bound to this entry stays with it, so plain scrolling does not bind it again.
    auto kept = std::find_if(_rows.begin(), _rows.end(), [&](const Slot& s) { return s.index == index; });
    const bool wasShown = kept != _rows.end();
    std::size_t at = 0;
    if (wasShown) {
      at = static_cast<std::size_t>(kept - _rows.begin());
    } else if (!spare.empty()) {
      at = spare.back();
      spare.pop_back();
    } else if (rowTemplate) {
      SceneObject& made = rowTemplate(content ? &content->transform() : nullptr);
      _rows.push_back({Ref<SceneObject>(&made), -1});
      at = _rows.size() - 1;
    } else {
      break;
    }
    // The reference is taken only now, because the push_back above may move the slots in memory.
    Slot& slot = _rows[at];
    slot.object->SetActive(true);
    RectTransform& rect = RectOf(*slot.object);
    // Rows run downwards, hence the negative y: entry 3 at pitch 50 sits at -150.
    rect.SetAnchoredPosition({rect.anchoredPosition().x, -static_cast<float>(index) * Pitch()});
    if (rebindAll || !wasShown) Bind(slot, index);
  }
  for (std::size_t i : spare) _rows[i].object->SetActive(false);
  // When Content() fell back to the list's own rectangle, its size is left alone: ViewportHeight
  // may read that same rectangle, and resizing it would change how many rows are shown.
  if (content && content != object().GetComponent<RectTransform>()) {
    content->SetSizeDelta({content->sizeDelta().x, ContentHeight()});
  }
}

}  // namespace engine
