/*
 * Tests the reusable list pieces of the UI on a bare canvas: paging, slot grids, filter rows,
 * content panels, image and text rows, and rows that shrink to fit. Each test builds its widgets
 * in code, feeds them data, taps them where they react to input and reads back which objects are
 * active and what they show. The grid tests share a fixture that lays out numbered slots, so
 * expected results can be written as ranges of indices.
 */
#include "ui/framework/button_view.h"
#include "ui/framework/content_panel_view.h"
#include "ui/framework/filter_list_view.h"
#include "ui/framework/label_view.h"
#include "ui/framework/page_view.h"
#include "ui/framework/resize_ui_to_fit.h"

#include "ui/framework/slots_view.h"
#include "ui/ui_fixture.h"

namespace varnhold {
namespace {

class Lists : public UiTest {
 protected:
  Lists() { canvas = &UiBuilder::Canvas(e.activeScene(), "Screen", 10).object(); }
  engine::SceneObject* canvas;
};

TEST_F(Lists, PageViewCountsPagesAndCallsOnlyOnChange) {
  PageView& pages = CommonPopupBuilders::BuildPageView(*canvas, {0, 0});
  std::vector<int> calls;
  // Set reports the first page at once, which is why calls holds a 0 before any tap has an effect.
  pages.Set(3, 0, [&](int page, bool changed) {
    EXPECT_TRUE(changed);
    calls.push_back(page);
  });
  EXPECT_EQ(Visible(pages.PageText.get()), "1 / 3");
  auto buttons = pages.object().GetComponentsInChildren<engine::Button>();
  // At either end a tap changes nothing and makes no call, so five calls' worth of input yields
  // fewer entries than taps.
  Tap(*buttons[0]);  // previous on the first page
  EXPECT_EQ(calls, std::vector<int>{0});
  Tap(*buttons[1]);
  Tap(*buttons[1]);
  Tap(*buttons[1]);  // next on the last page
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Visible(pages.PageText.get()), "3 / 3");
  // Reports the current page again although it has not changed.
  pages.RefreshPage();
  EXPECT_EQ(calls.back(), 2);
  // With no pages and no callback, PageUp must neither leave page 0 nor call the empty function.
  pages.Set(0, 0, nullptr);
  pages.PageUp();
  EXPECT_EQ(pages.CurrentPage, 0);
}

// A slot view of the kind the item grids use.
class NumberSlot : public engine::Component, public ISlot<int> {
 public:
  const std::optional<int>& Slot() const override { return _slot; }
  void InitializeSlot(std::optional<int> data, std::function<void(ISlot<int>*)> onSelected, bool,
                      bool isOverflow) override {
    _slot = data;
    _onSelected = std::move(onSelected);
    overflow = isOverflow;
  }
  void ClearSelected() override { selected = false; }
  void SetSelected(bool playSound) override {
    selected = true;
    // The bool adds 1 or 0, so a silent selection leaves the count alone.
    sounds += playSound;
  }
  // What a tap does: the slot marks itself with a sound first and then tells the grid, which
  // clears the earlier selection and raises its own event.
  void Press() {
    SetSelected(true);
    // Empty until InitializeSlot has run.
    if (_onSelected) _onSelected(this);
  }
  bool selected = false, overflow = false;
  int sounds = 0;

 private:
  std::optional<int> _slot;
  std::function<void(ISlot<int>*)> _onSelected;
};

class NumberGrid : public SlotsView<NumberSlot, int> {};

class Grid : public Lists {
 protected:
  // Builds a grid whose slots sit in the content of a scroll area, and keeps the slots in creation
  // order for the tests. Call it once per test, as the slots add up.
  NumberGrid& Make(int views) {
    engine::SceneObject& root = UiBuilder::Rect(*canvas, "Grid", {0, 0}, {800, 800});
    auto& grid = root.AddComponent<NumberGrid>();
    engine::SceneObject& scroll = UiBuilder::Rect(root, "Scroll", {0, 0}, {800, 800});
    auto& rect = scroll.AddComponent<engine::ScrollRect>();
    engine::SceneObject& content = UiBuilder::Rect(scroll, "Content", {0, 0}, {800, 2000});
    rect.content = &engine::RectOf(content);
    for (int i = 0; i < views; ++i) {
      // Four to a row, 150 apart across and 100 down: slot 5 lands at x = -150, y = 800.
      auto& button = UiBuilder::Button(content, "Slot" + std::to_string(i),
                                       {-300.f + 150.f * (i % 4), 900.f - 100.f * (i / 4)}, {80, 80});
      auto& slot = button.object().AddComponent<NumberSlot>();
      button.onClick += engine::Delegate<void()>(&slot, &NumberSlot::Press);
      slots.push_back(&slot);
    }
    return grid;
  }
  // Returns the indices of the active views, not the numbers they hold.
  std::vector<int> Shown() {
    std::vector<int> out;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i]->object().activeSelf()) out.push_back(static_cast<int>(i));
    }
    return out;
  }
  // Includes from and leaves out to: Range(0, 3) is 0, 1, 2.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
  }
  std::vector<NumberSlot*> slots;
};

TEST_F(Grid, RowsBeyondTheMinimumShowOnlyWhenTheirFirstViewHoldsASlot) {
  NumberGrid& grid = Make(40);
  // Eighteen numbers fill views 0 to 17. The first 16 views show in any case; the row from 16 to
  // 19 shows because view 16 holds a number, empty views 18 and 19 included; the row from 20
  // starts empty and stays hidden.
  grid.UpdateSlots(Range(100, 118));
  EXPECT_EQ(Shown(), Range(0, 20));
  EXPECT_EQ(*slots[17]->Slot(), 117);
  EXPECT_FALSE(slots[18]->Slot().has_value());
  grid.UpdateSlots(Range(100, 103));
  EXPECT_EQ(Shown(), Range(0, 16));
  grid.UpdateSlots(Range(100, 103), false, false);  // without trimming nothing is hidden again
  EXPECT_EQ(Shown(), Range(0, 16));

  // The selection survives a refresh, without a sound.
  std::vector<NumberSlot*> raised;
  grid.OnSlotSelected += [&](NumberSlot* s) { raised.push_back(s); };
  Tap(*slots[2]);
  Tap(*slots[1]);
  EXPECT_FALSE(slots[2]->selected);
  EXPECT_EQ(raised, (std::vector<NumberSlot*>{slots[2], slots[1]}));
  // The selection belongs to the view's place and not to its number: view 1 stays selected while
  // its content goes from 101 to 201.
  grid.UpdateSlots(Range(200, 203));
  EXPECT_TRUE(slots[1]->selected);
  EXPECT_EQ(slots[1]->sounds, 1);  // the tap's sound only: the refresh selects silently
  // Looks up by the number now held. 100 was replaced by 200, so it is no longer found.
  EXPECT_EQ(grid.FindView(202), slots[2]);
  EXPECT_EQ(grid.FindView(100), nullptr);
  grid.ClearSelection();
  EXPECT_FALSE(slots[1]->selected);
  // Clearing is also raised as an event, with null for the slot.
  EXPECT_EQ(raised.back(), nullptr);
  // The upper limit wins over the 16 views that otherwise show at least.
  grid.SetMaxVisibleSlots(4);
  EXPECT_EQ(Shown(), Range(0, 4));
}

TEST_F(Grid, OverflowViewsShowExactlyWhenTheyHoldAnItem) {
  NumberGrid& grid = Make(16);
  grid.CanOverflow = true;
  // Views from index 10 on are overflow views. Twelve items therefore use two of them, and with
  // ten items they disappear again.
  grid.SlotsUntilOverflow = 10;
  grid.MinSlotsToDisplay = 8;
  grid.UpdateSlots(Range(0, 12), true);
  EXPECT_EQ(Shown(), Range(0, 12));
  EXPECT_TRUE(slots[11]->overflow);
  EXPECT_FALSE(slots[9]->overflow);
  grid.UpdateSlots(Range(0, 10));
  EXPECT_EQ(Shown(), Range(0, 10));
  grid.ScrollToBottom();
  // A normalized position of 0 is the bottom of the scroll area.
  EXPECT_EQ(canvas->GetComponentInChildren<engine::ScrollRect>()->normalizedPosition(), engine::Vector2(0, 0));
}

class FilterButton : public Lists {};

TEST_F(FilterButton, FiltersShowWhenAnyOfTheirTypesIsPresent) {
  engine::SceneObject& row = UiBuilder::Rect(*canvas, "Filters", {0, 0}, {900, 100});
  auto& list = row.AddComponent<FilterListView>();
  struct Spec {
    const char* name;
    std::vector<ItemTypes> types;
  } specs[] = {{"Weapons", {ItemTypes::MainHand}}, {"Armour", {ItemTypes::UpperBody, ItemTypes::OffHand}},
               {"Food", {ItemTypes::Ring}}};
  std::vector<FilterView*> views;
  for (int i = 0; i < 3; ++i) {
    auto& button = UiBuilder::Button(row, specs[i].name, {-300.f + 300.f * i, 0}, {200, 80}, specs[i].name);
    auto& view = button.object().AddComponent<FilterView>();
    view.ItemTypes = specs[i].types;
    view.Button = &button;
    views.push_back(&view);
  }
  e.Frame();
  std::vector<ItemTypes> picked;
  // Armour shows because one of its two types is present; Weapons has none and is hidden.
  list.SetFilterTypes({ItemTypes::OffHand, ItemTypes::Ring}, [&](const std::vector<ItemTypes>& t) { picked = t; });
  EXPECT_FALSE(views[0]->object().activeSelf());
  EXPECT_TRUE(views[1]->object().activeSelf());
  EXPECT_TRUE(views[2]->object().activeSelf());
  // Counts filters that match the given types, one for Armour and one for Weapons, even though
  // Weapons is hidden at this moment.
  EXPECT_EQ(list.GetFilterCount({ItemTypes::UpperBody, ItemTypes::MainHand}), 2);
  Tap(*views[1]);
  // A tap passes on the filter's full list of types, including UpperBody, which was not among the
  // present ones.
  EXPECT_EQ(picked, (std::vector<ItemTypes>{ItemTypes::UpperBody, ItemTypes::OffHand}));
  list.SetFilterTypes({}, nullptr);
  for (auto* v : views) EXPECT_FALSE(v->object().activeSelf());
}

TEST_F(FilterButton, AListFirstUsedWhileHiddenStillFindsItsButtons) {
  engine::SceneObject& row = UiBuilder::Rect(*canvas, "HiddenFilters", {0, 0}, {900, 100});
  auto& list = row.AddComponent<FilterListView>();
  auto& button = UiBuilder::Button(row, "Head", {0, 0}, {200, 80}, "Head");
  auto& view = button.object().AddComponent<FilterView>();
  view.ItemTypes = {ItemTypes::Head};
  view.Button = &button;
  // The row is off before the list is first used, so the search for buttons has to include
  // inactive objects.
  row.SetActive(false);
  list.SetFilterTypes({ItemTypes::Head}, nullptr);
  row.SetActive(true);
  EXPECT_TRUE(view.object().activeSelf());
  EXPECT_EQ(list.GetFilterCount({ItemTypes::Head}), 1);
}

class Panel : public ContentPanelView {
 public:
  // The id comes through AddComponent's arguments and is what the container matches on.
  explicit Panel(int id) : _id(id) {}
  int GetTypeId() const override { return _id; }
  void Show(std::shared_ptr<ContentPanelData>) override { ++shows; }
  int shows = 0;

 private:
  int _id;
};

TEST_F(Lists, ContentPanelsShowByTypeIdAndIgnoreUnknownIds) {
  auto& container = canvas->AddComponent<ContentPanelViewContainer>();
  Panel& recipes = UiBuilder::Rect(*canvas, "Recipes", {0, 0}, {10, 10}).AddComponent<Panel>(3);
  Panel& workers = UiBuilder::Rect(*canvas, "Workers", {0, 0}, {10, 10}).AddComponent<Panel>(5);
  container.SetContentPanels({&recipes, &workers});
  container.Show(5, nullptr);
  EXPECT_FALSE(recipes.object().activeSelf());
  EXPECT_TRUE(workers.object().activeSelf());
  // No panel has id 9: the visible panel stays and is not shown a second time.
  container.Show(9, nullptr);
  EXPECT_TRUE(workers.object().activeSelf());
  EXPECT_EQ(workers.shows, 1);
}

TEST_F(Lists, ImageAndTextViews) {
  auto sword = std::make_shared<engine::Sprite>("sword", engine::Vector2{32, 32});
  ImageTitleTextItemView& titled = CommonPopupBuilders::BuildImageTitleTextItemView(*canvas, "Row", {0, 0});
  // The text holds a backslash and an n as two characters. Set turns them into a line break in the
  // caller's item itself, so the item must be writable.
  ImageTitleTextItem item{sword, "Sword", "Sharp\\nand light"};
  titled.Set(&item);
  EXPECT_EQ(item.Text, "Sharp\nand light");
  EXPECT_EQ(Visible(titled.Text.get()), "Sharp\nand light");
  EXPECT_TRUE(titled.Image->object().parent()->activeSelf());
  // Without a sprite the image's parent is switched off, so a frame around the image goes with it.
  titled.Set("Shield", "Blocks");
  EXPECT_FALSE(titled.Image->object().parent()->activeSelf());
  titled.Set(nullptr, "T", engine::Color(1, 0, 0), "X", engine::Color(0, 1, 0));
  EXPECT_EQ(titled.Title->ColorHex(), "FF0000");

  ImageTextItemView& cost = CommonPopupBuilders::BuildImageTextItemView(*canvas, "Cost", {0, 0});
  cost.Set("Free");
  // Here the image's own object is switched, unlike in the titled row.
  EXPECT_FALSE(cost.Image->object().activeSelf());
  cost.Set(sword);
  EXPECT_TRUE(cost.Image->object().activeSelf());
  EXPECT_EQ(Visible(cost.Text.get()), "");
  ImageTextItem noSprite{nullptr, "12"};
  cost.Set("x", engine::Color(0, 0, 1));
  cost.Set(&noSprite);  // without a sprite the image stays as it was
  EXPECT_FALSE(cost.Image->object().activeSelf());
  EXPECT_EQ(Visible(cost.Text.get()), "12");
  // The blue from the earlier call remains, since setting an item changes the text and not its
  // colour.
  EXPECT_EQ(cost.Text->ColorHex(), "0000FF");

  auto& label = canvas->AddComponent<LabelView>();
  label.Label = &UiBuilder::Label(*canvas, "L", {0, 0}, {10, 10});
  label.Set("Hello");
  auto& buttonView = canvas->AddComponent<ButtonView>();
  buttonView.Button = &UiBuilder::Button(*canvas, "B", {0, 0}, {10, 10});
  buttonView.Text = UiBuilder::Caption(*buttonView.Button);
  buttonView.Set("Go");
  EXPECT_EQ(Visible(label.Label.get()), "Hello");
  EXPECT_EQ(Visible(buttonView.Text.get()), "Go");
}

TEST_F(Lists, FitToSizeScalesTheRowWithinItsLimits) {
  // Three elements of 100 and two gaps of 10: a width of 300 leaves 280 for 300. A width of 200
  // leaves 180, which would be 0.6 and is raised to the limit of 0.8. A width of 400 would give
  // more than 1 and is held at 1.
  struct Case {
    float width;
    float factor;
  } cases[] = {{300, 280.f / 300}, {200, 0.8f}, {400, 1.f}};
  for (const Case& c : cases) {
    engine::SceneObject& row = UiBuilder::Rect(*canvas, "Row", {0, 0}, {c.width, 100});
    auto& fit = row.AddComponent<ResizeUIToFit>();
    fit.Spacing = 10;
    for (int i = 0; i < 3; ++i) fit.ToResize.emplace_back(&engine::RectOf(UiBuilder::Rect(row, "E", {0, 0}, {100, 40})));
    e.Frame();
    EXPECT_NEAR(fit.ToResize[0]->transform().localScale().x, c.factor, 1e-5) << c.width;
    EXPECT_NEAR(fit.ToResize[2]->transform().localScale().y, c.factor, 1e-5) << c.width;
    EXPECT_EQ(fit.ToResize[2]->transform().localScale().z, 1);
    e.Destroy(&row);
  }

  // A fixed element takes its width first; the row follows a change of its own size.
  engine::SceneObject& row = UiBuilder::Rect(*canvas, "Row", {0, 0}, {400, 100});
  auto& fit = row.AddComponent<ResizeUIToFit>();
  fit.CalculateAxis = Axis::Y;
  // Lowered because the factor of 0.2 expected below lies under the usual limit.
  fit.MinScale = 0.1f;
  engine::RectOf(row).SetSizeDelta({400, 200});
  fit.FixedSize.emplace_back(&engine::RectOf(UiBuilder::Rect(row, "Icon", {0, 0}, {50, 50})));
  fit.ToResize.emplace_back(&engine::RectOf(UiBuilder::Rect(row, "Text", {0, 0}, {100, 300})));
  e.Frame();
  // Along Y the icon takes 50 of the 200, leaving 150 for a text of 300, so the factor is 0.5.
  EXPECT_NEAR(fit.ToResize[0]->transform().localScale().x, 150.f / 300, 1e-5);
  engine::RectOf(row).SetSizeDelta({400, 110});
  // 110 less 50 leaves 60 for 300. No frame has run, so the row reacts to the size change itself.
  EXPECT_NEAR(fit.ToResize[0]->transform().localScale().x, 60.f / 300, 1e-5);
}

}  // namespace
}  // namespace varnhold
