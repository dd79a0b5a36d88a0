#include "engine/ui/recycling_scroll_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// A row that records every index it is asked to show.
class RecordingCell : public Component, public IScrollCell {
 public:
  void ScrollCellIndex(int index) override { shown.push_back(index); }
  std::vector<int> shown;
};

// A viewport 300 high over rows 100 high: four rows cover it at any scroll position.
class RecyclingList : public ::testing::Test {
 protected:
  RecyclingList() {
    SceneObject& root = e.CreateObject("List");
    RectOf(root).SetSizeDelta({400, 300});
    scroll = &root.AddComponent<ScrollRect>();
    scroll->viewport = &RectOf(root);
    scroll->content = &RectOf(e.CreateObject("Content", &root));
    list = &root.AddComponent<RecyclingScrollList>();
    list->rowHeight = 100;
    list->rowTemplate = [this](Transform* parent) -> SceneObject& {
      SceneObject& row = e.CreateObject("Row", parent ? &parent->object() : nullptr);
      row.AddComponent<RecordingCell>();
      return row;
    };
  }
  std::vector<int> Shown() const {
    std::vector<int> indices;
    for (const auto& row : list->VisibleRows()) indices.push_back(row.index);
    return indices;
  }
  int CallsFor(int index) const {
    int calls = 0;
    for (const auto& row : list->VisibleRows()) {
      for (int i : row.object->GetComponent<RecordingCell>()->shown) calls += i == index;
    }
    return calls;
  }

  Engine e;
  ScrollRect* scroll = nullptr;
  RecyclingScrollList* list = nullptr;
};

TEST_F(RecyclingList, MakesOnlyTheRowsTheViewportShows) {
  list->SetTotalCount(50);
  list->RefillCells();
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list->RowsMade(), 4);
  EXPECT_EQ(scroll->content->sizeDelta().y, 5000.f);
  EXPECT_EQ(RectOf(*list->VisibleRows()[2].object).anchoredPosition().y, -200.f);
}

TEST_F(RecyclingList, ScrollingReusesRowsAndRebindsOnlyTheOnesThatMoved) {
  list->SetTotalCount(10);
  list->RefillCells();
  // 1000 of content in 300 of viewport: half way down is 350 from the top, entry 3.
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(list->RowsMade(), 4);
  EXPECT_EQ(CallsFor(3), 1);  // it stayed where it was
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_EQ(Shown(), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(list->FirstVisibleIndex(), 7);
}

TEST_F(RecyclingList, RefillGoesBackToTheTopAndRefreshAsksAgainInPlace) {
  list->SetTotalCount(10);
  list->RefillCells();
  scroll->SetVerticalNormalizedPosition(0.0f);
  list->RefreshCells();
  EXPECT_EQ(CallsFor(9), 2);
  list->RefillCells();
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(CallsFor(0), 2);  // once at the first refill, once now
}

TEST_F(RecyclingList, FewerEntriesThanRowsAndNoneAtAll) {
  list->SetTotalCount(10);
  list->RefillCells();
  list->SetTotalCount(2);
  list->RefillCells();
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
  list->SetTotalCount(0);
  list->ClearCells();
  EXPECT_TRUE(Shown().empty());
  list->RefillCells();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(list->FirstVisibleIndex(), 0);
  EXPECT_EQ(list->RowsMade(), 4);
}

// The index past the last row the viewport shows, over counts and scroll positions.
TEST_F(RecyclingList, TheEndIndexPastTheLastVisibleRow) {
  struct Case {
    int count;
    float position;  // vertical, 1 is the top
    int end;
  };
  const Case cases[] = {
      {0, 1.0f, 0}, {2, 1.0f, 2}, {3, 1.0f, 3}, {10, 1.0f, 3}, {10, 0.0f, 10},
      // 1000 of content in 300: half way down shows 350..650, entries 3 to 6.
      {10, 0.5f, 7},
  };
  for (const Case& c : cases) {
    list->SetTotalCount(c.count);
    list->RefillCells();
    scroll->SetVerticalNormalizedPosition(c.position);
    EXPECT_EQ(list->VisibleEndIndex(), c.end) << c.count << " at " << c.position;
  }
}

TEST_F(RecyclingList, RefillFromTheEndShowsTheLastEntries) {
  list->SetTotalCount(10);
  list->RefillCellsFromEnd();
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
  EXPECT_EQ(Shown(), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(list->VisibleEndIndex(), 10);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(RecyclingList, RefillFromAnIndexPutsThatEntryAtTheTopAsFarAsTheListScrolls) {
  list->SetTotalCount(10);
  struct Case {
    int start;
    int first;
  };
  // 1000 of content in 300 of viewport: the list scrolls at most 700, entry 7 at the top.
  for (Case c : {Case{0, 0}, Case{4, 4}, Case{7, 7}, Case{9, 7}, Case{-3, 0}, Case{25, 7}}) {
    SCOPED_TRACE(c.start);
    list->RefillCells(c.start);
    EXPECT_EQ(list->FirstVisibleIndex(), c.first);
    EXPECT_EQ(Shown().front(), c.first);
    // Every row was asked again.
    for (const auto& row : list->VisibleRows())
      EXPECT_EQ(row.object->GetComponent<RecordingCell>()->shown.back(), row.index);
  }
  list->SetTotalCount(0);
  list->RefillCells(3);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(RecyclingList, ScrollingToAnEntryJumpsAtTheLargestSpeedAndOtherwiseMovesFrameByFrame) {
  list->SetTotalCount(10);
  list->RefillCells();
  list->ScrollToCell(5, RecyclingScrollList::kScrollAtOnce);
  EXPECT_FALSE(list->IsScrolling());
  EXPECT_EQ(list->FirstVisibleIndex(), 5);
  EXPECT_EQ(Shown().front(), 5);

  list->ScrollToCell(1, 1000);
  EXPECT_TRUE(list->IsScrolling());
  EXPECT_EQ(list->FirstVisibleIndex(), 5) << "nothing moves before a frame";
  int frames = 0;
  while (list->IsScrolling() && frames < 200) {
    e.Frame();
    ++frames;
  }
  EXPECT_FALSE(list->IsScrolling());
  EXPECT_GT(frames, 1);
  EXPECT_EQ(list->FirstVisibleIndex(), 1);
  EXPECT_EQ(Shown().front(), 1);

  // A drag takes the list over.
  list->ScrollToCell(6, 100);
  scroll->SetVerticalNormalizedPosition(1.0f);
  EXPECT_FALSE(list->IsScrolling());
  EXPECT_EQ(list->FirstVisibleIndex(), 0);
}

}  // namespace
}  // namespace engine
