#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/events/event_data.h"
#include "core/scenes/scene_singleton.h"
#include "core/services/inetwork_entity.h"
#include "core/threading/main_thread_timer.h"
#include "engine/routine.h"
#include "hud/hud_controllers.h"
#include "meta/rewards/populate_reward_manager.h"
#include "meta/shop/shop_packs.h"
#include "shared/time/time_span.h"

namespace varnhold {

// What the quest-controller graph of a reward says for the local player now. The graphs live with the
// quests, a peer of this module, so the running client answers through RewardManager::HornCheck.
struct DailyMountHornCheck {
  bool GraphFound = false;
  // The walk passed a node whose requirements the player does not meet yet.
  bool FailingRequirements = false;
  // The time left of the graph's first time-since-start node; none without such a node.
  std::optional<TimeSpan> TimeUntilReady;
};

// The local player's reward flows: the daily mount horn with its announcement timer, the new-player
// chest popup and the store offer that follows a level-up.
class RewardManager : public SceneSingleton<RewardManager>, public IRewardManager {
 public:
  static constexpr const char* DailyMountHornQuestControllerId = "Mounts_DailyReward";
  static constexpr std::int32_t TutorialChestId = 2379;
  static constexpr double HornAnnounceDelayMs = 1000;
  static constexpr float OfferDelaySeconds = 5.f;

  std::function<DailyMountHornCheck(const std::string& controllerId)> HornCheck;
  // Whether the local player's bag holds the item; the bag lives with the inventory, a peer module.
  std::function<bool(std::int32_t itemId)> BagHoldsItem;
  // Shows the popup that opens the new-player chest.
  std::function<void()> ShowCollectRewardPopup;

  // True (remaining zero) when the horn can be collected now. A missing graph or time node, or a due time
  // already passed by the announcement delay, also count as collectable, so no timer can be armed below
  // 1 ms; the server decides.
  static bool CanCollectDailyMountHorn(TimeSpan& remaining);
  bool CanCollectDailyMountHorn() const override;

  void SetDailyMountHornTimer();
  bool HornTimerArmed() const;
  // The armed interval, for the widgets and tests; none while no timer runs.
  std::optional<double> HornTimerIntervalMs() const;
  void TryShowNewPlayerRewardPopup();

  // Stores both result views and hides them.
  void SetRewardResultView(IOpenRewardResultView* openRewardResultView, IUseHornResultView* useHornResultView);
  void ClearRewardResultView();
  // Tells the player's bag the chest animation is over and hides it.
  void OpeningChestCompleted();
  void UseHornCompleted();
  void OpenUseHornResultView();
  bool NewPlayerRewardPending() const { return _newPlayerRewardPending; }
  // The offer routines started and not yet finished.
  int PendingOffers() const { return _pendingOffers; }

  void Start() override;
  void OnDestroy() override;

 private:
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void OnQuestCompleted(const std::shared_ptr<IEventData>&);
  void OnPlayerCompletedTutorial(const std::shared_ptr<IEventData>&);
  void OnBagInventoryModified(const std::shared_ptr<IEventData>&);
  void OnLevelUp(const std::shared_ptr<IEventData>&);
  void OnOpenedBagItem(const std::shared_ptr<IEventData>& data);
  void OnUsedMountHornItem(const std::shared_ptr<IEventData>& data);
  void OnHornTimerElapsed();
  engine::Routine WaitThenAnnounceTutorialChest();
  engine::Routine ShowOfferAfterDelay(std::shared_ptr<ShopPackItem> pack);
  void Subscribe(INetworkEntity& player, bool subscribe);

  engine::Ref<IOpenRewardResultView> _openRewardResultView;
  engine::Ref<IUseHornResultView> _useHornResultView;
  std::unique_ptr<MainThreadTimer> _dailyMountHornTimer;
  bool _hornTimerArmed = false;
  bool _newPlayerRewardPending = false;
  int _pendingOffers = 0;
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
