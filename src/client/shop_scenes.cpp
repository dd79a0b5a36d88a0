/*
 * Sets up the reward manager, its popups and the notification manager in a scene, and publishes
 * the reward and shop services through HudServices. The reward manager gets its answers from
 * callbacks that look up the local player, the quest graphs and the popup manager on each call, so
 * those need not exist yet when the set-up runs. The shop screen is registered separately, as a
 * builder that is handed its scene.
 */
#include "client/shop_scenes.h"

#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/stats_inputs.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "meta/notifications/notification_manager.h"
#include "meta/rewards/reward_manager.h"
#include "meta/rewards/reward_popups_builder.h"
#include "meta/shop/shop_packs.h"
#include "meta/shop/shop_window.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/loaders/quest_definition_managers.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// A slot id no stack carries, so the bag answers with any stack of the item.
constexpr std::int16_t kShopAnySlot = -1;

// An absent manager or unknown id returns the check as it was constructed. Otherwise the graph
// fills FailingRequirements for the local player, and the first time-since-start node supplies the
// wait; with no such node TimeUntilReady keeps its initial value.
DailyMountHornCheck CheckQuestControllerForHorn(const std::string& controllerId) {
  DailyMountHornCheck check;
  QuestControllerDefinitionManager* controllers = QuestControllerDefinitionManager::Instance();
  std::shared_ptr<QuestControllerNodeGraph> graph = controllers ? controllers->GetQuestController(controllerId) : nullptr;
  if (!graph) return check;
  check.GraphFound = true;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // Called for the requirements it reports; the quest it answers with is not used here.
  graph->GetQuestToStart(local, check.FailingRequirements);
  for (const auto& node : graph->Nodes()) {
    if (auto* time = dynamic_cast<RequiredTimeSinceStartQuestControllerNode*>(node.get())) {
      check.TimeUntilReady = time->GetTimeUntilReady(local);
      break;
    }
  }
  return check;
}

// What the HUD's shop button reads of the visible packs.
class ShopPacksForHud : public IShopView {
 public:
  std::vector<ShopPackItemInfo> GetShopPackItems() const override {
    std::vector<ShopPackItemInfo> infos;
    for (const auto& pack : ShopPacks::Visible()) infos.push_back({pack->ShopPackData->PackName, pack->NotifyWhenAvailable});
    return infos;
  }
};

}  // namespace

void ShopScenes::AddToCommon(engine::Scene& scene, const PopupManagerScene& popups) {
  engine::SceneObject& object = scene.CreateObject("RewardManager");
  // Held inactive until the callbacks are set, so that the manager does not wake without them.
  object.SetActive(false);
  auto& rewards = object.AddComponent<RewardManager>();
  rewards.HornCheck = &CheckQuestControllerForHorn;
  rewards.BagHoldsItem = [](std::int32_t itemId) {
    PlayerEntity* local = PlayerManager::LocalPlayer();
    const auto* bag = local ? local->FindController<IBagItemLookup>() : nullptr;
    return bag && bag->GetItem(itemId, kShopAnySlot, true) != nullptr;
  };
  rewards.ShowCollectRewardPopup = [] {
    PopupManager* manager = PopupManager::Instance();
    if (auto* popup = manager ? manager->GetPopup<CollectRewardPopupView>() : nullptr) popup->Initialize(nullptr)->Show();
  };
  object.SetActive(true);
  // Only the popups depend on the popup manager and its parent; without either, the notification
  // manager and both services are still set up.
  if (popups.manager && popups.popupParent) {
    const RewardPopupsLayout layout = RewardPopupsLayout::Build(*popups.popupParent);
    popups.manager->SetAchievementPopup(layout.toast);
    popups.manager->PopupWindows.push_back(engine::Ref<PopupWindow>(layout.collectReward));
    popups.manager->PopupWindows.push_back(engine::Ref<PopupWindow>(layout.storeOffer));
  }
  scene.CreateObject("NotificationManager").AddComponent<NotificationManager>();
  HudServices::SetService<IRewardManager>([]() -> IRewardManager* { return RewardManager::Instance(); });
  // Static because the service lambda hands out its address after this call has returned.
  static ShopPacksForHud shopForHud;
  HudServices::SetService<IShopView>([]() -> IShopView* { return &shopForHud; });
}

void ShopScenes::RegisterScreens(engine::Engine& engine) {
  engine.scenes().Register(
      ScreenKeys::ShopWindow, [](engine::Scene& s) { ShopWindow::Build(s); },
      "Assets/Scenes/" + std::string(ScreenKeys::ShopWindow) + ".scene");
}

}  // namespace varnhold
