#pragma once

#include <functional>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace engine {

class RectTransform;

// The row contract of a recycling list: a row is asked to show the entry at an index.
class IScrollCell {
 public:
  virtual ~IScrollCell() = default;
  virtual void ScrollCellIndex(int index) = 0;
};

// A vertical scroll list for long lists: only the rows that the viewport shows (plus one) exist, made
// from a row template and reused while scrolling; each row is told which entry it now shows. The list
// knows entries only by count and index, so any data can stand behind it. Sits on a ScrollRect's object.
class RecyclingScrollList : public Component {
 public:
  using RowTemplate = std::function<SceneObject&(Transform* parent)>;

  // Authoring: the row template, the height of one row and the gap between rows.
  RowTemplate rowTemplate;
  float rowHeight = 100;
  float spacing = 0;

  int totalCount() const { return _totalCount; }
  // The count of entries; rows past the new end are hidden at the next refill or scroll.
  void SetTotalCount(int count);
  // Hides every row.
  void ClearCells();
  // Back to the top; the rows show the entries from the first on.
  void RefillCells();
  // The entry at `startIndex` (clamped to the list) at the top, as far as the list can scroll; every
  // row asks for its entry again.
  void RefillCells(int startIndex);
  // To the bottom; the rows show the last entries (a list read from the oldest entry to the newest).
  void RefillCellsFromEnd();
  // Moves the entry at `index` to the top (as far as the list can scroll) at `speed` pixels per second
  // of unscaled time; kScrollAtOnce or more jumps there in this call. A refill or a drag stops it.
  static constexpr float kScrollAtOnce = 100000;
  void ScrollToCell(int index, float speed);
  bool IsScrolling() const { return _scrollTarget >= 0; }
  // The rows shown ask for their entries again, where they stand.
  void RefreshCells();
  // A list of `count` entries: none hides every row; otherwise the rows refill from the top, or with
  // `inPlace` ask for their entries again where they stand.
  void ShowEntries(int count, bool inPlace = false);

  // The index of the entry at the top of the viewport.
  int FirstVisibleIndex() const;
  // One past the index of the last entry the viewport shows (partly shown counts); the count when the
  // list's end is in view.
  int VisibleEndIndex() const;
  // The rows in use, top first, with the entry each shows.
  struct Row {
    SceneObject* object = nullptr;
    int index = -1;
  };
  std::vector<Row> VisibleRows() const;
  // Every row ever made (the template is not asked again for a reused one).
  int RowsMade() const { return static_cast<int>(_rows.size()); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Slot {
    Ref<SceneObject> object;
    int index = -1;
  };
  void OnScrolled(Vector2 position);
  void Layout(bool rebindAll);
  float Pitch() const { return rowHeight + spacing; }
  float ViewportHeight() const;
  float ContentHeight() const;
  float ScrollableHeight() const;
  float TopOffset() const;
  void SetTopOffset(float offset);
  RectTransform* Content() const;
  static void Bind(Slot& slot, int index);

  ScrollRect* _scrollRect = nullptr;
  std::vector<Slot> _rows;
  int _totalCount = 0;
  bool _refilling = false;
  // The offset from the top being scrolled to, and the speed; -1 when not scrolling.
  float _scrollTarget = -1;
  float _scrollSpeed = 0;
};

}  // namespace engine
