/*
 * Builds the shop screen as a tree of scene objects and hands back pointers to the parts that
 * callers need. The tree is created under a switched-off canvas, each sub-view is filled in and
 * then linked into the ShopView, and the canvas is switched on last. Button handlers hold a Ref to
 * their component and test it first, so a click does nothing once that component is gone. Find is
 * the later way in: it looks the view up in the screen's scene.
 */
#include "meta/shop/shop_window.h"

#include <string>

#include "hud/actions/popup_actions.h"
#include "hud/actions/screen_actions.h"
#include "hud/appearance/body_preview_panel.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/membership/membership_view.h"
#include "meta/rewards/daily_mount_horn_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using ShopUi = UiBuilder;

// Creates one pack row with empty name and description labels; its texts and icon are not chosen
// here. The returned reference belongs to the row object in the scene, so the caller may store its
// address but must not delete it.
ShopPackItemView& ShopPackRow(engine::SceneObject& parent, int index) {
  // Rows are 140 high at a step of 150, which leaves a gap of 10: index 0 sits at y 300, index 1
  // at 150, index 3 at -150.
  engine::SceneObject& row = ShopUi::Rect(parent, "ShopPack" + std::to_string(index), {0, 300.f - 150.f * index}, {1100, 140});
  auto& view = row.AddComponent<ShopPackItemView>();
  view.PackIcon = &ShopUi::Image(row, "Icon", {-480, 0}, {120, 120});
  view.PackName = &ShopUi::Label(row, "Name", {-150, 40}, {500, 50}, "", engine::TextKind::Rich);
  view.PackDescription = &ShopUi::Label(row, "Description", {-150, -20}, {500, 60});
  view.SlotsView = &InventoryBarSlotsView::BuildRow(row, "Slots", {230, 0}, ShopWindow::kPackSlots, 60);
  engine::Button& preview = ShopUi::Button(row, "PreviewSkin", {450, 0}, {160, 70}, "Preview");
  // The view keeps the button's scene object, not the Button, while the click handler below is
  // attached to the Button itself.
  view.PreviewSkinButton = &preview.object();
  engine::Ref<ShopPackItemView> ref(&view);
  preview.onClick += [ref] {
    if (ref) ref->Preview();
  };
  return view;
}

// A tab without a sprite would be hidden by its group.
void ShopTabSprites(TabGroup& group) {
  // Both states get a sprite of their own with no picture, so selected and unselected tabs differ
  // here only through the text colour set below.
  group.TabActive = std::make_shared<engine::Sprite>();
  group.TabInactive = std::make_shared<engine::Sprite>();
  group.TextColorInactive = engine::Color(0.7f, 0.7f, 0.7f, 1.f);
}

}  // namespace

// The returned struct holds plain pointers to components attached to objects of the scene. It can
// be copied freely, but it does not keep them alive, so the pointers must not be used after the
// scene's objects are destroyed.
ShopWindow ShopWindow::Build(engine::Scene& scene) {
  ShopWindow built;
  engine::Canvas& canvas = ShopUi::Canvas(scene, "ShopCanvas", 20);
  // Switched off before any child exists, so nothing below is active while the views still have
  // unset pointers. The matching switch-on is the last step before the return.
  canvas.object().SetActive(false);
  engine::SceneObject& root = ShopUi::Stretched(canvas.object(), "ShopView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<ShopView>();
  built.view = &view;
  engine::SceneObject& content = ShopUi::Stretched(root, "Content");
  ShopUi::Label(content, "Header", {0, 480}, {800, 80}, "Shop");

  // The membership tab, left of the shop's category tabs.
  engine::SceneObject& membershipTabs = ShopUi::Rect(content, "MembershipTabs", {-800, 380}, {200, 80});
  // Membership has a tab group of its own, apart from the group of the category tabs, so ShopView
  // holds the two separately and has to keep their selection in step.
  auto& membershipGroup = membershipTabs.AddComponent<TabGroup>();
  ShopTabSprites(membershipGroup);
  engine::Button& membershipTab = ShopUi::Button(membershipTabs, "Membership", {0, 0}, {200, 80}, "Membership");
  membershipGroup.SetGroup({membershipTab.object().GetComponent<engine::Image>()});
  view._membershipCategories = &membershipGroup;
  engine::Ref<ShopView> viewRef(&view);
  // This tab calls the ShopView directly, unlike the category tabs, which go through their own
  // item view.
  membershipTab.onClick += [viewRef] {
    if (viewRef) viewRef->ShowMembership();
  };

  engine::SceneObject& tabs = ShopUi::Rect(content, "Categories", {100, 380}, {1600, 80});
  auto& list = tabs.AddComponent<ShopCategoryListView>();
  list._tabGroup = &tabs.AddComponent<TabGroup>();
  ShopTabSprites(*list._tabGroup);
  for (int i = 0; i < kTabViews; ++i) {
    // Tab centres run from -700 to 700 in steps of 200. With a width of 190 the outer edges lie at
    // -795 and 795, just inside the strip of 1600; raising kTabViews means changing these numbers
    // too.
    engine::Button& tab = ShopUi::Button(tabs, "Category" + std::to_string(i), {-700.f + 200.f * i, 0}, {190, 80});
    auto& item = tab.object().AddComponent<ShopCategoryItemView>();
    item.Text = ShopUi::Caption(tab);
    item._notificationIcon = &ShopUi::Image(tab.object(), "Badge", {80, 30}, {30, 30}).object();
    engine::Ref<ShopCategoryItemView> itemRef(&item);
    tab.onClick += [itemRef] {
      if (itemRef) itemRef->Select();
    };
    // Added in creation order, so position i in the list is the i-th tab from the left.
    list._categoryItemViews.emplace_back(&item);
  }
  view._categoryListView = &list;

  engine::SceneObject& membership = ShopUi::Rect(content, "Membership", {0, 0}, {1200, 600});
  auto& membershipView = membership.AddComponent<MembershipView>();
  // The status texts sit under a panel of their own, so they can be hidden together without hiding
  // the whole membership object.
  membershipView._membershipStatusPanel = &ShopUi::Rect(membership, "Status", {0, 0}, {1200, 300});
  membershipView.MembershipStatus = &ShopUi::Label(*membershipView._membershipStatusPanel, "MembershipStatus",
                                                   {0, 60}, {600, 60}, "", engine::TextKind::Rich);
  membershipView.MembershipDaysRemaining =
      &ShopUi::Label(*membershipView._membershipStatusPanel, "DaysRemaining", {0, -20}, {600, 60});
  view._membershipView = &membershipView;

  engine::SceneObject& packArea = ShopUi::Rect(content, "PackArea", {0, -60}, {1200, 800});
  engine::SceneObject& packContent = ShopUi::Stretched(packArea, "PackContent");
  auto& packs = packContent.AddComponent<ShopPackItemListView>();
  // The list component and the scrolled content are the same object, so moving this transform
  // moves all pack rows with it.
  packs._scrollContent = packContent.GetComponent<engine::RectTransform>();
  // The number of rows is fixed at kPackViews; list position and row index agree, so the first
  // entry is the top row.
  for (int i = 0; i < kPackViews; ++i) packs._shopPackItemViews.emplace_back(&ShopPackRow(packContent, i));
  view._shopPackItemListView = &packs;
  view._packArea = &packArea;

  engine::SceneObject& hornObject = ShopUi::Rect(content, "DailyMountHorn", {700, -400}, {400, 160});
  auto& horn = hornObject.AddComponent<DailyMountHornView>();
  engine::Button& collect = ShopUi::Button(hornObject, "Collect", {0, -30}, {300, 80}, "Collect");
  horn._collectButton = &collect;
  horn._collectButtonText = ShopUi::Caption(collect);
  auto& countdown = ShopUi::Rect(hornObject, "Countdown", {0, 40}, {300, 60}).AddComponent<CountdownTimerView>();
  countdown._countdownText = &ShopUi::Label(countdown.object(), "Text", {0, 0}, {300, 60});
  horn._countdownTimerView = &countdown;
  engine::Ref<DailyMountHornView> hornRef(&horn);
  collect.onClick += [hornRef] {
    if (hornRef) hornRef->OnCollectButtonPressed();
  };
  // The shop view gets the widget's scene object, whereas the returned struct gets the component,
  // because callers of Build need the horn's own methods.
  view._dailyMountHornView = &hornObject;
  built.horn = &horn;

  view._actionPanelView = &PreviewActionPanelContentView::Build(content);
  view._actionPanelView->object().SetActive(false);

  // The skin preview: a copy of the player in its own window, closed by its button or a tap outside.
  engine::SceneObject& skinWindow = ShopUi::Panel(content, "PreviewSkinWindow", {500, 0}, {600, 900});
  auto& window = skinWindow.AddComponent<ContextWindow>();
  engine::SceneObject& skinPanel = ShopUi::Rect(skinWindow, "WardrobePreview", {0, 0}, {600, 900});
  const PreviewCharacter body = PreviewCharacter::Build(scene, skinPanel);
  auto& wardrobe = skinPanel.AddComponent<WardrobeActionPanelView>();
  // The wardrobe panel works on the slots of the preview body built above, not on those of the
  // real player.
  wardrobe.PreviewPlayerSlots = engine::Ref<PlayerSlots>(body.Slots);
  engine::Button& closePreview = ShopUi::Button(skinWindow, "Close", {260, 410}, {60, 60}, "X");
  engine::Ref<ContextWindow> windowRef(&window);
  closePreview.onClick += [windowRef] {
    if (windowRef) windowRef->Close();
  };
  // Inactive in its own right, so switching the canvas on at the end does not open this window.
  skinWindow.SetActive(false);
  view._previewSkinPanelView = &window;
  built.skinPreview = &wardrobe;

  auto& showSound = root.AddComponent<PlaySound>();
  showSound.AudioEvent = "ui_generic_open";
  view._showSound = &showSound;

  CloseScreens::AddButton(content);
  canvas.object().SetActive(true);
  return built;
}

// Searches by the screen's key instead of remembering what Build returned, so it needs no stored
// pointer that could outlast the scene.
ShopView* ShopWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<ShopView>(engine, ScreenKeys::ShopWindow);
}

}  // namespace varnhold
