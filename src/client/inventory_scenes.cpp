/*
 * Connects the inventory code to the rest of the client: services and data sources for the common
 * scene, popup templates, and builders for the item screens. Most links are callbacks that look up
 * their manager or the local player when called, so they can be set before those exist. Where a
 * source is missing, the character sheet and wardrobe callbacks answer with an empty value and the
 * store callbacks do nothing.
 */
#include "client/inventory_scenes.h"

#include <string>

#include "client/scroll_snapping.h"
#include "core/definitions/item.h"
#include "engine/sprite.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/bag/quest_item_drops.h"
#include "hud/hud_services.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/crafting/enhancement_inventory_view.h"
#include "inventory/crafting/gem_artisan_view.h"
#include "inventory/equipmentscreen/equipment_inventory_view.h"
#include "inventory/equipmentscreen/wardrobe_view.h"
#include "inventory/recipes/recipe_entity_screen_view.h"
#include "inventory/rewards/reward_info_view.h"
#include "inventory/views/chest_inventory_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "inventory/views/npc_bank_inventory_view.h"
#include "inventory/workers/worker_dialog_view.h"
#include "inventory/workers/workers_popup_view.h"
#include "meta/collections/collections_controllers.h"
#include "meta/points/player_eldrith_points_controller.h"
#include "meta/shop/shop_screen_data.h"
#include "net/network_manager.h"
#include "quests/highlights/quest_helpers.h"
#include "shared/account/sign_in_records.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

namespace {

// The loot grids ask the quests whether a quest item can still drop.
class QuestItemDropsAnswer : public IQuestItemDrops {
 public:
  bool CanDropQuestItem(const IItem& item) const override {
    // An item of another class than Item reaches the quest check as a null pointer.
    return QuestHelpers::CanDropQuestItem(dynamic_cast<const Item*>(&item));
  }
};

}  // namespace

void InventoryScenes::AddToCommon(engine::Scene& scene) {
  engine::SceneObject& object = scene.CreateObject("InventoryManager");
  auto& manager = object.AddComponent<InventoryManager>();
  // Garbage, Common, Uncommon, Rare, Mythical, Legendary, Eldrith.
  manager.RarityColorTable = {{0.62f, 0.62f, 0.62f, 1}, {1, 1, 1, 1},      {0.12f, 1, 0, 1},
                              {0, 0.44f, 0.87f, 1},     {0.64f, 0.21f, 0.93f, 1}, {1, 0.5f, 0, 1},
                              {0.9f, 0.8f, 0.5f, 1}};
  // The rarity frames, handed over when the scene starts, in the order of the colours.
  auto& populate = object.AddComponent<PopulateInventoryManager>();
  // Colours and frames go by position, so a new rarity needs an entry at the same place in both
  // lists. The names are joined, as in RarityFrameRare.
  for (const char* rarity : {"Garbage", "Common", "Uncommon", "Rare", "Mythical", "Legendary", "Eldrith"})
    populate.RarityTable.push_back(
        std::make_shared<engine::Sprite>(std::string("RarityFrame") + rarity, engine::Vector2{128, 128}));
  HudServices::SetService<IItemNameColours>([]() -> IItemNameColours* { return InventoryManager::Instance(); });
  HudServices::SetService<IQuestItemDrops>([]() -> IQuestItemDrops* {
    // Made on the first request and then shared; it holds no state, so one object serves every
    // caller.
    static QuestItemDropsAnswer answer;
    return &answer;
  });
  CharacterSheetSources& sheet = CharacterSheetSources::Instance();
  sheet.EldrithPoints = [](PlayerEntity& entity) -> std::optional<std::int64_t> {
    auto* points = entity.GetController<PlayerEldrithPointsController>();
    // A missing controller or missing data gives no value, which the sheet can tell from a true
    // count of zero.
    if (!points || !points->PlayerEldrithPointsData()) return std::nullopt;
    return points->PlayerEldrithPointsData()->EldrithPoints;
  };
  sheet.FactionName = [](std::int32_t factionId) -> std::string {
    NetworkManager* network = NetworkManager::Instance();
    if (!network) return "";
    try {
      // An out_of_range from the lookup, a null result and a missing name all end as an empty
      // string; other exceptions pass through to the caller.
      auto faction = network->GetFactionInfoById(ChannelInstanceType::Faction, factionId);
      return faction && faction->FactionName ? *faction->FactionName : "";
    } catch (const std::out_of_range&) {
      return "";
    }
  };
  sheet.CurrentFactionId = []() -> std::optional<std::int32_t> {
    NetworkManager* network = NetworkManager::Instance();
    if (!network) return std::nullopt;
    return network->FactionId();
  };
  WardrobeSources::Instance().Skins = []() -> std::vector<SkinSlot> {
    // The list is returned by value, so the wardrobe has to ask again to see later changes.
    PlayerEntity* local = PlayerManager::LocalPlayer();
    auto* skins = local ? local->GetController<SkinController>() : nullptr;
    return skins ? skins->Skins() : std::vector<SkinSlot>{};
  };
  scene.CreateObject("WorkerDialogs").AddComponent<WorkerDialogs>();
  // The dialogs are found through the hire-worker interface and cast back, so the service gives
  // null when that instance is not a WorkerDialogs.
  HudServices::SetService<IWorkerDialogs>(
      []() -> IWorkerDialogs* { return dynamic_cast<WorkerDialogs*>(IHireWorkerDialog::Instance()); });
  // This hook is reached through the class, not through one view, so setting it once here is
  // enough.
  EnhancementInventoryView::OpenCraftingStore() = [] {
    if (MenuManager* menus = MenuManager::Instance())
      menus->ShowScreen(ScreenKeys::ShopWindow, std::make_shared<ShopScreenData>(ShopCategories::Crafting));
  };
  UiHooks::ItemCountNotation() = [](std::int64_t count) { return InventoryManager::ToItemCountText(count); };
}

void InventoryScenes::AddPopups(engine::AssetSystem& assets, PopupManager& popups) {
  // Each popup takes the same two steps: its template is registered with the assets, then its
  // address is listed with the view's name. A new popup needs both.
  ItemAmountDialogView::RegisterTemplate(assets);
  popups.PopupBundleLoad.push_back({ItemAmountDialogView::TemplateAddress(), "ItemAmountDialogView"});
  RewardInfoView::RegisterTemplate(assets);
  popups.PopupBundleLoad.push_back({RewardInfoView::TemplateAddress(), "RewardInfoView"});
  ChestInventoryView::RegisterTemplate(assets);
  popups.PopupBundleLoad.push_back({ChestInventoryView::TemplateAddress(), "ChestInventoryView"});
  WorkerDialogView::RegisterTemplate(assets);
  popups.PopupBundleLoad.push_back({WorkerDialogView::TemplateAddress(), "WorkerDialogView"});
  WorkersPopupView::RegisterTemplate(assets);
  popups.PopupBundleLoad.push_back({WorkersPopupView::TemplateAddress(), "WorkersPopupView"});
}

void InventoryScenes::RegisterScreens(engine::Engine& engine) {
  // The builder is only stored here and runs later with the scene it has to fill. Key and path
  // come from the same constant, so a renamed key changes both.
  engine.scenes().Register(
      ScreenKeys::Equipment, [](engine::Scene& s) { EquipmentWindow::Build(s); },
      "Assets/Scenes/" + std::string(ScreenKeys::Equipment) + ".scene");
  engine.scenes().Register(
      ScreenKeys::WardrobeWindow,
      [](engine::Scene& s) {
        WardrobeWindow::Build(s);
        // Works on the finished scene, so it has to follow Build.
        ScrollSnapping::AddTo(s);
      },
      "Assets/Scenes/" + std::string(ScreenKeys::WardrobeWindow) + ".scene");
  engine.scenes().Register(
      ScreenKeys::RecipeWindow, [](engine::Scene& s) { RecipeEntityScreenView::Build(s); },
      "Assets/Scenes/" + std::string(ScreenKeys::RecipeWindow) + ".scene");
  engine.scenes().Register(
      ScreenKeys::EnhancementWindow, [](engine::Scene& s) { EnhancementInventoryView::Build(s); },
      "Assets/Scenes/" + std::string(ScreenKeys::EnhancementWindow) + ".scene");
  engine.scenes().Register(
      ScreenKeys::NpcBankInventory, [](engine::Scene& s) { NpcBankInventoryWindow::Build(s); },
      "Assets/Scenes/" + std::string(ScreenKeys::NpcBankInventory) + ".scene");
  engine.scenes().Register(
      ScreenKeys::GemArtisanWindow,
      [](engine::Scene& s) {
        GemArtisanWindow window = GemArtisanWindow::Build(s);
        // This hook belongs to the one view that Build has just made, so it is set again with
        // every build of the screen.
        window.view->OpenCraftingStore = [] {
          if (MenuManager* menus = MenuManager::Instance())
            menus->ShowScreen(ScreenKeys::ShopWindow, std::make_shared<ShopScreenData>(ShopCategories::Crafting));
        };
      },
      "Assets/Scenes/" + std::string(ScreenKeys::GemArtisanWindow) + ".scene");
}

}  // namespace varnhold
