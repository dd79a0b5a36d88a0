#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"
#include "shared/items/item_types.h"
#include "shared/packets/server_packet.h"
#include "ui/framework/screen_view.h"

namespace engine {
class Engine;
}

namespace varnhold {

class ActionButtonData;
class FilterListView;
class IBagItemTotals;
class IEventData;
class IInventorySlot;
class InventoryActionPanelView;
class InventorySlot;
class InventorySlotView;
class InventorySlotsView;
class NpcGemArtisanController;
class PageView;
class ProgressBar;
class QuantityInputView;
class RecipeItem;
class TabGroup;

// The counting rules of the gem artisan, over one bag's totals by item id.
struct GemArtisanRules {
  static constexpr std::int32_t kDustCombatLevel = 25;
  // How often the bag's ingredients make the recipe: 0 when one is missing or short, no limit (the largest
  // 32-bit number) for a recipe that needs nothing.
  static std::int32_t HowManyCanCraft(const RecipeItem& recipe, const IBagItemTotals* bag);
  // Every ingredient present in its count, skipping those whose item type is ignored.
  static bool CanCraftRecipe(const RecipeItem& recipe, const std::vector<ItemTypes>& ignore,
                             const IBagItemTotals* bag);
  // Something is missing or short, and everything missing or short is a craft item (dust the store sells).
  static bool OnlyMissingEldrithDust(const RecipeItem& recipe, const IBagItemTotals* bag);
  static bool CanBuyEldrithDust(std::int32_t combatLevel) { return combatLevel >= kDustCombatLevel; }
  // The number between the first and the second underscore of a recipe's asset name ("GemRecipe_2_Fen"
  // gives 2); none when that piece is missing or no decimal integer.
  static std::optional<std::int32_t> RecipeOrderNumber(const std::string& assetName);
  // Stable, ascending by that number; names without one come last, each logged once.
  static void OrderRecipes(std::vector<std::shared_ptr<RecipeItem>>& recipes);
};

// The gem artisan's screen: the equipment tab lists the player's socketed equipment and takes the gems
// out of the selected piece; the gems tab lists the artisan's recipes, takes how many to make, sends the
// combine and, on the server's answer, fills a one-second bar and announces the new gems. A combine that
// gets no answer (the server refuses with an info message, the screen is hidden, or ten seconds pass)
// gives the game's input back and the idle controls.
class NpcGemArtisanView : public ScreenView {
 public:
  static constexpr std::int32_t kPageSize = 48;
  static constexpr std::int32_t kMaxCombine = 100;
  static constexpr float kFillSeconds = 1.f;
  static constexpr float kCombineAnswerSeconds = 10.f;
  static constexpr int kEquipmentTab = 0;
  static constexpr int kGemsTab = 1;

  engine::Ref<varnhold::InventorySlotsView> _inventorySlotsView;
  engine::Ref<varnhold::TabGroup> _tabGroup;
  engine::Ref<InventoryActionPanelView> _inventoryActionPanelEquipmentView;
  engine::Ref<InventoryActionPanelView> _inventoryActionPanelGemsView;
  engine::Ref<varnhold::ProgressBar> _progressBar;
  engine::Ref<engine::Button> _combineButton;
  engine::Ref<engine::SceneObject> _gotoStoreButton;
  engine::Ref<varnhold::QuantityInputView> _quantityInput;
  engine::Ref<varnhold::PageView> _pageView;
  engine::Ref<varnhold::FilterListView> _filterListView;
  // Opens the store on its crafting page; the running client sets it (the store lives above this module).
  std::function<void()> OpenCraftingStore;

  void Start() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDestroy() override;

  void ShowEquipment();
  void ShowGems();
  void GoToStore();
  void OnFilterItems(const std::vector<ItemTypes>& itemTypes);
  void OnPageChanged(int page, bool resetPosition);
  void OnItemSelected(InventorySlotView* widget);
  void OnQuantityChanged(int amount);
  void OnUnsocketItemAction(const std::shared_ptr<ActionButtonData>& data);
  void OnCombineItemAction(const std::shared_ptr<ActionButtonData>& data);

  // Inspection.
  const std::vector<std::shared_ptr<IInventorySlot>>& canCraftRecipes() const { return _canCraftRecipes; }
  const std::vector<std::shared_ptr<IInventorySlot>>& recipes() const { return _recipes; }
  const std::vector<std::shared_ptr<IInventorySlot>>& activeItems() const { return _activeItems; }
  const std::vector<ItemTypes>& defaultFilter() const { return _defaultFilter; }
  const std::vector<ItemTypes>& filteredTypes() const { return _filteredTypes; }
  bool waitingForCombine() const { return _waitingForCombine; }
  bool filling() const { return _filling; }

 private:
  bool InitialiseInventory(NpcGemArtisanController& controller);
  void UpdateCanCraftRecipes();
  void UpdateSlots(const std::vector<std::shared_ptr<IInventorySlot>>& items,
                   const std::vector<ItemTypes>& filter);
  void Refresh();
  std::vector<std::shared_ptr<IInventorySlot>> SocketedEquipment() const;
  void ShowIdleControls();
  void ClearPanels();
  void Subscribe(bool subscribe);
  void OnCombine(const std::shared_ptr<IEventData>& data);
  void OnBagInventoryModified(const std::shared_ptr<IEventData>& data);
  void OnServerInfo(const std::shared_ptr<ServerPacket>& packet);
  // The combine's answer never came: input back, idle controls.
  void GiveUpCombine();
  engine::Routine ProgressBarFill(std::shared_ptr<InventorySlot> item);
  engine::Routine CombineAnswerTimeout(std::uint64_t combine);
  void FinishFill(const std::shared_ptr<InventorySlot>& item);
  static void EnableGameInput(bool enable);
  static const IBagItemTotals* LocalBag();
  static bool CanBuyEldrithDustNow();

  engine::Ref<NpcGemArtisanController> _npcGemArtisanController;
  std::vector<std::shared_ptr<IInventorySlot>> _canCraftRecipes;
  std::vector<std::shared_ptr<IInventorySlot>> _recipes;
  std::vector<std::shared_ptr<IInventorySlot>> _activeItems;
  std::vector<ItemTypes> _defaultFilter;
  std::vector<ItemTypes> _filteredTypes;
  engine::Ref<InventorySlotView> _selectedSlot;
  std::vector<ItemTypes> _itemTypesToIgnore{ItemTypes::CraftItem};

  bool _subscribed = false;
  bool _waitingForCombine = false;
  bool _filling = false;
  std::uint64_t _combineCount = 0;
  std::shared_ptr<InventorySlot> _fillItem;
  engine::RoutineHandle _timeoutRoutine;
  engine::RoutineHandle _fillRoutine;
};

// The gem artisan scene ("GemArtisanWindow"): tabs, grid, pager, the type filters, both item panels (the
// equipment one removes gems, the gems one combines), the quantity, combine, store and progress controls,
// and the close button.
struct GemArtisanWindow {
  NpcGemArtisanView* view = nullptr;
  engine::Button* equipmentTab = nullptr;
  engine::Button* gemsTab = nullptr;
  engine::Button* unsocketButton = nullptr;
  engine::Button* storeButton = nullptr;

  static constexpr std::int32_t kCells = 48;
  static GemArtisanWindow Build(engine::Scene& scene);
  static NpcGemArtisanView* Find(engine::Engine& engine);
};

}  // namespace varnhold
