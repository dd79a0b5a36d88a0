/*
 * Checks which shop packs a player gets to see and how the shop screen presents them. The filter
 * tests call the pack functions directly, with levels handed in or with no local player at all.
 * The screen tests run on a fixture that registers pack definitions, wires a screen by hand with a
 * chosen number of pack and tab views, and then shows it. What the screen reads comes from shared
 * state the fixture sets up first: the local player hook, the reward service and the definition
 * tables. Tests then read the views' fields and active flags, so packs have to be defined before
 * Show.
 */
#include "meta/shop/shop_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/settings/player_pref_helpers.h"
#include "engine/ui/widgets.h"
#include "hud/actions/popup_actions.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/membership/membership_world.h"
#include "meta/shop/shop_screen_data.h"
#include "shared/items/item_links.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {
namespace {

// The item definition and the pack entries share this id. An entry that carries nothing but the id
// is matched to its item through it.
constexpr std::int32_t kShopSword = 501;

StatValue ShopLevel(std::int32_t value) { return StatValue(StatType::CombatLevel, value); }

// Sets IsSkill along with the skill type, so the value counts as a skill level and not as a stat
// such as combat level.
StatValue ShopSkill(SkillType skill, std::int32_t value) {
  StatValue v;
  v.IsSkill = true;
  v.SkillType = skill;
  v.Value = value;
  return v;
}

// Builds an enabled pack that passes the filter unless a test changes it. The name also gives the
// product id: "Loud" becomes "pack.Loud". Packs made without a sort order all share 0, so their
// order then depends on something else.
std::shared_ptr<ShopPackItem> ShopPack(std::int32_t id, const std::string& name, ShopCategories category,
                                       std::int32_t sortOrder = 0) {
  auto pack = std::make_shared<ShopPackItem>();
  pack->ServerData().ServerId = id;
  pack->ItemData().Type = ItemTypes::ShopPackItem;
  pack->ShopPackData->PackName = name;
  pack->ShopPackData->ProductId = "pack." + name;
  pack->ShopPackData->ProductEnabled = true;
  pack->ShopPackData->ShopCategory = category;
  pack->SortOrder = sortOrder;
  // Off by default, so a badge in a test comes from a pack that switched this on itself.
  pack->NotifyWhenAvailable = false;
  return pack;
}

// Stands in for a player with fixed levels. The parameter called mining is the answer for the
// Fencing skill; every other stat or skill reads 0.
ShopPlayerLevels FixedShopLevels(std::int32_t combat, std::int32_t mining) {
  ShopPlayerLevels levels;
  levels.Stat = [combat](StatType t) { return t == StatType::CombatLevel ? combat : 0; };
  levels.Skill = [mining](SkillType s) { return s == SkillType::Fencing ? mining : 0; };
  return levels;
}

// One row of the filter table. The fields are filled by position, so in the row "skill min missed"
// the trailing 1, 4, false mean combat level 1, Fencing 4 and not shown.
struct ShopFilterCase {
  const char* name;
  std::vector<StatValue> min, max;
  bool checkItems;
  std::int32_t combat, mining;
  bool shown;
};

// Both limits include their own value: a minimum of 10 hides the pack at 9 and shows it at 10,
// while a maximum of 20 shows it at 20 and hides it at 21.
TEST(ShopPackFilter, RequirementsMetExceededAndItemChecks) {
  const std::vector<ShopFilterCase> cases = {
      {"min level 10 at 9", {ShopLevel(10)}, {}, false, 9, 0, false},
      {"min level 10 at 10", {ShopLevel(10)}, {}, false, 10, 0, true},
      {"max level 20 at 20", {}, {ShopLevel(20)}, false, 20, 0, true},
      {"max level 20 at 21", {}, {ShopLevel(20)}, false, 21, 0, false},
      {"skill min met", {ShopSkill(SkillType::Fencing, 5)}, {}, false, 1, 5, true},
      {"skill min missed", {ShopSkill(SkillType::Fencing, 5)}, {}, false, 1, 4, false},
      {"skill max exceeded", {}, {ShopSkill(SkillType::Fencing, 5)}, false, 1, 6, false},
      {"item too strong, checks off", {}, {}, false, 1, 0, true},
      {"item too strong, checks on", {}, {}, true, 1, 0, false},
      {"item met, checks on", {}, {}, true, 30, 0, true},
  };
  // The pack's content item asks for combat level 30.
  auto sword = std::make_shared<ConsumableItem>();
  sword->ServerData().ServerId = kShopSword;
  // This requirement belongs to the item, not to the pack. It counts just in the rows that switch
  // the item checks on: level 1 is then too low and level 30 is exactly enough.
  sword->ItemData().Requirements.Stats.push_back(ShopLevel(30));
  for (const auto& c : cases) {
    // A new pack for each row, so the limits of one row don't carry over to the next. The sword is
    // put into every pack, which means the rows with checks off also prove that its level 30 is
    // ignored; the first row to be shown has level 10.
    auto pack = ShopPack(1, "P", ShopCategories::General);
    pack->ShowMinRequirements.Stats = c.min;
    pack->ShowMaxRequirements.Stats = c.max;
    pack->CheckpackItemRequirements = c.checkItems;
    ItemAmountDefinition entry(kShopSword);
    // Attaches the item to the entry directly, because this test has no definition manager to find
    // it by id.
    entry.SetItem(sword);
    entry.ItemCount = 1;
    pack->ShopPackData->PackItems.push_back(entry);
    EXPECT_EQ(ShopPacks::IsShown(*pack, FixedShopLevels(c.combat, c.mining)), c.shown) << c.name;
  }
}

// The sort orders 3, 1, 0, 2 put the packs in the order c, b, d, a. Mounts comes first through c
// and is not repeated for a, although Pets and Capes lie between the two.
TEST(ShopPackFilter, TabsInOrderOfFirstAppearanceAfterSorting) {
  ShopPackList packs = {ShopPack(1, "a", ShopCategories::Mounts, 3), ShopPack(2, "b", ShopCategories::Pets, 1),
                        ShopPack(3, "c", ShopCategories::Mounts, 0), ShopPack(4, "d", ShopCategories::Capes, 2)};
  ShopPacks::Sort(packs);
  EXPECT_EQ(ShopPacks::CategoriesOf(packs),
            (std::vector<ShopCategories>{ShopCategories::Mounts, ShopCategories::Pets, ShopCategories::Capes}));
  // Picking one category keeps the sorted order: c with order 0 stays ahead of a with order 3.
  const ShopPackList mounts = ShopPacks::InCategory(packs, ShopCategories::Mounts);
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0]->ShopPackData->PackName, "c");
  EXPECT_EQ(ShopPacks::CategoryText(ShopCategories::Crafting), "Crafting");
}

// Counts the events it receives and ignores their data.
struct ShopSeenCounter {
  void OnSeen(const std::shared_ptr<IEventData>&) { ++count; }
  int count = 0;
};

// A reward service whose answer is a plain field, so a test can change it while the screen is
// open.
class FixedHorn : public IRewardManager {
 public:
  bool CanCollectDailyMountHorn() const override { return collectable; }
  bool collectable = false;
};

// The shop screen over a few pack definitions, for a local player of combat level 10.
class ShopScreenTest : public MetaWorld {
 protected:
  // The hook and the service are global and their callbacks point into this fixture. The old hook
  // is saved before it is replaced, so that the destructor can put it back. The player gets combat
  // level 10, which the level limits in the screen tests are measured against.
  ShopScreenTest() {
    savedGuid = DefinitionHooks::Instance().LocalPlayerGuid;
    DefinitionHooks::Instance().LocalPlayerGuid = [this]() -> std::optional<Guid> { return world.LocalPlayerId(); };
    HudServices::SetService<IRewardManager>([this]() -> IRewardManager* { return &horn; });
    local = MakeLocal([](PlayerEntity& p) { p.AddController<StatsController>(StatsWithCombatLevel(10)); });
    items = &world.Common().AddComponent<ItemDefinitionManager>();
  }
  // Runs before the horn and the world are destroyed. Without it the global callbacks would keep a
  // pointer to a fixture that no longer exists, and later tests would call them.
  ~ShopScreenTest() override {
    DefinitionHooks::Instance().LocalPlayerGuid = savedGuid;
    HudServices::ResetAll();
  }

  // Packs and their content items go into the tables through one group. A test that taps on a
  // content item has to pass its definition here too, since the pack entry may hold no more than
  // an id.
  void Define(const std::vector<std::shared_ptr<ShopPackItem>>& packs,
              const std::vector<std::shared_ptr<Item>>& contents = {}) {
    BundleGroupData_Items group;
    for (const auto& p : packs) group.Objects.push_back(p);
    for (const auto& c : contents) group.Objects.push_back(c);
    items->BuildTables(group);
  }
  static std::shared_ptr<Item> Sword() {
    auto sword = std::make_shared<Item>();
    sword->ServerData().ServerId = kShopSword;
    sword->ItemData().Name = "Fen Sword";
    sword->ItemData().Type = ItemTypes::MainHand;
    return sword;
  }

  // Wires by hand what the screen expects to find: pack list, tabs, horn widget, preview windows
  // and sound. The two counts are hard limits for what can be seen, as packs beyond the number of
  // pack views are not listed. The world owns the view, so the reference is good as long as the
  // fixture lives.
  ShopView& BuildScreen(int packViews, int tabViews) {
    engine::Engine& e = world.Engine();
    auto& root = e.CreateObject("ShopScreen");
    auto& view = root.AddComponent<ShopView>();
    auto& content = e.CreateObject("Content", &root);
    auto& list = e.CreateObject("Packs", &content).AddComponent<ShopPackItemListView>();
    for (int i = 0; i < packViews; ++i) {
      auto& pv = e.CreateObject("Pack", &list.object()).AddComponent<ShopPackItemView>();
      pv.PackName = &e.CreateObject("Name", &pv.object()).AddComponent<engine::Label>();
      pv.PreviewSkinButton = &e.CreateObject("Preview", &pv.object());
      // Two cells per row, so that a pack with one content item leaves a spare cell whose hiding
      // can be checked.
      pv.SlotsView = &InventoryBarSlotsView::BuildRow(pv.object(), "Slots", {0, 0}, 2, 60);
      list._shopPackItemViews.emplace_back(&pv);
    }
    auto& tabs = e.CreateObject("Tabs", &content).AddComponent<ShopCategoryListView>();
    tabs._tabGroup = &tabs.object().AddComponent<TabGroup>();
    // Active and inactive tabs share one blank sprite. The selection therefore has to be read from
    // the view, not from the picture.
    tabs._tabGroup->TabActive = tabs._tabGroup->TabInactive = std::make_shared<engine::Sprite>();
    for (int i = 0; i < tabViews; ++i) {
      auto& tab = e.CreateObject("Tab", &tabs.object()).AddComponent<ShopCategoryItemView>();
      tab.object().AddComponent<engine::Image>();
      tab.Text = &e.CreateObject("Text", &tab.object()).AddComponent<engine::Label>();
      tab._notificationIcon = &e.CreateObject("Badge", &tab.object());
      tabs._categoryItemViews.emplace_back(&tab);
    }
    view._shopPackItemListView = &list;
    view._categoryListView = &tabs;
    view._packArea = &e.CreateObject("PackArea", &content);
    view._dailyMountHornView = &e.CreateObject("Horn", &content);
    view._actionPanelView = &PreviewActionPanelContentView::Build(content);
    auto& skinWindow = e.CreateObject("SkinPreview", &content);
    view._previewSkinPanelView = &skinWindow.AddComponent<ContextWindow>();
    e.CreateObject("Wardrobe", &skinWindow).AddComponent<WardrobeActionPanelView>();
    auto& sound = root.AddComponent<PlaySound>();
    sound.AudioEvent = "shop_open";
    view._showSound = &sound;
    // Lets the world process the new objects before a test touches them. The screen is still not
    // showing afterwards; that takes a call to Show.
    world.Pump();
    return view;
  }

  // Skips inactive views, which may still hold the text of an earlier listing, and strips the
  // colour tags so that names compare as plain text.
  static std::vector<std::string> ListedNames(const ShopView& view) {
    std::vector<std::string> names;
    for (const auto& pv : view._shopPackItemListView->_shopPackItemViews) {
      if (pv->object().activeSelf()) names.push_back(engine::StripRichText(pv->PackName->text));
    }
    return names;
  }

  ItemDefinitionManager* items = nullptr;
  FixedHorn horn;
  Player local;
  std::function<std::optional<Guid>()> savedGuid;
};

// Two of the three General packs are filtered out, one for its level and one for being disabled.
// Starter alone keeps the General tab alive, and the requested Mounts tab is selected although
// General comes first.
TEST_F(ShopScreenTest, OpensOnTheRequestedTabWithTheHornWidget) {
  auto hidden = ShopPack(4, "Veteran", ShopCategories::General);
  // One above the fixture's combat level of 10, so the pack just misses.
  hidden->ShowMinRequirements.Stats.push_back(ShopLevel(11));
  auto disabled = ShopPack(5, "Off", ShopCategories::General);
  disabled->ShopPackData->ProductEnabled = false;
  Define({ShopPack(1, "Starter", ShopCategories::General, 0), ShopPack(2, "Strider", ShopCategories::Mounts, 1),
          ShopPack(3, "Courser", ShopCategories::Mounts, 2), hidden, disabled});
  ShopView& view = BuildScreen(/*packViews=*/1, /*tabViews=*/4);
  EXPECT_FALSE(view.IsShowing());
  view.Show(std::make_shared<ShopScreenData>(ShopCategories::Mounts));
  EXPECT_TRUE(view.IsShowing());
  EXPECT_EQ(view.Categories(), (std::vector<ShopCategories>{ShopCategories::General, ShopCategories::Mounts}));
  EXPECT_EQ(view.SelectedCategory(), ShopCategories::Mounts);
  // One pack view: the second mount pack is not listed.
  EXPECT_EQ(ListedNames(view), std::vector<std::string>{"Strider"});
  EXPECT_TRUE(view._dailyMountHornView->activeSelf());
  EXPECT_TRUE(view._packArea->activeSelf());
  auto& tabs = view._categoryListView->_categoryItemViews;
  EXPECT_EQ(tabs[1]->Text->text, "Mounts");
  // Four tab views for two categories: the ones left over are switched off.
  EXPECT_FALSE(tabs[2]->object().activeSelf());
  // Other screen data leaves the membership tab shown.
  view.Show(std::make_shared<IScreenData>());
  EXPECT_FALSE(view._packArea->activeSelf());
  EXPECT_FALSE(view._dailyMountHornView->activeSelf());
}

// No pack is defined here, and Show gets no screen data. The screen has to cope with having no
// category to select.
TEST_F(ShopScreenTest, NoVisiblePacksNoTabs) {
  ShopView& view = BuildScreen(2, 2);
  view.Show(nullptr);
  EXPECT_TRUE(view.Categories().empty());
  EXPECT_TRUE(ListedNames(view).empty());
  EXPECT_FALSE(view._categoryListView->_categoryItemViews[0]->object().activeSelf());
  EXPECT_FALSE(view._packArea->activeSelf());
}

// A badge needs a pack that asks to be noticed and has not been seen; selecting its tab marks it
// as seen. Mounts is the exception and follows the horn.
TEST_F(ShopScreenTest, BadgesFollowUnseenNotifyingPacksAndTheHorn) {
  auto quiet = ShopPack(1, "Quiet", ShopCategories::Pets);
  auto loud = ShopPack(2, "Loud", ShopCategories::Capes);
  loud->NotifyWhenAvailable = true;
  auto mountNews = ShopPack(3, "MountNews", ShopCategories::Mounts);
  mountNews->NotifyWhenAvailable = true;
  Define({quiet, loud, mountNews});
  ShopView& view = BuildScreen(3, 3);
  ShopSeenCounter seen;
  // Subscribed before the screen opens, so the count of 1 further down covers the opening as well
  // as the first selection.
  local.entity->EventInstanceObserver()->Subscribe(EventType::UpdateShopItemsSeen,
                                                   EventAction<IEventData>(&seen, &ShopSeenCounter::OnSeen));
  view.Show(nullptr);
  auto& tabs = view._categoryListView->_categoryItemViews;
  // In pack order: Loud, MountNews, Quiet.
  ShopCategoryItemView& capes = *tabs[0];
  ShopCategoryItemView& mounts = *tabs[1];
  ShopCategoryItemView& pets = *tabs[2];
  ASSERT_EQ(pets.Category(), ShopCategories::Pets);
  EXPECT_FALSE(pets._notificationIcon->activeSelf());  // unseen, but it does not ask to be noticed
  EXPECT_TRUE(capes._notificationIcon->activeSelf());
  EXPECT_FALSE(mounts._notificationIcon->activeSelf());  // the horn alone decides, whatever its packs say
  capes.Select();
  EXPECT_EQ(view.SelectedCategory(), ShopCategories::Capes);
  EXPECT_FALSE(capes._notificationIcon->activeSelf());
  // The seen flag is stored per player and per pack, and its key ends in the pack name "Loud", not
  // in the product id "pack.Loud".
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(world.LocalPlayerId().ToString() + "_ShopItemSeen_Loud"));
  EXPECT_EQ(seen.count, 1);
  capes.Select();  // nothing new: no second event
  EXPECT_EQ(seen.count, 1);
  // The answer is changed before the event goes out, so a handler that asks the service during the
  // event already gets the new value.
  horn.collectable = true;
  EntityEventSystem::SendEvent(EventType::UpdateDailyMountHorn, local.entity.get());
  EXPECT_TRUE(mounts._notificationIcon->activeSelf());
}

// The preview button needs both a fitting category and a pack that allows it. Cape has both, Plain
// switches the preview off, and Pet has the wrong category.
TEST_F(ShopScreenTest, PreviewOnlyForCapesAndSkins) {
  auto cape = ShopPack(1, "Cape", ShopCategories::Capes);
  ItemAmountDefinition entry(kShopSword);
  entry.ItemCount = 2;
  cape->ShopPackData->PackItems.push_back(entry);
  auto noPreview = ShopPack(2, "Plain", ShopCategories::Capes);
  noPreview->EnablePreview = false;
  auto pet = ShopPack(3, "Pet", ShopCategories::Pets);
  Define({cape, noPreview, pet});
  // Passes the same packs again, now with the sword. The cape's entry has no item attached, so the
  // tap below depends on a definition with id 501.
  Define({cape, noPreview, pet}, {Sword()});
  ShopView& view = BuildScreen(2, 2);
  view.Show(std::make_shared<ShopScreenData>(ShopCategories::Capes));
  auto& packViews = view._shopPackItemListView->_shopPackItemViews;
  EXPECT_TRUE(packViews[0]->PreviewSkinButton->activeSelf());
  EXPECT_FALSE(packViews[1]->PreviewSkinButton->activeSelf());
  ASSERT_EQ(packViews[0]->Slots().size(), 1u);
  EXPECT_EQ(packViews[0]->Slots()[0]->ItemCount, 2);
  // The pack's row shows one cell per content item, the rest of the strip hidden.
  const auto& cells = packViews[0]->SlotsView->Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(cells[0]->object().activeSelf());
  EXPECT_FALSE(cells[1]->object().activeSelf());
  EXPECT_EQ(cells[0]->ItemCount->text, "x2");
  // A tap on the cell opens the item preview window with its item.
  EXPECT_FALSE(view._actionPanelView->object().activeSelf());
  cells[0]->object().GetComponent<engine::Button>()->onClick.Invoke();
  ASSERT_TRUE(view._actionPanelView->object().activeSelf());
  ASSERT_NE(view._actionPanelView->item(), nullptr);
  EXPECT_EQ(view._actionPanelView->item()->ServerId(), kShopSword);
  EXPECT_FALSE(view._previewSkinPanelView->object().activeSelf());
  // Opens the skin window, which is separate from the item window that the tap on a cell opened.
  packViews[0]->Preview();
  EXPECT_TRUE(view._previewSkinPanelView->object().activeSelf());
  // Showing the shop again closes both windows.
  view.Show(nullptr);
  EXPECT_FALSE(view._actionPanelView->object().activeSelf());
  EXPECT_FALSE(view._previewSkinPanelView->object().activeSelf());
  // The first pack view is used again, now for the pet. Its button was on for the cape and must go
  // off, even though the pet itself does not switch the preview off.
  view.OnCategorySelected(ShopCategories::Pets);
  EXPECT_FALSE(packViews[0]->PreviewSkinButton->activeSelf());
}

// The manager must be in place before Show, because the name's colour tag is built from its table.
// Every rarity is white except Rare, so a lookup with the wrong rarity gives a different tag.
TEST_F(ShopScreenTest, PackNamesInTheirRarityColourAndTheShowSound) {
  auto& manager = world.Common().AddComponent<InventoryManager>();
  manager.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7, std::make_shared<engine::Sprite>()));
  manager.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
  manager.RarityColorTable[static_cast<std::size_t>(ItemRarity::Rare)] = engine::Color(0, 0, 1, 1);
  auto rare = ShopPack(1, "Rare Pack", ShopCategories::General);
  rare->ItemData().Rarity = ItemRarity::Rare;
  Define({rare});
  ShopView& view = BuildScreen(1, 1);
  std::vector<std::string> played;
  // The hook is global and writes to a local vector. It is cleared straight after Show, before the
  // vector goes out of scope.
  UiHooks::PlayEventSound() = [&](const std::string& name) { played.push_back(name); };
  view.Show(std::make_shared<ShopScreenData>(ShopCategories::General));
  UiHooks::PlayEventSound() = nullptr;
  EXPECT_EQ(view._shopPackItemListView->_shopPackItemViews[0]->PackName->text,
            "<color=#" + manager.GetRarityColorHtml(ItemRarity::Rare) + ">Rare Pack</color>");
  // Guards the check above: if both rarities had the same colour, a wrong lookup would pass
  // unnoticed.
  EXPECT_NE(manager.GetRarityColorHtml(ItemRarity::Rare), manager.GetRarityColorHtml(ItemRarity::Common));
  EXPECT_EQ(played, std::vector<std::string>{"shop_open"});
}

TEST(ShopPackFilter, FilterShopItemsReadsTheLocalPlayerAndKeepsTheOrder) {
  // Without a local player every level reads 0: a pack needing level 1 goes, one capped at 0 stays.
  auto needs = ShopPack(1, "Needs", ShopCategories::General);
  needs->ShowMinRequirements.Stats.push_back(ShopLevel(1));
  auto capped = ShopPack(2, "Capped", ShopCategories::General, 5);
  capped->ShowMaxRequirements.Stats.push_back(ShopLevel(0));
  auto plain = ShopPack(3, "Plain", ShopCategories::General, 1);
  // Capped has sort order 5 and Plain has 1, yet Capped stays first: the filter drops packs but
  // does not sort them. The results are the same pack objects, not copies.
  const ShopPackList kept = ShopView::FilterShopItems({needs, capped, plain});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], capped);
  EXPECT_EQ(kept[1], plain);
}

}  // namespace
}  // namespace varnhold
