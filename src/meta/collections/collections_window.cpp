/*
 * Builds the collection book's screen in code, on a canvas that stays inactive until the last
 * reference is set. The root object carries the CollectionView, and what the player sees hangs
 * below one Content object. Small helpers make the repeated pieces: cells, category rows and the
 * action button. The view receives its parts through its public fields, and clicks reach the
 * components through handlers that hold a Ref and test it before use. The caller gets back
 * pointers to the view and to the filter and pager controls.
 */
#include "meta/collections/collections_window.h"

#include <string>

#include "engine/anim/animator.h"
#include "hud/actions/screen_actions.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/screen_lookup.h"

namespace varnhold {

namespace {

using BookUi = UiBuilder;

// Serves both as the height of a row and as the value handed to the list, so the two cannot drift
// apart. A header is 80 high, which leaves 10 units of a closed row free.
constexpr float kBookRowHeight = 90;

// A cell: a tap selects it; the icon, the worn, new and selected marks above it.
CollectionItemSlotView& BookCell(engine::SceneObject& parent, const std::string& name,
                                 engine::Vector2 offset) {
  engine::Button& button = BookUi::Button(parent, name, offset, {96, 96});
  auto& cell = button.object().AddComponent<CollectionItemSlotView>();
  // An icon of 80 centred in a cell of 96 leaves a rim of 8 on each side, while the selected mark
  // spans the full cell.
  cell.Icon = &BookUi::Image(button.object(), "Icon", {0, 0}, {80, 80});
  cell.SelectedOverlay = &BookUi::Rect(button.object(), "Selected", {0, 0}, {96, 96});
  cell.EquippedOverlay = &BookUi::Label(button.object(), "Equipped", {-30, -30}, {36, 36}, "E").object();
  cell.NewItemOverlay = &BookUi::Label(button.object(), "New", {30, 30}, {36, 36}, "!").object();
  // The loop goes over the addresses of the Ref fields, so all three have to be assigned before
  // it. The marks start hidden.
  for (auto* overlay : {&cell.SelectedOverlay, &cell.EquippedOverlay, &cell.NewItemOverlay})
    (*overlay)->SetActive(false);
  engine::Ref<CollectionItemSlotView> ref(&cell);
  button.onClick += [ref] {
    if (ref) ref->Select();
  };
  return cell;
}

// A category row: its header toggles the row; below it the sub-category buttons, shown while open.
engine::SceneObject& BookCategoryRow(engine::Transform* parent) {
  engine::SceneObject& row = BookUi::Rect(parent->object(), "CategoryRow", {0, 0}, {360, kBookRowHeight});
  auto& view = row.AddComponent<CollectionCategoryItemView>();
  view.Anim = &row.AddComponent<engine::Animator>();
  engine::Button& header = BookUi::Button(row, "Header", {0, 0}, {360, 80});
  view.Title = BookUi::Caption(header);
  engine::Ref<CollectionCategoryItemView> ref(&view);
  header.onClick += [ref] {
    if (ref) ref->ToggleView();
  };
  // Starts 80 below the row's origin, the height of the header. It has no height of its own; the
  // buttons are placed by their offsets.
  engine::SceneObject& group = BookUi::Rect(row, "SubGroup", {0, -80}, {340, 0});
  view.SubGroup = &group;
  // The buttons are made up front, the same number for each row. Button i sits at -70 * i, so the
  // twelve run from 0 down to -770, and at 64 high they leave 6 units between neighbours.
  for (int i = 0; i < CollectionsWindow::kSubCategoryButtons; ++i) {
    engine::Button& button = BookUi::Button(group, "Sub" + std::to_string(i), {0, -70.f * i}, {320, 64});
    auto& sub = button.object().AddComponent<CollectionSubCategoryItemView>();
    sub.Title = BookUi::Caption(button);
    sub.Selected = &BookUi::Rect(button.object(), "Selected", {-150, 0}, {12, 60});
    sub.NewItemsOverlay = &BookUi::Label(button.object(), "New", {140, 20}, {30, 30}, "!").object();
    engine::Ref<CollectionSubCategoryItemView> subRef(&sub);
    button.onClick += [subRef] {
      if (subRef) subRef->SelectCategory();
    };
  }
  // A row starts closed; the header's ToggleView is what opens it.
  group.SetActive(false);
  return row;
}

// The action's group holds its button; the group shows while the action applies.
void BookActionButton(engine::SceneObject& parent) {
  engine::SceneObject& group = BookUi::Rect(parent, "ActionGroup", {0, 0}, {240, 80});
  engine::Button& button = BookUi::Button(group, "Action", {0, 0}, {240, 80}, "Equip");
  // The component sits on the enclosing group and not on the button, so the press comes from a
  // child of the object that carries the action.
  auto& action = group.AddComponent<CollectionActionButton>();
  action.Button = &button;
  action.Label = BookUi::Caption(button);
  engine::Ref<CollectionActionButton> ref(&action);
  button.onClick += [ref] {
    if (ref) ref->Run();
  };
}

}  // namespace

CollectionsWindow CollectionsWindow::Build(engine::Scene& scene) {
  CollectionsWindow built;
  engine::Canvas& canvas = BookUi::Canvas(scene, "CollectionsCanvas", 20);
  // Put together inactive, so that every component wakes with its references in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = BookUi::Stretched(canvas.object(), "CollectionView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<CollectionView>();
  built.view = &view;
  engine::SceneObject& content = BookUi::Stretched(root, "Content");
  BookUi::Label(content, "Header", {0, 480}, {800, 80}, "Collections");

  engine::SceneObject& tabs = BookUi::Rect(content, "Tabs", {-700, 480}, {200, 80});
  auto& tabGroup = tabs.AddComponent<TabGroup>();
  tabGroup.TabActive = std::make_shared<engine::Sprite>();
  tabGroup.TabInactive = std::make_shared<engine::Sprite>();
  engine::Button& bookTab = BookUi::Button(tabs, "Book", {0, 0}, {200, 80}, "Book");
  // The group has a single tab, which the handler below names by index 0. A further tab needs its
  // image in this list and a handler with its own index.
  tabGroup.SetGroup({bookTab.object().GetComponent<engine::Image>()});
  engine::Ref<TabGroup> tabsRef(&tabGroup);
  bookTab.onClick += [tabsRef] {
    if (tabsRef) tabsRef->OnTabButtonClicked(0);
  };
  view._tabGroup = &tabGroup;

  engine::Ref<CollectionView> ref(&view);
  // A panel, so that a tap on the toggle lands on it.
  engine::SceneObject& ownedObject = BookUi::Panel(content, "OwnedOnly", {-400, 480}, {250, 70});
  BookUi::Label(ownedObject, "Label", {0, 0}, {250, 70}, "Owned");
  built.ownedOnly = &ownedObject.AddComponent<engine::Toggle>();
  built.ownedOnly->onValueChanged += [ref](bool on) {
    if (ref) ref->FilterOwned(on);
  };

  engine::SceneObject& categories = BookUi::Rect(content, "Categories", {-720, -40}, {380, 880});
  // The list is given the function that builds a row, not finished rows, so whatever a row needs
  // has to be set up inside BookCategoryRow.
  view._categoriesScrollRect =
      &BookUi::RecyclingList(categories, {0, 0}, {380, 880}, kBookRowHeight, &BookCategoryRow);

  engine::SceneObject& grid = BookUi::Rect(content, "Slots", {-80, 0}, {840, 820});
  auto& slots = grid.AddComponent<CollectionItemSlotsView>();
  // Fills the page in rows of eight, 104 units apart, which leaves 8 between cells of 96. Cell 0
  // lands at (-360, 360), cell 8 starts the second row at (-360, 256), and cell 47 ends the sixth
  // at (368, -160).
  for (int i = 0; i < CollectionView::SlotsPerPage; ++i) {
    const float x = -360.f + 104.f * static_cast<float>(i % 8);
    const float y = 360.f - 104.f * static_cast<float>(i / 8);
    BookCell(grid, "Cell" + std::to_string(i), {x, y});
  }
  view._slotsView = &slots;

  engine::SceneObject& pager = BookUi::Rect(content, "Pager", {-80, -450}, {500, 70});
  auto& pages = pager.AddComponent<PageView>();
  pages.PageText = &BookUi::Label(pager, "PageText", {0, 0}, {200, 70});
  engine::Ref<PageView> pagesRef(&pages);
  built.previousPage = &BookUi::Button(pager, "Previous", {-180, 0}, {100, 70}, "<");
  built.previousPage->onClick += [pagesRef] {
    if (pagesRef) pagesRef->PageDown();
  };
  built.nextPage = &BookUi::Button(pager, "Next", {180, 0}, {100, 70}, ">");
  built.nextPage->onClick += [pagesRef] {
    if (pagesRef) pagesRef->PageUp();
  };
  view._pageView = &pages;

  engine::SceneObject& panelObject = BookUi::Rect(content, "ActionPanel", {620, 0}, {520, 820});
  auto& panel = panelObject.AddComponent<CollectionActionPanelView>();
  // The instructions and the content are siblings under the panel, so one can be shown while the
  // other is hidden.
  panel.Instructions =
      &BookUi::Label(panelObject, "Instructions", {0, 0}, {480, 200}, "Select an item").object();
  engine::SceneObject& panelContent = BookUi::Stretched(panelObject, "Content");
  auto& contentView = panelContent.AddComponent<CollectionActionPanelContentView>();
  // Made by the same helper as the grid's cells but placed under the panel's content, so it is not
  // one of the 48 cells of a page.
  contentView.PreviewSlot = &BookCell(panelContent, "Preview", {0, 300});
  // Rich text, because the name is shown in its rarity colour.
  contentView.ItemName =
      &BookUi::Label(panelContent, "ItemName", {0, 200}, {480, 60}, "", engine::TextKind::Rich);
  contentView.InformationView = &BookUi::Label(panelContent, "Information", {0, 60}, {480, 200});
  engine::SceneObject& buttons = BookUi::Rect(panelContent, "Buttons", {0, -300}, {480, 80});
  // One button serves for both wearing and removing; "Equip" is only its first caption.
  BookActionButton(buttons);
  panel.Content = &contentView;
  view._actionPanelView = &panel;

  CloseScreens::AddButton(content);
  // Has to stay the last step before returning: a reference assigned after it would still be empty
  // when the components wake.
  canvas.object().SetActive(true);
  return built;
}

// Searches the screen's scene on each call and keeps no pointer, so the result has to be tested
// for null.
CollectionView* CollectionsWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<CollectionView>(engine, ScreenKeys::CollectionsWindow);
}

}  // namespace varnhold
