// The enhancement window's scene: header and tabs over the filters and the grid with its pager, the side
// panel with its two contents and two result views, the craft and store controls and the item popup.
#include "engine/fx/particle_system.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/crafting/enhancement_inventory_view.h"
#include "inventory/crafting/enhancement_result_views.h"
#include "inventory/recipes/recipe_action_panel_content_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "hud/actions/screen_actions.h"
#include "ui/framework/button_view.h"
#include "ui/framework/filter_list_view.h"
#include "ui/framework/page_view.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// Both result views take their effects from here. An effect sits at its parent's origin, so the
// steps of a chain play on the same spot.
engine::ParticleSystem& EnhanceEffect(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = UiBuilder::Rect(parent, name, {0, 0}, {10, 10});
  auto& effect = o.AddComponent<engine::ParticleSystem>();
  return effect;
}

// Builds the button that closes a result. The handler tests the Ref at the time of the click, so a
// click that comes after the screen is gone does nothing; a raw pointer captured here would be
// left dangling.
engine::Button& ContinueButton(engine::SceneObject& parent, engine::Ref<EnhancementInventoryView> screen) {
  engine::Button& button = UiBuilder::Button(parent, "Continue", {0, -300}, {240, 60}, "Continue");
  button.onClick += [screen] {
    if (screen) screen->CloseResult();
  };
  // Switched off on its own object, so that showing the parent panel doesn't bring the button up
  // along with it.
  button.object().SetActive(false);
  return button;
}

ProgressBar& EnhanceProgressBar(engine::SceneObject& parent) {
  engine::SceneObject& o = UiBuilder::Rect(parent, "ProgressBar", {0, -200}, {300, 30});
  auto& bar = o.AddComponent<ProgressBar>();
  bar.ProgressImage = &UiBuilder::Image(o, "Fill", {0, 0}, {300, 30});
  return bar;
}

}  // namespace

// Puts the scene together from the outside in and hands each widget to the component that drives
// it: the grid, tabs and filters to the screen, the contents and result views to the side panel.
// The returned view is a component in the scene, so the reference is good only as long as the
// scene is.
EnhancementInventoryView& EnhancementInventoryView::Build(engine::Scene& scene) {
  using B = UiBuilder;
  engine::Canvas& canvas = B::Canvas(scene, "EnhancementWindowCanvas", 20);
  // Kept inactive until the last step, so that no component wakes while the references set below
  // are still missing.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "EnhancementInventoryView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<EnhancementInventoryView>();
  engine::Ref<EnhancementInventoryView> self(&view);
  engine::SceneObject& content = B::Stretched(root, "Content");
  view._windowTitle = &B::Label(content, "Title", {-250, 480}, {600, 60});
  view._recipeEntityIcon = &B::Image(content, "Icon", {-620, 480}, {80, 80});

  engine::SceneObject& tabs = B::Rect(content, "Tabs", {-250, 410}, {600, 60});
  auto& tabGroup = tabs.AddComponent<TabGroup>();
  tabGroup.UsePlainSprites();
  view._tabGroup = &tabGroup;
  std::vector<engine::Image*> tabImages;
  engine::Ref<TabGroup> tabRef(&tabGroup);
  const char* titles[] = {"Transmute", "Enhance"};
  for (int i = 0; i < 2; ++i) {
    engine::Button& tab = B::Button(tabs, std::string(titles[i]) + "Tab", {-150.f + 300.f * i, 0}, {280, 60}, titles[i]);
    tabImages.push_back(tab.object().GetComponent<engine::Image>());
    // The index is captured by value, since the loop variable is gone by the time of a click. It
    // has to agree with the order in tabImages: 0 for Transmute, 1 for Enhance.
    tab.onClick += [tabRef, i] {
      if (tabRef) tabRef->OnTabButtonClicked(i);
    };
  }
  tabGroup.SetGroup(tabImages);

  engine::SceneObject& filters = B::Rect(content, "Filters", {-250, 350}, {600, 50});
  auto& filterList = filters.AddComponent<FilterListView>();
  view._filterListView = &filterList;
  // One row makes one filter button. A button may stand for several types, as Weapons does for
  // both hands; a type named in no row has no button here.
  const std::pair<const char*, std::vector<ItemTypes>> kinds[] = {
      {"Bag", {ItemTypes::None}},
      {"Weapons", {ItemTypes::MainHand, ItemTypes::OffHand}},
      {"Armour", {ItemTypes::Head, ItemTypes::UpperBody, ItemTypes::LowerBody, ItemTypes::Boots, ItemTypes::Gloves,
                  ItemTypes::Cape, ItemTypes::Belt}},
      {"Jewellery", {ItemTypes::Ring, ItemTypes::Amulet}},
  };
  // Four buttons of 110 at steps of 120 give the centres -180, -60, 60 and 180, which keeps the
  // row centred; a fifth entry above would need a new start value.
  float x = -180;
  for (const auto& [title, types] : kinds) {
    engine::Button& button = B::Button(filters, std::string(title) + "Filter", {x, 0}, {110, 50}, title);
    x += 120;
    auto& filter = button.object().AddComponent<FilterView>();
    filter.ItemTypes = types;
    filter.Button = &button;
  }
  engine::SceneObject& grid = B::Rect(content, "Slots", {-250, -60}, {600, 760});
  auto& slots = grid.AddComponent<InventorySlotsView>();
  view._inventorySlotsView = &slots;
  for (int i = 0; i < static_cast<int>(kPageSize); ++i) {
    const float cx = -225 + 150.f * static_cast<float>(i % InventorySlotsView::kCellsPerRow);
    // The division is made in whole numbers before the cast, so the cells of a row share one
    // height: row 0 at 330, row 1 at 220. Dividing as floats would make each cell sit lower than
    // the last.
    const float cy = 330 - 110.f * static_cast<float>(i / InventorySlotsView::kCellsPerRow);
    InventorySlotView::Build(grid, "Slot" + std::to_string(i), {cx, cy}, {100, 100});
  }
  engine::SceneObject& pager = B::Rect(content, "Pager", {-250, -460}, {300, 50});
  view._pageView = &pager.AddComponent<PageView>();
  pager.SetActive(false);

  // The side panel.
  engine::SceneObject& side = B::Rect(content, "Side", {500, 0}, {420, 1000});
  auto& panel = side.AddComponent<EnhancementActionPanelView>();
  view._actionPanelView = &panel;
  engine::SceneObject& hint = B::Rect(side, "Instructions", {0, 0}, {420, 200});
  auto& instructions = hint.AddComponent<InstructionsView>();
  instructions.InstructionIcon = &B::Image(hint, "Icon", {0, 40}, {80, 80});
  instructions.Instructions = &B::Label(hint, "Text", {0, -40}, {400, 40}, "Choose an item to enhance");
  panel.InstructionsContent = &instructions;

  engine::SceneObject& enhancement = B::Rect(side, "EnhancementContent", {0, 0}, {420, 1000});
  auto& action = enhancement.AddComponent<EnhancementActionPanelContentView>();
  action.ItemName1 = &B::Label(enhancement, "ItemName1", {-100, 470}, {200, 40}, "", engine::TextKind::Rich);
  action.ItemName2 = &B::Label(enhancement, "ItemName2", {100, 470}, {200, 40}, "", engine::TextKind::Rich);
  action.PreviewSlot1 = &InventorySlotView::Build(enhancement, "Preview1", {-100, 360}, {100, 100});
  action.PreviewSlot2 = &InventorySlotView::Build(enhancement, "Preview2", {100, 360}, {100, 100});
  action.InformationView = &InformationView::Build(enhancement);
  engine::SceneObject& buttons = B::Rect(enhancement, "Buttons", {0, -450}, {400, 60});
  engine::SceneObject& main = B::Rect(buttons, "Main", {0, 0}, {400, 60});
  auto& primary = main.AddComponent<ActionButton>();
  engine::Button& create = B::Button(main, "Create", {0, 0}, {240, 60}, "ENHANCE");
  auto& createView = create.object().AddComponent<ButtonView>();
  createView.Button = &create;
  // This caption also becomes _createButtonText below, so a text set through the ButtonView and
  // one set through the screen write to the same label, and the later one stands.
  createView.Text = B::Caption(create);
  primary.ButtonView = &createView;
  engine::Ref<ActionButton> primaryRef(&primary);
  create.onClick += [primaryRef] {
    if (primaryRef) primaryRef->PerformAction();
  };
  action.PrimaryAction = &primary;
  view._createButton = &create;
  view._createButtonText = createView.Text;
  // Has the same centre and size as Create, so only one of the two can usefully be shown at a
  // time. It starts inactive.
  engine::Button& store = B::Button(main, "GotoStore", {0, 0}, {240, 60}, "STORE");
  store.onClick += [] {
    // The function returns the hook by reference, so the second pair of brackets is what runs it;
    // with no hook set the click does nothing.
    if (auto& open = OpenCraftingStore()) open();
  };
  store.object().SetActive(false);
  view._gotoStoreButton = &store.object();
  panel.ActionContent = &action;

  InventoryActionPanelView& recipePanel = RecipeActionPanelContentView::Build(side, "View");
  panel.RecipeActionPanel = &recipePanel;
  panel.RecipeActionContent = dynamic_cast<RecipeActionPanelContentView*>(recipePanel.ActionContent.get());

  engine::SceneObject& enhanceResult = B::Rect(side, "EnhanceResult", {0, 0}, {420, 1000});
  auto& enhanceView = enhanceResult.AddComponent<EnhancementResultView>();
  enhanceView.Item = &InventorySlotView::Build(enhanceResult, "Item", {0, 200}, {140, 140});
  enhanceView.SuccessFailText = &B::Label(enhanceResult, "Verdict", {0, 60}, {400, 50}, "", engine::TextKind::Rich);
  enhanceView.ProgressBar = &EnhanceProgressBar(enhanceResult);
  enhanceView.FailToRare = &EnhanceEffect(enhanceResult, "FailToRare");
  // Charge, burst and settle; the burst reveals the verdict.
  const struct {
    const char* name;
    float seconds;
    bool show;
    const char* sound;
  } steps[] = {{"Charge", 1.5f, false, "ui_enhance_charge"}, {"Burst", 1.f, true, ""}, {"Settle", 0.5f, false, ""}};
  // The same three steps feed both chains, each with effects of its own. To Rare takes 1.5 + 1 +
  // 0.5 = 3 seconds; to Mythical is half as long again, 2.25 + 1.5 + 0.75 = 4.5. The bar's length,
  // counted up to the reveal, comes to 2.5 and 3.75 seconds.
  for (const auto& step : steps) {
    enhanceView.ToRare.push_back({&EnhanceEffect(enhanceResult, std::string("ToRare") + step.name), step.seconds,
                                  step.show, step.sound});
    enhanceView.ToMythical.push_back({&EnhanceEffect(enhanceResult, std::string("ToMythical") + step.name),
                                      step.seconds * 1.5f, step.show, step.sound});
  }
  enhanceView.Continue = &ContinueButton(enhanceResult, self);
  panel.EnhanceResultActionContent = &enhanceView;

  engine::SceneObject& transmuteResult = B::Rect(side, "TransmuteResult", {0, 0}, {420, 1000});
  auto& transmuteView = transmuteResult.AddComponent<TransmuteResultView>();
  transmuteView.Item = &InventorySlotView::Build(transmuteResult, "Item", {0, 200}, {140, 140});
  transmuteView._warmupSparks = &EnhanceEffect(transmuteResult, "WarmupSparks");
  transmuteView._auraEffect = &EnhanceEffect(transmuteResult, "Aura");
  for (int i = 0; i < 3; ++i)
    transmuteView._strikeEffects.push_back(&EnhanceEffect(transmuteResult, "Strike" + std::to_string(i)));
  transmuteView._endEffect = &EnhanceEffect(transmuteResult, "End");
  transmuteView.Continue = &ContinueButton(transmuteResult, self);
  panel.TransmuteResultActionContent = &transmuteView;
  panel.ShowActionPanel(false, false);

  view.PreviewActionPanel = &PreviewActionPanelContentView::Build(content);
  view.PreviewActionPanel->object().SetActive(false);
  CloseScreens::AddButton(content, {850, 450});
  // Only now do the components wake, with everything above wired. Anything added to the scene
  // belongs before this line.
  canvas.object().SetActive(true);
  return view;
}

}  // namespace varnhold
