#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "inventory/notices/collect_items_view.h"
#include "../views/item_views_world.h"

namespace varnhold {
namespace {

using namespace views_items;

// The HUD's notices over the local player, on the manual timer clock; each tick's step runs when the
// frame drains the dispatcher.
class CollectItemsTest : public ItemViewsWorld {
 protected:
  CollectItemsTest() {
    Spawn({});
    bag = &engine::RectOf(UiBuilder::Rect(*canvas, "BagButton", {800, -300}, {200, 80}));
    popup = &GainItemsPopup::Build(*canvas, bag);
    view = &UiBuilder::Rect(*canvas, "CollectItems", {0, 0}, {10, 10}).AddComponent<CollectItemsView>();
    view->_gainItemsPopup = popup;
    world.Pump();
  }

  void Gain(std::vector<std::shared_ptr<InventorySlot>> items) {
    auto data = std::make_shared<ItemsCollectedEventData>();
    data->items = std::move(items);
    local->EventInstanceObserver()->Invoke(EventType::ItemsCollected, data);
  }
  static std::vector<std::shared_ptr<InventorySlot>> Eels(int stacks) {
    std::vector<std::shared_ptr<InventorySlot>> out;
    for (int i = 0; i < stacks; ++i) out.push_back(ViewStack(kViewEel, i + 1));
    return out;
  }
  // A timer period on the worker clock, then a frame that runs the tick's step.
  void Tick() {
    world.Engine().timers().AdvanceMs(CollectItemsView::kNoticeIntervalMs);
    world.Pump();
  }
  // The entries on screen, by their count texts; "hidden" when the popup is not shown.
  std::string Shown() const {
    if (!popup->object().activeSelf()) return "hidden";
    std::string out;
    for (const auto& slot : popup->Slots) {
      if (!slot->object().activeSelf()) continue;
      if (!out.empty()) out += ",";
      out += slot->Text->text;
    }
    return out;
  }

  engine::RectTransform* bag = nullptr;
  GainItemsPopup* popup = nullptr;
  CollectItemsView* view = nullptr;
};

TEST_F(CollectItemsTest, ALargeGainComesAsNoticesOfNineOnePeriodApart) {
  Gain(Eels(20));
  EXPECT_EQ(Shown(), "1,2,3,4,5,6,7,8,9");
  EXPECT_EQ(view->QueuedNotices(), 2u);
  EXPECT_TRUE(view->TimerRunning());
  Tick();
  EXPECT_EQ(Shown(), "10,11,12,13,14,15,16,17,18");
  Tick();
  EXPECT_EQ(Shown(), "19,20");
  EXPECT_TRUE(view->TimerRunning());
  Tick();
  EXPECT_EQ(Shown(), "hidden");
  EXPECT_FALSE(view->TimerRunning());
}

TEST_F(CollectItemsTest, ASecondGainCutsTheNoticeShortAndQueuesBehindTheFirst) {
  Gain(Eels(11));  // 9 and 2
  world.Pump(5);
  // Half a period later the timer keeps its phase: the new gain waits behind the first one's rest.
  world.Engine().timers().AdvanceMs(900);
  Gain({ViewStack(kViewSword, 1), ViewStack(kViewRing, 7)});
  EXPECT_EQ(Shown(), "10,11");
  EXPECT_EQ(view->QueuedNotices(), 1u);
  world.Engine().timers().AdvanceMs(CollectItemsView::kNoticeIntervalMs - 900);
  world.Pump();
  EXPECT_EQ(Shown(), "1,7");
  Tick();
  EXPECT_EQ(Shown(), "hidden");
  EXPECT_FALSE(view->TimerRunning());
}

TEST_F(CollectItemsTest, AGainThatCannotBeDrawnIsNotAnnounced) {
  for (auto gain : {std::vector<std::shared_ptr<InventorySlot>>{ViewStack(kViewEel, 2), ViewStack(kViewKeepsake, 1)},
                    std::vector<std::shared_ptr<InventorySlot>>{ViewStack(kViewEel, 0)},
                    std::vector<std::shared_ptr<InventorySlot>>{}}) {
    Gain(gain);
    EXPECT_EQ(Shown(), "hidden");
    EXPECT_EQ(view->QueuedNotices(), 0u);
    EXPECT_FALSE(view->TimerRunning());
  }
  // A single notice with nothing queued behind stays until something else hides it.
  Gain({ViewStack(kViewEel, 3)});
  EXPECT_EQ(Shown(), "3");
  EXPECT_FALSE(view->TimerRunning());
}

TEST_F(CollectItemsTest, EntriesAreCentredThreeToARow) {
  const engine::Vector2 size{100, 100};  // steps of 130
  struct Case {
    int n;
    std::vector<engine::Vector2> at;
  } cases[] = {
      {1, {{0, 0}}},
      {2, {{-65, 0}, {65, 0}}},
      {3, {{-130, 0}, {0, 0}, {130, 0}}},
      {4, {{-130, 65}, {0, 65}, {130, 65}, {-130, -65}}},
      {7, {{-130, 130}, {0, 130}, {130, 130}, {-130, 0}, {0, 0}, {130, 0}, {-130, -130}}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.n; ++i) {
      SCOPED_TRACE(std::to_string(c.n) + " entries, entry " + std::to_string(i));
      const engine::Vector2 p = GainItemsPopup::SlotPosition(i, c.n, size);
      EXPECT_FLOAT_EQ(p.x, c.at[static_cast<std::size_t>(i)].x);
      EXPECT_FLOAT_EQ(p.y, c.at[static_cast<std::size_t>(i)].y);
    }
  }
}

TEST_F(CollectItemsTest, EntriesFlyIntoTheBagAndAReusedSlotDoesNotHideMidFlight) {
  const engine::Vector3 bagAt = bag->transform().localPosition();
  Gain({ViewStack(kViewEel, 2), ViewStack(kViewSword, 1)});
  ImageTextItemView& first = *popup->Slots[0];
  ImageTextItemView& second = *popup->Slots[1];
  EXPECT_EQ(first.object().transform().localScale().x, 0);
  world.Pump(6);  // 0.2 s: the first entry has popped in
  EXPECT_NEAR(first.object().transform().localScale().x, 1, 1e-3);
  EXPECT_LT(second.object().transform().localScale().x, 1);

  // 1.0 s in, a new gain reuses both slots: the old flights end without hiding them.
  world.Pump(24);
  Gain({ViewStack(kViewRing, 4)});
  EXPECT_TRUE(popup->IsRunning(0));
  EXPECT_FALSE(second.object().activeSelf());
  world.Pump(27);  // 1.9 s after the first gain, when its first entry had landed
  EXPECT_TRUE(first.object().activeSelf());
  EXPECT_TRUE(popup->object().activeSelf());
  // The new entry lands 1.8 s after its gain, hides, and the bag button settles back where it stood.
  EXPECT_TRUE(world.PumpUntil([&] { return !first.object().activeSelf() && popup->RunningCount() == 0; }, 90));
  EXPECT_EQ(bag->transform().localPosition(), bagAt);
  EXPECT_EQ(Shown(), "");
}

TEST_F(CollectItemsTest, SplitListYieldsConsecutiveRuns) {
  std::vector<int> twenty(20);
  std::vector<std::size_t> sizes;
  for (auto run : CollectItemsView::SplitList(twenty, 9)) sizes.push_back(run.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{9, 9, 2}));
  EXPECT_TRUE(CollectItemsView::SplitList(std::vector<int>{}, 9).empty());
}

}  // namespace
}  // namespace varnhold
