/*
 * Builds the marketplace screen's object tree in code and wires its input, leaving listings,
 * sorting and prices to the views it attaches. Build makes the canvas, content and tab strip, then
 * calls one builder per tab. Each of these adds its view, stores it on the screen view and fills
 * in the widgets that view works with. The two row builders for listings and the one for
 * categories are handed to recycling lists as functions, so rows are made by the lists and filled
 * by their own views. The canvas is inactive during all of this and is switched on last.
 */
#include "meta/marketplace/marketplace_window.h"

#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/actionpanel/sell_marketplace_action_button.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "ui/framework/button_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using MarketUi = UiBuilder;

// Used both for the row's own rect and for the height told to the recycling list, so the two
// cannot drift apart. The 80-high header button leaves 10 units of the 90.
constexpr float kMarketCategoryRowHeight = 90;
constexpr float kMarketResultRowHeight = 110;

// Base is deduced apart from T because a pointer to an inherited method has the type of the class
// that declares it. ToggleView, for example, is named through MarketplaceCategoryItemView but may
// belong to its CategoryItemView base, and a single parameter would then fail to deduce.
template <class T, class Base>
void MarketBind(engine::Button& button, T& target, void (Base::*method)()) {
  // The handler holds a Ref rather than the plain reference and tests it on each press, so a press
  // that finds no target does nothing. The method must take no arguments; events that pass a value
  // get their own lambdas below.
  engine::Ref<T> ref(&target);
  button.onClick += [ref, method] {
    if (ref) (ref.get()->*method)();
  };
}

// Builds one category row: a header button that toggles the row, and under it a fixed set of
// subcategory buttons. The number of buttons is set here once, so a recycled row is reused for
// another category without creating objects.
engine::SceneObject& MarketCategoryRow(engine::Transform* parent) {
  engine::SceneObject& row = MarketUi::Rect(parent->object(), "CategoryRow", {0, 0}, {360, kMarketCategoryRowHeight});
  auto& view = row.AddComponent<MarketplaceCategoryItemView>();
  view.Anim = &row.AddComponent<engine::Animator>();
  engine::Button& header = MarketUi::Button(row, "Header", {0, 0}, {360, 80});
  view.Title = MarketUi::Caption(header);
  MarketBind(header, view, &MarketplaceCategoryItemView::ToggleView);
  engine::SceneObject& group = MarketUi::Rect(row, "SubGroup", {0, -80}, {340, 0});
  view.SubGroup = &group;
  for (int i = 0; i < MarketplaceWindow::kSubCategoryButtons; ++i) {
    // Buttons step down by 70 and are 64 high, which leaves a gap of 6: the first sits at 0, the
    // second at -70, the third at -140.
    engine::Button& button = MarketUi::Button(group, "Sub" + std::to_string(i), {0, -70.f * i}, {320, 64});
    auto& sub = button.object().AddComponent<MarketplaceSubCategoryItemView>();
    sub.Title = MarketUi::Caption(button);
    sub.Selected = &MarketUi::Rect(button.object(), "Selected", {-150, 0}, {12, 60});
    MarketBind(button, sub, &MarketplaceSubCategoryItemView::SelectCategory);
  }
  // A new row starts collapsed, showing just its header.
  group.SetActive(false);
  return row;
}

engine::SceneObject& MarketResultRow(engine::Transform* parent) {
  engine::SceneObject& row = MarketUi::Rect(parent->object(), "ResultRow", {0, 0}, {1100, kMarketResultRowHeight});
  auto& view = row.AddComponent<MarketplaceItemView>();
  view.InventorySlotView = &InventorySlotView::Build(row, "Slot", {-500, 0}, {100, 100});
  // Rich text, because item names are shown in colour through markup; the number columns keep the
  // default kind.
  view.ItemName = &MarketUi::Label(row, "ItemName", {-300, 0}, {280, 60}, "", engine::TextKind::Rich);
  view.Quantity = &MarketUi::Label(row, "Quantity", {-120, 0}, {90, 60});
  view.LevelReq = &MarketUi::Label(row, "LevelReq", {-30, 0}, {90, 60});
  view.SellerName = &MarketUi::Label(row, "SellerName", {100, 0}, {160, 60});
  view.TimeLeft = &MarketUi::Label(row, "TimeLeft", {250, 0}, {140, 60});
  view.Cost = &MarketUi::Label(row, "Cost", {380, 0}, {120, 60});
  engine::Button& buy = MarketUi::Button(row, "Buy", {500, 0}, {100, 60}, "Buy");
  view.BuyButton = &buy;
  view.BuyButtonImage = buy.object().GetComponent<engine::Image>();
  MarketBind(buy, view, &MarketplaceItemView::BuyItem);
  // The slot's button is looked up and may be absent; the row then still works, but pressing the
  // slot shows no info.
  if (auto* slotButton = view.InventorySlotView->object().GetComponent<engine::Button>())
    MarketBind(*slotButton, view, &MarketplaceItemView::ShowInfo);
  return row;
}

// Builds a row for one of the player's own listings. It creates the widgets for every state at
// once and hides none of them, so the row's view has to switch them for the listing it shows, also
// when the row is recycled.
engine::SceneObject& MarketManageRow(engine::Transform* parent) {
  engine::SceneObject& row = MarketUi::Rect(parent->object(), "ListingRow", {0, 0}, {1400, kMarketResultRowHeight});
  auto& view = row.AddComponent<MarketplaceItemManageView>();
  view.InventorySlotView = &InventorySlotView::Build(row, "Slot", {-640, 0}, {100, 100});
  view.ItemName = &MarketUi::Label(row, "ItemName", {-440, 0}, {280, 60}, "", engine::TextKind::Rich);
  view.Quantity = &MarketUi::Label(row, "Quantity", {-260, 0}, {90, 60});
  view.TimeLeft = &MarketUi::Label(row, "TimeLeft", {-120, 0}, {180, 60}, "", engine::TextKind::Rich);
  view.Cost = &MarketUi::Label(row, "Cost", {30, 0}, {120, 60});
  // The three state labels share one position, so no more than one may be active at a time.
  view.Sold = &MarketUi::Label(row, "Sold", {150, 0}, {100, 60}, "Sold").object();
  view.Listed = &MarketUi::Label(row, "Listed", {150, 0}, {100, 60}, "Listed").object();
  view.Unlisted = &MarketUi::Label(row, "Unlisted", {150, 0}, {100, 60}, "Unlisted").object();
  // Relist and Unlist overlap at x 320, Collect and Retrieve at x 480. At most one of each pair
  // can be shown, or the buttons would cover each other.
  engine::Button& relist = MarketUi::Button(row, "Relist", {320, 0}, {140, 60}, "Relist");
  engine::Button& unlist = MarketUi::Button(row, "Unlist", {320, 0}, {140, 60}, "Unlist");
  // Created without a title, since its caption carries the seller's proceeds and is written per
  // listing through CollectButtonText.
  engine::Button& collect = MarketUi::Button(row, "Collect", {480, 0}, {160, 60});
  engine::Button& retrieve = MarketUi::Button(row, "Retrieve", {480, 0}, {160, 60}, "Retrieve");
  view.CollectButtonText = MarketUi::Caption(collect);
  view.Relist = &relist.object();
  view.Unlist = &unlist.object();
  view.CollectReward = &collect.object();
  view.RetrieveItem = &retrieve.object();
  MarketBind(relist, view, &MarketplaceItemManageView::RelistItem);
  MarketBind(unlist, view, &MarketplaceItemManageView::UnlistItem);
  MarketBind(collect, view, &MarketplaceItemManageView::CollectItemReward);
  MarketBind(retrieve, view, &MarketplaceItemManageView::RetrieveBackItem);
  if (auto* slotButton = view.InventorySlotView->object().GetComponent<engine::Button>())
    MarketBind(*slotButton, view, &MarketplaceItemManageView::ShowInfo);
  return row;
}

void MarketHeaders(engine::SceneObject& parent) {
  const std::pair<MarketplaceHeaderType, const char*> headers[] = {
      {MarketplaceHeaderType::Item, "Item"},         {MarketplaceHeaderType::Name, "Name"},
      {MarketplaceHeaderType::Quantity, "Qty"},      {MarketplaceHeaderType::Level, "Level"},
      {MarketplaceHeaderType::Seller, "Seller"},     {MarketplaceHeaderType::TimeLeft, "Time Left"},
      {MarketplaceHeaderType::Cost, "Cost"},
  };
  float x = -500;
  for (const auto& [type, title] : headers) {
    engine::Button& button = MarketUi::Button(parent, std::string(title) + "Header", {x, 0}, {140, 60}, title);
    auto& header = button.object().AddComponent<MarketplaceSortableHeader>();
    // This is the value the header reports when pressed. Left at its default, the column would
    // sort as Item.
    header.HeaderType = type;
    header.Ascend = &MarketUi::Label(button.object(), "Ascend", {60, 0}, {20, 20}, "^").object();
    header.Descend = &MarketUi::Label(button.object(), "Descend", {60, 0}, {20, 20}, "v").object();
    // Both arrows occupy the same spot and start hidden, which matches the header's initial
    // SortOrder of None.
    header.Ascend->SetActive(false);
    header.Descend->SetActive(false);
    MarketBind(button, header, &MarketplaceSortableHeader::ToggleSort);
    // Buttons are 140 wide, so a step of 160 leaves 20 between them. Seven headers run from -500
    // to 460.
    x += 160;
  }
}

void BuildSearchTab(engine::SceneObject& content, MarketplaceView& screen) {
  engine::SceneObject& root = MarketUi::Stretched(content, "Search");
  auto& search = root.AddComponent<MarketplaceSearchView>();
  screen.MarketplaceSearchView = &search;
  engine::SceneObject& categories = MarketUi::Rect(root, "Categories", {-720, -40}, {380, 880});
  search.ScrollRect = &MarketUi::RecyclingList(categories, {0, 0}, {380, 880}, kMarketCategoryRowHeight, &MarketCategoryRow);
  search.SearchField = &MarketUi::InputField(root, "SearchField", {200, 400}, {600, 60});
  engine::Ref<MarketplaceSearchView> ref(&search);
  // Runs on each change of the text, not at the end of editing, so the list narrows while the
  // player types.
  search.SearchField->onValueChanged += [ref](const std::string&) {
    if (ref) ref->FilterResults();
  };
  engine::Button& refresh = MarketUi::Button(root, "Refresh", {600, 400}, {140, 60}, "Refresh");
  MarketBind(refresh, search, &MarketplaceSearchView::Refresh);
  // Same x and width as the results list below; move or resize the two together.
  engine::SceneObject& headers = MarketUi::Rect(root, "Headers", {200, 320}, {1100, 60});
  MarketHeaders(headers);
  engine::SceneObject& results = MarketUi::Rect(root, "Results", {200, -120}, {1100, 800});
  search.ItemsScrollRect =
      &MarketUi::RecyclingList(results, {0, 0}, {1100, 800}, kMarketResultRowHeight, &MarketResultRow);
}

void BuildManageTab(engine::SceneObject& content, MarketplaceView& screen) {
  engine::SceneObject& root = MarketUi::Stretched(content, "Manage");
  auto& manage = root.AddComponent<MarketplaceManageView>();
  screen.MarketplaceManageView = &manage;
  engine::SceneObject& rows = MarketUi::Rect(root, "Listings", {0, -60}, {1400, 880});
  manage.ItemsScrollRect = &MarketUi::RecyclingList(rows, {0, 0}, {1400, 880}, kMarketResultRowHeight, &MarketManageRow);
}

// Builds the sell tab: the bag grid on the left, the action panel with the price and quantity form
// on the right. The list action is handed back through listButton, which Build passes in as a
// field of its result.
void BuildSellTab(engine::SceneObject& content, MarketplaceView& screen,
                                         SellMarketPlaceActionButton*& listButton) {
  engine::SceneObject& root = MarketUi::Stretched(content, "Sell");
  auto& sell = root.AddComponent<MarketplaceSellView>();
  screen.MarketplaceSellView = &sell;
  auto& slots = InventorySlotsView::BuildGrid(root, {-450, -40}, {600, 880}, MarketplaceWindow::kSellCells);
  sell.InventorySlotsView = &slots;
  engine::SceneObject& side = MarketUi::Rect(root, "Side", {450, 0}, {420, 1000});
  auto& panel = InventoryActionPanelView::Build(side);
  sell.InventoryActionPanelView = &panel;
  // The form and the list button become children of the panel's action content, so they show and
  // hide with it. ActionContent must already be set when Build of the panel returns.
  engine::SceneObject& panelContent = panel.ActionContent->object();
  engine::SceneObject& form = MarketUi::Rect(panelContent, "Form", {0, -200}, {400, 300});
  sell.PerItemCostInput = &MarketUi::InputField(form, "PerItemCost", {0, 120}, {300, 50});
  sell.MinValue = &MarketUi::Label(form, "MinValue", {0, 75}, {300, 40});
  sell.QuantityInput = &MarketUi::InputField(form, "Quantity", {0, 20}, {200, 50});
  engine::Button& minus = MarketUi::Button(form, "Decrease", {-150, 20}, {60, 50}, "-");
  engine::Button& plus = MarketUi::Button(form, "Increase", {150, 20}, {60, 50}, "+");
  MarketBind(minus, sell, &MarketplaceSellView::DecreaseQuantity);
  MarketBind(plus, sell, &MarketplaceSellView::IncreaseQuantity);
  sell.QuantitySlider = &MarketUi::Slider(form, "QuantitySlider", {0, -40}, {360, 40});
  sell.TotalAmount = &MarketUi::Label(form, "TotalAmount", {-100, -100}, {180, 40});
  sell.SaleFee = &MarketUi::Label(form, "SaleFee", {100, -100}, {180, 40});
  engine::Ref<MarketplaceSellView> ref(&sell);
  // Price and quantity are read when editing ends, so a half-typed number such as the 1 of 150 is
  // not taken as the value.
  sell.PerItemCostInput->onEndEdit += [ref](const std::string& text) {
    if (ref) ref->OnPerItemCostModified(text);
  };
  sell.QuantityInput->onEndEdit += [ref](const std::string& text) {
    if (ref) ref->OnQuantityModified(text);
  };
  sell.QuantitySlider->onValueChanged += [ref](float value) {
    if (ref) ref->OnQuantitySliderModified(value);
  };
  // The list action beside the panel's own button.
  engine::SceneObject& holder = MarketUi::Rect(panelContent, "List", {0, -380}, {200, 60});
  auto& action = holder.AddComponent<SellMarketPlaceActionButton>();
  engine::Button& button = MarketUi::Button(holder, "Button", {0, 0}, {200, 60}, "List");
  auto& buttonView = button.object().AddComponent<ButtonView>();
  buttonView.Button = &button;
  buttonView.Text = MarketUi::Caption(button);
  // The action sits on the holder and its button on a child, so the action reaches the button
  // through this view.
  action.ButtonView = &buttonView;
  MarketBind(button, static_cast<ActionButton&>(action), &ActionButton::PerformAction);
  listButton = &action;
}

}  // namespace

// Creates the whole screen in the given scene and returns handles to the view, the tab buttons and
// the list action.
MarketplaceWindow MarketplaceWindow::Build(engine::Scene& scene) {
  MarketplaceWindow built;
  engine::Canvas& canvas = MarketUi::Canvas(scene, "MarketplaceCanvas", 20);
  // Kept inactive until the end, so that no view is active while its widget references are still
  // unset.
  canvas.object().SetActive(false);
  engine::SceneObject& root = MarketUi::Stretched(canvas.object(), "MarketplaceView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<MarketplaceView>();
  built.view = &view;
  engine::SceneObject& content = MarketUi::Stretched(root, "Content");
  MarketUi::Label(content, "Header", {0, 480}, {800, 80}, "Marketplace");

  engine::SceneObject& tabs = MarketUi::Rect(content, "Tabs", {-600, 480}, {600, 80});
  auto& tabGroup = tabs.AddComponent<TabGroup>();
  tabGroup.TabActive = std::make_shared<engine::Sprite>();
  tabGroup.TabInactive = std::make_shared<engine::Sprite>();
  std::vector<engine::Image*> tabImages;
  engine::Ref<MarketplaceView> ref(&view);
  const std::pair<MarketplaceViews, const char*> kinds[] = {
      {MarketplaceViews::Buy, "Buy"}, {MarketplaceViews::Sell, "Sell"}, {MarketplaceViews::Manage, "Manage"}};
  float x = -200;
  for (const auto& [tab, title] : kinds) {
    engine::Button& button = MarketUi::Button(tabs, std::string(title) + "Tab", {x, 0}, {180, 70}, title);
    x += 200;
    tabImages.push_back(button.object().GetComponent<engine::Image>());
    // Copied by value for the handler, because kinds is a local array that is gone by the time a
    // button is pressed.
    const MarketplaceViews chosen = tab;
    button.onClick += [ref, chosen] {
      if (ref) ref->SelectTab(chosen);
    };
    built.tabButtons.push_back(&button);
  }
  // The images go in the order of kinds, which is also the numeric order of MarketplaceViews: Buy
  // 0, Sell 1, Manage 2. Keep all three in step when adding a tab.
  tabGroup.SetGroup(tabImages);
  view.Tabs = &tabGroup;
  // Placed at the right edge of the Manage button, which is centred at 200 and 180 wide.
  view.NotificationIcon = &MarketUi::Label(tabs, "Notification", {300, 30}, {30, 30}, "!").object();

  // The three tabs fill the same content area and none is hidden here; choosing the visible one is
  // left to the screen view.
  BuildSearchTab(content, view);
  BuildSellTab(content, view, built.listButton);
  BuildManageTab(content, view);
  view.PreviewActionPanel = &PreviewActionPanelContentView::Build(content);

  CloseScreens::AddButton(content);
  canvas.object().SetActive(true);
  return built;
}

// Searches again on each call and keeps no pointer, so a rebuilt screen is not missed.
MarketplaceView* MarketplaceWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<MarketplaceView>(engine, ScreenKeys::Marketplace);
}

}  // namespace varnhold
