// The enhancement window over a composed local player, as tables of small fixtures: the tabs by the kinds
// of recipe, the bag's entries, the chances, craftability, the filter narrowing, both confirmations, the
// request, and where the answer goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/services/ianalytics.h"
#include "entities/players/player_world.h"
#include "entities/players/skills_controller.h"
#include "entities/npcs/enhancement_view_data.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/crafting/enhancement_inventory_view.h"
#include "inventory/crafting/enhancement_result_views.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "shared/packets/client/work_packets.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

// Swords of tiers 1 to 3 and what they become, a ring, a stone, and the recipes over them.
constexpr std::int32_t kScrSword = 900, kScrSwordPlus = 901, kScrBlade = 902, kScrBladePlus = 903, kScrRing = 904,
                       kScrStone = 905, kScrSabre = 906, kScrAxe = 907;
// Recipes go into the same item group as the pieces and the stone, so their ids must not collide
// with 900 to 907.
constexpr std::int32_t kScrEnhanceSword = 910, kScrEnhanceBlade = 911, kScrTransmuteSword = 912;
// First of 49 consecutive ids, 1000 to 1048.
constexpr std::int32_t kScrManyRecipes = 1000;

// Supplies the window with its place, title and recipes without a real entity behind it. Open
// creates one for each showing and keeps it in the fixture, so a test can compare a sent packet
// with it.
class ScrEnhancementData : public IEnhancementScreenData {
 public:
  // Builds a new object on each call from the current Recipes, so the caller can't change the list
  // held here.
  std::shared_ptr<EnhancementViewData> GetData() const override {
    auto data = std::make_shared<EnhancementViewData>();
    data->EntityGuid = Place;
    data->WindowTitle = "Anvil";
    for (std::int32_t id : Recipes) data->Recipes.push_back(ItemMaxAmountDefinition(id));
    return data;
  }
  // Drawn once for each object and not for each GetData call; the request test relies on that when
  // it compares TargetGuid with it.
  Guid Place = Guid::NewGuid();
  std::vector<std::int32_t> Recipes;
};

// Records analytics events in the order they are logged instead of sending them anywhere.
class ScrAnalytics : public engine::Component, public IAnalytics {
 public:
  // Registered under the interface's type and not its own, so a lookup of IAnalytics finds this
  // recorder.
  void Awake() override { engine().singletons().Set(typeid(IAnalytics), engine::Ref<engine::Component>(this)); }
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override {
    logged.push_back({name, parameters});
  }
  std::vector<std::pair<std::string, AnalyticsParameters>> logged;
};

// A bag stack. The slot id matters as much as the item id, since several tests hold two swords of
// the same id and tell them apart by slot.
std::shared_ptr<InventorySlot> ScrStack(std::int32_t itemId, std::int16_t slotId, std::int32_t count = 1,
                                        std::int32_t failures = 0) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->SlotId = slotId;
  stack->ItemCount = count;
  stack->FailedEnhanceCount = failures;
  // Far below the maximum of every piece defined here (at least 100), so an entry showing 101
  // can't have copied the durability of the stack.
  stack->Durability = 3;
  return stack;
}

// Builds the item tables, the popup scene, the analytics recorder and the window once for each
// test. A test then calls Spawn for the player and bag, Open for the recipes, Select for an entry,
// and Answer for the result event. Spawn and Open may be repeated on the same window, which the
// table-driven tests do.
class EnhancementScreenTest : public PlayerWorld {
 protected:
  EnhancementScreenTest() {
    BundleGroupData_Items group;
    auto piece = [&](std::int32_t id, ItemTypes type, std::int32_t tier, std::int32_t level) {
      auto item = Define<EquipableItem>(group, id, type, 1);
      item->EquipableItemDataValue.Tier = tier;
      item->EquipableItemDataValue.HasDurability = true;
      // Derived from the id so that each piece has a maximum of its own: 901 gives 101 and 903
      // gives 103. A test can then tell whose maximum an entry shows.
      item->EquipableItemDataValue.MaxDurability = 100 + id % 100;
      item->CombatLevel = level;
    };
    piece(kScrSword, ItemTypes::MainHand, 1, 1);
    piece(kScrSwordPlus, ItemTypes::MainHand, 2, 2);
    piece(kScrBlade, ItemTypes::MainHand, 3, 3);
    piece(kScrBladePlus, ItemTypes::MainHand, 3, 4);
    piece(kScrRing, ItemTypes::Ring, 1, 1);
    piece(kScrSabre, ItemTypes::MainHand, 1, 1);
    piece(kScrAxe, ItemTypes::OffHand, 1, 1);
    // The one ingredient that is not an equipable piece. It stacks to 50, and the bag listing must
    // leave it out.
    Define<Item>(group, kScrStone, ItemTypes::CraftItem, 50);
    // Takes one sword and two stones, gives sword 901 on success and hands back sword 900 on
    // failure.
    Recipe(group, kScrEnhanceSword, SkillType::Enhancing, kScrSwordPlus, kScrSword, {{kScrSword, 1}, {kScrStone, 2}});
    Recipe(group, kScrEnhanceBlade, SkillType::Enhancing, kScrBladePlus, kScrBlade, {{kScrBlade, 1}});
    Recipe(group, kScrTransmuteSword, SkillType::Transmute, kScrSabre, 0, {{kScrSword, 1}});
    // Forty-nine transmutations to a ring, a sword or an axe.
    const std::int32_t products[] = {kScrRing, kScrSabre, kScrAxe};
    // One recipe more than the 48 that fit a page. The products take turns by i % 3, which gives
    // 17 rings, 16 sabres and 16 axes; the filter counts below depend on this split.
    for (std::int32_t i = 0; i < 49; ++i)
      Recipe(group, kScrManyRecipes + i, SkillType::Transmute, products[i % 3], 0, {{kScrStone, 1}});
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& look = world.Common().AddComponent<InventoryManager>();
    look.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
    look.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7));
    auto popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    popups.manager->SetInfoPopup(nullptr);
    manager = popups.manager;
    dialog = &CommonPopupBuilders::BuildPopupDialogView(*popups.popupParent);
    // The dialog becomes the sole registered popup window, so the confirmation opens in the very
    // object the request test looks at.
    popups.manager->PopupWindows = {engine::Ref<PopupWindow>(dialog)};
    analytics = &world.Common().AddComponent<ScrAnalytics>();
    view = &EnhancementInventoryView::Build(world.Engine().activeScene());
    world.Pump();
  }
  // Returns the same object that was put into the group, so callers go on filling in tier, level
  // or recipe data after the push.
  template <class T>
  static std::shared_ptr<T> Define(BundleGroupData_Items& group, std::int32_t id, ItemTypes type, std::int32_t stack) {
    auto item = std::make_shared<T>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().Type = type;
    item->ItemData().ItemStackSize = stack;
    group.Objects.push_back(item);
    return item;
  }
  // A failed id of 0 leaves FailedItem unset, as the transmutations here do. The needs are pairs
  // of item id and count.
  static void Recipe(BundleGroupData_Items& group, std::int32_t id, SkillType skill, std::int32_t product,
                     std::int32_t failed, std::vector<std::pair<std::int32_t, std::int32_t>> needs) {
    auto recipe = Define<RecipeItem>(group, id, ItemTypes::RecipeItem, 1);
    recipe->RecipeData.SkillType = skill;
    recipe->RecipeData.Item = std::make_shared<ItemWorkDefinition>(product);
    if (failed) recipe->RecipeData.FailedItem = std::make_shared<ItemDefinition>(failed);
    for (auto [itemId, count] : needs) {
      ItemAmountDefinition need(itemId);
      need.ItemCount = count;
      recipe->RecipeData.RequiredItems.push_back(need);
    }
  }
  // The local player with this bag, wearing the stacks of the slot ids given.
  void Spawn(std::vector<std::shared_ptr<InventorySlot>> stacks, std::vector<std::int16_t> wornSlots = {}) {
    // A worn stack stays in the bag list as well: its item and slot ids are copied into the
    // equipment list, so both controllers know the piece by the same slot id. Worn slot ids that
    // match no stack are ignored.
    Player p = MakeLocal([&](PlayerEntity& player) {
      EquipmentInventoryController::SlotList worn;
      for (const auto& s : stacks) {
        if (std::find(wornSlots.begin(), wornSlots.end(), s->SlotId) == wornSlots.end()) continue;
        auto slot = std::make_shared<EquipmentInventorySlot>();
        slot->ItemId = s->ItemId;
        slot->SlotId = s->SlotId;
        worn.push_back(slot);
      }
      player.AddController(std::make_shared<BagInventoryController>(stacks));
      player.AddController(std::make_shared<EquipmentInventoryController>(worn));
      // An empty skill list, so nothing in these tests rests on a trained skill.
      player.AddController<SkillsController>(std::make_shared<SkillsController>(std::vector<Skill>{}));
    });
    // A second Spawn replaces this player, and Answer sends its event to the latest one.
    local = p.entity;
    world.Pump();
  }
  // Makes new screen data, and with it a new place guid, then shows it on the one existing window.
  // The pump lets the window settle before a test reads its entries.
  void Open(std::vector<std::int32_t> recipes) {
    data = std::make_shared<ScrEnhancementData>();
    data->Recipes = std::move(recipes);
    view->Show(data);
    world.Pump();
  }
  // Null for an index past the end as well as for an entry of another type, so a test must check
  // it before use.
  InventorySlot* Entry(std::size_t i) const {
    return i < view->ActiveItems().size() ? dynamic_cast<InventorySlot*>(view->ActiveItems()[i].get()) : nullptr;
  }
  // Selects by cell position. The index is not checked, so the entry has to be listed already.
  void Select(std::size_t i) {
    const auto& cells = view->_inventorySlotsView->slotViews();
    // Clearing first makes the next call a fresh selection even when the same cell was selected
    // before.
    view->_inventorySlotsView->ClearSelection();
    // The argument is not an on or off state: the tests read the panel of a selected entry right
    // after this call.
    cells[i]->SetSelected(false);
  }
  // Null counts as not showing. The second overload serves view fields that hold a bare scene
  // object and not a component.
  bool Showing(const engine::Component* c) const { return c && c->object().activeInHierarchy(); }
  bool Showing(const engine::SceneObject* o) const { return o && o->activeInHierarchy(); }
  // Sends the result event directly to the local player, without a server packet. It is handled
  // during the call, since the tests check the panel with no pump in between.
  void Answer(bool success, std::int32_t start, std::int32_t result) {
    auto answer = std::make_shared<EnhanceResultEventData>();
    answer->Success = success;
    answer->StartItem = std::make_shared<InventorySlot>();
    answer->StartItem->ItemId = start;
    answer->ResultItem = std::make_shared<InventorySlot>();
    answer->ResultItem->ItemId = result;
    EntityEventSystem::SendEvent(EventType::EnhanceResult, local.get(), answer);
  }

  // Raw pointers into the scene, valid as long as the test's world; the player and the screen data
  // are shared objects that the fixture holds itself.
  PopupManager* manager = nullptr;
  PopupDialogView* dialog = nullptr;
  ScrAnalytics* analytics = nullptr;
  EnhancementInventoryView* view = nullptr;
  std::shared_ptr<ScrEnhancementData> data;
  std::shared_ptr<PlayerEntity> local;
};

// Tabs appear just for a mix of both kinds, and the mix opens on Transmute. The bag is empty, so
// every case lists nothing and shows the instructions.
TEST_F(EnhancementScreenTest, TabsFollowTheKindsOfRecipe) {
  Spawn({});
  const struct {
    const char* what;
    std::vector<std::int32_t> recipes;
    bool tabs;
    EnhancementTabType opens;
  } cases[] = {
      {"enhancements only", {kScrEnhanceSword, kScrEnhanceBlade}, false, EnhancementTabType::Enhance},
      {"transmutations only", {kScrTransmuteSword}, false, EnhancementTabType::Transmute},
      {"both", {kScrEnhanceSword, kScrTransmuteSword}, true, EnhancementTabType::Transmute},
      {"none: an empty grid", {}, false, EnhancementTabType::Enhance},
  };
  // The window is reopened without being rebuilt, so the single-kind case after another also
  // checks that the earlier active tab does not linger.
  for (const auto& c : cases) {
    Open(c.recipes);
    EXPECT_EQ(view->_tabGroup->object().activeSelf(), c.tabs) << c.what;
    EXPECT_EQ(view->ActiveTabType(), static_cast<int>(c.opens)) << c.what;
    EXPECT_TRUE(view->ActiveItems().empty()) << c.what;
    EXPECT_TRUE(Showing(view->_actionPanelView->InstructionsContent.get())) << c.what;
  }
}

// An entry is a blend: item id and maximum durability come from the product, while slot id,
// failure count and sockets come from the piece in the bag.
TEST_F(EnhancementScreenTest, TheBagsPiecesShowAsWhatTheyBecome) {
  // The one sword with a history, two failures and a filled socket, which must survive into its
  // entry.
  auto socketed = ScrStack(kScrSword, 4, 1, 2);
  socketed->Sockets = std::vector<SocketSlot>{{kScrStone}};
  Spawn({ScrStack(kScrRing, 1), ScrStack(kScrSword, 2), ScrStack(kScrStone, 3, 5), socketed, ScrStack(kScrBlade, 5)},
        {2});
  Open({kScrEnhanceSword, kScrEnhanceBlade});
  // The ring no recipe takes and the stone (no piece) are left out; the worn sword is in.
  ASSERT_EQ(view->ActiveItems().size(), 3u);
  // In bag order. Durability is the maximum of the product, 100 + 901 % 100 = 101 and 100 + 903 %
  // 100 = 103, not the 3 each stack carries.
  const struct {
    std::int32_t id;
    std::int16_t slot;
    std::int32_t durability, failures;
    bool sockets;
  } expected[] = {{kScrSwordPlus, 2, 101, 0, false}, {kScrSwordPlus, 4, 101, 2, true}, {kScrBladePlus, 5, 103, 0, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    const InventorySlot* entry = Entry(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ItemId, expected[i].id) << i;
    EXPECT_EQ(entry->SlotId, expected[i].slot) << i;
    EXPECT_EQ(entry->Durability, expected[i].durability) << i;
    EXPECT_EQ(entry->FailedEnhanceCount, expected[i].failures) << i;
    EXPECT_EQ(entry->Sockets.has_value(), expected[i].sockets) << i;
  }
  // Worn, but the entry carries the product's id: no worn marker.
  EXPECT_FALSE(view->_inventorySlotsView->slotViews()[0]->EquipedLabel->activeSelf());
  // The panel shows the real sword beside what it becomes.
  Select(1);
  // Position 1 is the sword in slot 4, the one with sockets, so the preview of the result can be
  // checked for them too.
  EnhancementActionPanelContentView* content = view->_actionPanelView->ActionContent.get();
  ASSERT_TRUE(Showing(content));
  EXPECT_EQ(content->PreviewSlot1->ItemSlot->GetItemId(), kScrSword);
  EXPECT_EQ(content->PreviewSlot2->ItemSlot->GetItemId(), kScrSwordPlus);
  // The cast gives access to Sockets and Durability, which belong to InventorySlot.
  auto* next = dynamic_cast<InventorySlot*>(content->PreviewSlot2->ItemSlot.get());
  ASSERT_TRUE(next && next->Sockets);
  EXPECT_EQ(next->Durability, 101);
}

// A tier 1 sword starts at 50% and gains 5 points a failure: 9 failures give 50 + 45 = 95, 10 give
// 100, and 13 stay at 100. Tier 2 is lower, 60% after 4 failures where tier 1 would stand at 70.
// The tier 3 blade stays at 0% even after 7.
TEST_F(EnhancementScreenTest, ChancesByTierAndFailures) {
  Spawn({});
  const struct {
    std::int32_t item, failures;
    const char* chance;
  } cases[] = {{kScrBlade, 0, "0%"}, {kScrBlade, 7, "0%"}, {kScrSword, 9, "95%"}, {kScrSword, 10, "100%"},
               {kScrSword, 13, "100%"}, {kScrSwordPlus, 4, "60%"}, {kScrSword, 0, "50%"}};
  // One recipe serves all targets, so the differences in chance come from the tier and failures of
  // the target.
  auto recipe = std::dynamic_pointer_cast<RecipeItem>(ItemDefinitionManager::Instance()->GetItem(kScrEnhanceSword));
  for (const auto& c : cases) {
    auto target = ScrStack(c.item, 1, 1, c.failures);
    const auto [title, text] = EnhancementInventoryView::ConfirmText(*recipe, *target);
    EXPECT_EQ(title, "Enhancement");
    // The colour tag directly before the number is part of the search, so "0%" can't match the end
    // of "50%" or "100%".
    EXPECT_NE(text.find(std::string("<color=#00FFFFFF>") + c.chance + "</color> chance"), std::string::npos)
        << c.item << " " << c.failures << ": " << text;
  }
  auto transmute =
      std::dynamic_pointer_cast<RecipeItem>(ItemDefinitionManager::Instance()->GetItem(kScrTransmuteSword));
  auto target = ScrStack(kScrSword, 1);
  const auto [title, text] = EnhancementInventoryView::ConfirmText(*transmute, *target);
  EXPECT_EQ(title, "Craft");
  // A result of 0 means that the text starts with "Your ".
  EXPECT_EQ(text.rfind("Your ", 0), 0u);
  EXPECT_NE(text.find("will be crafted into a"), std::string::npos);
  EXPECT_NE(text.find("All skins and sockets will be transferred to the new item"), std::string::npos);
}

TEST_F(EnhancementScreenTest, CraftableWithExactlyEnoughAndTheStoreOneShort) {
  // The recipe needs two stones: with 2 the create button shows, with 1 the store button takes its
  // place. The sword is listed both times, or Select(0) would have no entry to pick.
  for (std::int32_t stones : {2, 1}) {
    Spawn({ScrStack(kScrSword, 1), ScrStack(kScrStone, 2, stones)});
    Open({kScrEnhanceSword});
    Select(0);
    EXPECT_EQ(view->_createButton->object().activeSelf(), stones == 2) << stones;
    EXPECT_EQ(view->_gotoStoreButton->activeSelf(), stones != 2) << stones;
    EXPECT_EQ(view->_createButtonText->text, "ENHANCE");
  }
}

TEST_F(EnhancementScreenTest, AboveFortyEightRecipesTheFilterNarrowsToItsFirstType) {
  Spawn({});
  std::vector<std::int32_t> many;
  for (std::int32_t i = 0; i < 49; ++i) many.push_back(kScrManyRecipes + i);
  Open(many);
  // Above 48 recipes just the first type of the filter counts, but OffHand brings MainHand with
  // it. The first case therefore shows 16 axes and 16 sabres, 32, and drops the 17 rings; the
  // second keeps the 17 rings alone.
  const struct {
    std::vector<ItemTypes> filter;
    std::size_t shown;
  } cases[] = {{{ItemTypes::OffHand, ItemTypes::Ring}, 32}, {{ItemTypes::Ring, ItemTypes::MainHand}, 17}};
  for (const auto& c : cases) {
    view->OnFilterItems(c.filter);
    EXPECT_EQ(view->ActiveItems().size(), c.shown);
  }
  // An empty filter lists every recipe: two pages, the first of 48.
  view->OnFilterItems({});
  // ActiveItems holds the whole filtered list, not just the page in view, hence 49 and not 48.
  EXPECT_EQ(view->ActiveItems().size(), 49u);
  EXPECT_TRUE(view->_pageView->object().activeSelf());
  // With 48 or fewer, the filter stands as given.
  Open({kScrManyRecipes, kScrManyRecipes + 1, kScrManyRecipes + 2});
  // The three recipes make a ring, a sabre and an axe. The axe and the ring match, and OffHand
  // does not bring in the sabre here, so the count is 2 and not 3.
  view->OnFilterItems({ItemTypes::OffHand, ItemTypes::Ring});
  EXPECT_EQ(view->ActiveItems().size(), 2u);
  EXPECT_FALSE(view->_pageView->object().activeSelf());
}

TEST_F(EnhancementScreenTest, TheConfirmedRequestAndWhereTheAnswerGoes) {
  // Two swords of the same id in slots 1 and 3, so the request has to name the slot to be
  // unambiguous.
  Spawn({ScrStack(kScrSword, 1, 1, 3), ScrStack(kScrStone, 2, 4), ScrStack(kScrSword, 3)});
  Open({kScrEnhanceSword, kScrTransmuteSword});
  // With both kinds of recipe the window opens on Transmute, so the test has to switch before it
  // selects the sword.
  view->_tabGroup->OnTabButtonClicked(static_cast<int>(EnhancementTabType::Enhance));
  Select(0);
  view->_createButton->onClick.Invoke();
  ASSERT_TRUE(Showing(dialog));
  EXPECT_EQ(dialog->_title->text, "Enhancement");
  // Counted with the dialog already open, so the one packet added afterwards is what the OK button
  // sent.
  const std::size_t before = world.Sent().size();
  dialog->_okButton->onClick.Invoke();
  world.Pump();
  ASSERT_EQ(world.Sent().size(), before + 1);
  auto request = std::dynamic_pointer_cast<ClientEnhanceRecipeWorkEntityPacket>(world.Sent().back());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->TargetGuid, data->Place);
  EXPECT_EQ(request->RecipeItem.Get()->ItemId, kScrEnhanceSword);
  EXPECT_EQ(request->RecipeItem.Get()->ItemCount, 1);
  // The request names the real bag piece, 900 in slot 1, although the selected entry carries the
  // product's id, 901.
  EXPECT_EQ(request->TargetInventorySlot.Get()->ItemId, kScrSword);
  EXPECT_EQ(request->TargetInventorySlot.Get()->SlotId, 1);
  // Locked once the request is out, so a second press can't send the same enhancement again.
  EXPECT_FALSE(view->_createButton->interactable);

  // The answer plays the enhancement result and is reported.
  Answer(false, kScrSword, kScrSword);
  // The event needs no pump: the result panel is up as soon as Answer returns.
  EXPECT_TRUE(Showing(view->_actionPanelView->EnhanceResultActionContent.get()));
  ASSERT_EQ(analytics->logged.size(), 1u);
  EXPECT_EQ(analytics->logged[0].first, "enhancing");
  // The reported item is the result, not the start. A failure here gives the sword back, hence
  // "Item 900".
  EXPECT_EQ(analytics->logged[0].second,
            (AnalyticsParameters{{"enhancing_result", "False"}, {"enhancing_item", "Item 900"}}));
  // With nothing selected any more, a later answer is ignored.
  Answer(true, kScrSword, kScrSwordPlus);
  EXPECT_EQ(analytics->logged.size(), 1u);
  // Closing the result leads back to the instructions, as nothing is selected any more.
  view->CloseResult();
  EXPECT_TRUE(Showing(view->_actionPanelView->InstructionsContent.get()));

  // A transmutation's answer plays the transmutation.
  view->_tabGroup->OnTabButtonClicked(static_cast<int>(EnhancementTabType::Transmute));
  Select(0);
  // No request was sent for this one: a selected entry is enough for an answer to be taken. The
  // open tab's recipe decides which result is played.
  Answer(true, kScrSword, kScrSabre);
  EXPECT_TRUE(Showing(view->_actionPanelView->TransmuteResultActionContent.get()));
  // Named after the product, sabre 906, and not after the sword that went in.
  EXPECT_EQ(analytics->logged.back().second,
            (AnalyticsParameters{{"enhancing_result", "True"}, {"enhancing_item", "Item 906"}}));
}

}  // namespace
}  // namespace varnhold
