/*
 * Builds the merchant screen in code and wires its controls to the view. Build creates the canvas
 * inactive, adds the tabs, the item grid, one action panel per side and the currency counter,
 * hands their components to NpcMerchantInventoryView, and activates the canvas at the end. Clicks
 * on the tabs go to the view, while clicks on a panel's main button go to that panel's own action.
 * Find looks the view up again later by its screen key.
 */
#include "meta/merchant/npc_merchant_window.h"

#include <string>

#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/currency/currency_display_view.h"
#include "ui/framework/button_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using MerchantUi = UiBuilder;

// The price beside the panel's main button: the currency's icon and the amount.
ImageTextItemView& MerchantPrice(InventoryActionPanelView& panel, engine::Button** button, const std::string& label) {
  engine::SceneObject& content = panel.ActionContent->object();
  ActionButton* primary = panel.ActionContent->PrimaryAction.get();
  // Without a primary action button the label, the out pointer and the click handler are all left
  // out, and the caller's pointer keeps the value it came with; the price below is made in either
  // case.
  if (primary && primary->ButtonView) {
    if (primary->ButtonView->Text) primary->ButtonView->Text->text = label;
    if (button) *button = primary->ButtonView->Button.get();
    // The handler holds a Ref and tests it on each click, so a click after the action button is
    // gone does nothing.
    engine::Ref<ActionButton> ref(primary);
    primary->ButtonView->Button->onClick += [ref] {
      if (ref) ref->PerformAction();
    };
  }
  engine::SceneObject& price = MerchantUi::Rect(content, "Price", {0, -390}, {200, 40});
  auto& item = price.AddComponent<ImageTextItemView>();
  item.Image = &MerchantUi::Image(price, "Icon", {-70, 0}, {36, 36});
  item.Text = &MerchantUi::Label(price, "Amount", {20, 0}, {150, 40});
  return item;
}

}  // namespace

// The pointers in the result own nothing: the objects belong to the scene, so they are good only
// while its canvas lives.
NpcMerchantWindow NpcMerchantWindow::Build(engine::Scene& scene) {
  NpcMerchantWindow built;
  engine::Canvas& canvas = MerchantUi::Canvas(scene, "NpcMerchantCanvas", 20);
  // Inactive until the last step, so the view is not live while its references are still null.
  canvas.object().SetActive(false);
  engine::SceneObject& root = MerchantUi::Stretched(canvas.object(), "NpcMerchantInventoryView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<NpcMerchantInventoryView>();
  built.view = &view;
  engine::SceneObject& content = MerchantUi::Stretched(root, "Content");
  MerchantUi::Label(content, "Header", {0, 480}, {800, 80}, "Merchant");

  engine::SceneObject& tabs = MerchantUi::Rect(content, "Tabs", {-500, 480}, {420, 80});
  auto& tabGroup = tabs.AddComponent<TabGroup>();
  tabGroup.TabActive = std::make_shared<engine::Sprite>();
  tabGroup.TabInactive = std::make_shared<engine::Sprite>();
  built.buyTab = &MerchantUi::Button(tabs, "BuyTab", {-100, 0}, {180, 70}, "Buy");
  built.sellTab = &MerchantUi::Button(tabs, "SellTab", {100, 0}, {180, 70}, "Sell");
  tabGroup.SetGroup({built.buyTab->object().GetComponent<engine::Image>(),
                     built.sellTab->object().GetComponent<engine::Image>()});
  view._tabGroup = &tabGroup;
  engine::Ref<NpcMerchantInventoryView> ref(&view);
  built.buyTab->onClick += [ref] {
    if (ref) ref->ShowBuyItems();
  };
  built.sellTab->onClick += [ref] {
    if (ref) ref->ShowSellItems();
  };

  auto& slots = InventorySlotsView::BuildGrid(content, {-250, -40}, {600, 880}, kCells);
  view._inventorySlotsView = &slots;

  // Both sides sit at the same spot, {500, 0} with size {420, 1000}, so they cover each other if
  // both are active.
  engine::SceneObject& buySide = MerchantUi::Rect(content, "BuySide", {500, 0}, {420, 1000});
  auto& buyPanel = InventoryActionPanelView::Build(buySide);
  view._inventoryActionPanelBuyView = &buyPanel;
  engine::Button* buyButton = nullptr;
  view._buyButtonItem = &MerchantPrice(buyPanel, &buyButton, "Buy");
  view._buyButton = buyButton;
  engine::SceneObject& sellSide = MerchantUi::Rect(content, "SellSide", {500, 0}, {420, 1000});
  auto& sellPanel = InventoryActionPanelView::Build(sellSide);
  view._inventoryActionPanelSellView = &sellPanel;
  // No button is asked for here, since the view keeps a reference to the buy button alone.
  view._sellButtonItem = &MerchantPrice(sellPanel, nullptr, "Sell");

  engine::SceneObject& currency = MerchantUi::Rect(content, "Currency", {300, 480}, {240, 60});
  auto& display = currency.AddComponent<CurrencyDisplayView>();
  engine::SceneObject& counter = MerchantUi::Rect(currency, "Counter", {0, 0}, {240, 60});
  auto& counterView = counter.AddComponent<ImageTextItemView>();
  counterView.Image = &MerchantUi::Image(counter, "Icon", {-90, 0}, {40, 40});
  counterView.Text = &MerchantUi::Label(counter, "Amount", {20, 0}, {180, 50});
  display._currencyDisplay = &counterView;
  view._currencyDisplayView = &display;

  CloseScreens::AddButton(content);
  canvas.object().SetActive(true);
  return built;
}

NpcMerchantInventoryView* NpcMerchantWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<NpcMerchantInventoryView>(engine, ScreenKeys::NpcMerchantInventory);
}

}  // namespace varnhold
