/*
 * Drives the reward flows from events on the local player. Spawning subscribes the handlers, arms
 * the horn timer and looks for the tutorial chest; later quest, bag and level-up events repeat the
 * matching step. The horn timer and the chest routine do not touch the UI themselves but send an
 * event, which DailyMountHornView or this manager's own handler answers. Opened chests and used
 * horns are played in the two result views that PopulateRewardManager registers, and the views'
 * completion calls come back through it to hide them.
 */
#include "meta/rewards/reward_manager.h"

#include "core/events/entity_event_system.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/player_pref_helpers.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "meta/shop/store_offer_popup_view.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

bool RewardManager::CanCollectDailyMountHorn(TimeSpan& remaining) {
  remaining = TimeSpan::Zero;
  RewardManager* manager = Instance();
  // Before the local player spawns there is nobody whose quests the graph could be walked for.
  if (!manager || !manager->HornCheck || !PlayerManager::LocalPlayer()) return false;
  // The answer is asked for afresh on each call, so views and timer follow the current quest
  // state.
  const DailyMountHornCheck check = manager->HornCheck(DailyMountHornQuestControllerId);
  if (!check.GraphFound) {
    Logger::Instance().LogError(std::string("Quest controller graph not found: ") + DailyMountHornQuestControllerId,
                                false);
    return true;
  }
  // Either one missing means there is nothing to wait for: no unmet requirement, or no time to
  // count down.
  if (!check.FailingRequirements || !check.TimeUntilReady) return true;
  // Overdue past the announcement delay: the timer would have nothing left to count.
  if (check.TimeUntilReady->TotalMilliseconds() + HornAnnounceDelayMs < 1) return true;
  // With 90,000 ms left the caller gets false and that time, and the timer is armed for 91,000 ms.
  // At 500 ms overdue the sum is still 500, so the horn waits for that last half second; at 5,000
  // ms overdue the sum is negative and the check above has already returned true.
  remaining = *check.TimeUntilReady;
  return false;
}

bool RewardManager::CanCollectDailyMountHorn() const {
  TimeSpan remaining;
  return CanCollectDailyMountHorn(remaining);
}

bool RewardManager::HornTimerArmed() const { return _hornTimerArmed; }

std::optional<double> RewardManager::HornTimerIntervalMs() const {
  if (!_hornTimerArmed || !_dailyMountHornTimer || !_dailyMountHornTimer->Timer()) return std::nullopt;
  return _dailyMountHornTimer->Timer()->Interval();
}

// Can be called at any time to bring the timer in line with the quest state. It either stops the
// timer because the horn is ready or restarts it with the new interval, so there is never more
// than one running.
void RewardManager::SetDailyMountHornTimer() {
  TimeSpan remaining;
  if (CanCollectDailyMountHorn(remaining)) {
    if (_dailyMountHornTimer) _dailyMountHornTimer->EnableTimer(false, nullptr);
    _hornTimerArmed = false;
    return;
  }
  // The extra second makes the announcement come after the due time, so a view that checks again
  // on the event finds the horn ready instead of a moment short.
  const double interval = remaining.TotalMilliseconds() + HornAnnounceDelayMs;
  if (_dailyMountHornTimer) {
    // The existing timer is stopped before its interval changes, so the old countdown cannot fire
    // while the new one is being set.
    _dailyMountHornTimer->EnableTimer(false, nullptr);
    _dailyMountHornTimer->SetInterval(interval);
  } else {
    _dailyMountHornTimer = std::make_unique<MainThreadTimer>(interval, nullptr, engine().timerService());
  }
  // The callback goes through a reference it can test, because the timer may elapse after this
  // component is gone.
  engine::Ref<RewardManager> self(this);
  _dailyMountHornTimer->EnableTimer(true, [self](engine::ThreadTimer*, const engine::ElapsedArgs&) {
    if (self) self->OnHornTimerElapsed();
  });
  _hornTimerArmed = true;
}

// Stops the timer so that one arming gives one announcement. The next arming comes from a
// completed quest or a new spawn.
void RewardManager::OnHornTimerElapsed() {
  if (_dailyMountHornTimer) _dailyMountHornTimer->EnableTimer(false, nullptr);
  _hornTimerArmed = false;
  EntityEventSystem::SendEvent(EventType::UpdateDailyMountHorn, PlayerManager::LocalPlayer());
}

void RewardManager::Start() {
  if (PlayerManager* players = PlayerManager::Instance()) {
    players->SubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &RewardManager::OnLocalPlayerSpawned),
        IPlayerManager::LocalPlayerCallback(this, &RewardManager::OnLocalPlayerDestroyed));
  }
}

// The callbacks are built from the same object and methods as in Start, which is what identifies
// the pair to remove.
void RewardManager::OnDestroy() {
  if (PlayerManager* players = PlayerManager::Instance()) {
    players->UnsubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &RewardManager::OnLocalPlayerSpawned),
        IPlayerManager::LocalPlayerCallback(this, &RewardManager::OnLocalPlayerDestroyed));
  }
  if (_dailyMountHornTimer) _dailyMountHornTimer->Dispose();
  _dailyMountHornTimer.reset();
  _hornTimerArmed = false;
}

// When unsubscribing, the player argument is not used: the handlers are removed from the observer
// they were added to, which may belong to an earlier player. If that observer has already been
// destroyed there is nothing to remove.
void RewardManager::Subscribe(INetworkEntity& player, bool subscribe) {
  const std::shared_ptr<EntityEventObserver> observer = subscribe ? player.EventInstanceObserver() : _subscribed.lock();
  if (!observer) return;
  // One table serves both directions, so an event added here is also removed again.
  const std::pair<EventType, EventAction<IEventData>> handlers[] = {
      {EventType::QuestCompleted, EventAction<IEventData>(this, &RewardManager::OnQuestCompleted)},
      {EventType::PlayerCompletedTutorial, EventAction<IEventData>(this, &RewardManager::OnPlayerCompletedTutorial)},
      {EventType::BagInventoryModified, EventAction<IEventData>(this, &RewardManager::OnBagInventoryModified)},
      {EventType::OpenedBagItem, EventAction<IEventData>(this, &RewardManager::OnOpenedBagItem)},
      {EventType::UsedMountHornItem, EventAction<IEventData>(this, &RewardManager::OnUsedMountHornItem)},
      {EventType::CombatLevelUp, EventAction<IEventData>(this, &RewardManager::OnLevelUp)},
      {EventType::GeneralSkillLevelUp, EventAction<IEventData>(this, &RewardManager::OnLevelUp)},
  };
  for (const auto& [type, action] : handlers) {
    if (subscribe) {
      observer->Subscribe(type, action);
    } else {
      observer->Unsubscribe(type, action);
    }
  }
  if (subscribe) {
    _subscribed = observer;
  } else {
    _subscribed.reset();
  }
}

void RewardManager::OnLocalPlayerSpawned(INetworkEntity& player) {
  // Drops what is left from an earlier player first, so a respawn does not leave the handlers
  // registered twice.
  Subscribe(player, false);
  Subscribe(player, true);
  SetDailyMountHornTimer();
  TryShowNewPlayerRewardPopup();
}

void RewardManager::OnLocalPlayerDestroyed(INetworkEntity& player) { Subscribe(player, false); }

void RewardManager::OnQuestCompleted(const std::shared_ptr<IEventData>&) { SetDailyMountHornTimer(); }

void RewardManager::OnBagInventoryModified(const std::shared_ptr<IEventData>&) { TryShowNewPlayerRewardPopup(); }

void RewardManager::OnPlayerCompletedTutorial(const std::shared_ptr<IEventData>&) {
  if (ShowCollectRewardPopup) ShowCollectRewardPopup();
}

// Called on spawn and on each bag change, since the chest may already be in the bag or arrive
// later.
void RewardManager::TryShowNewPlayerRewardPopup() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local || !local->EventInstanceObserver() || !BagHoldsItem) return;
  if (!BagHoldsItem(TutorialChestId)) return;
  // Bag changes come in bursts while the chest stays; one announcement waiting is enough.
  if (_newPlayerRewardPending) return;
  _newPlayerRewardPending = true;
  StartRoutine(WaitThenAnnounceTutorialChest());
}

// Holds the announcement back until no scene is loading and no loading screen is pending, checking
// once a frame. Without a scene manager the loop ends at once. The event comes back to
// OnPlayerCompletedTutorial, which shows the popup.
engine::Routine RewardManager::WaitThenAnnounceTutorialChest() {
  while (SceneManager* scenes = SceneManager::Instance()) {
    if (!scenes->IsLoading() && !scenes->PendingLoadingScreen) break;
    co_yield engine::NextFrame{};
  }
  // Cleared before the event goes out, so a bag change that happens while it is handled can start
  // a new wait.
  _newPlayerRewardPending = false;
  EntityEventSystem::SendEvent(EventType::PlayerCompletedTutorial, PlayerManager::LocalPlayer());
}

namespace {
// Serves both view types and skips an empty reference, so callers need no check of their own when
// no view is registered.
template <class View>
void ShowResultView(const engine::Ref<View>& view, bool shown) {
  if (view) view->object().SetActive(shown);
}
}  // namespace

void RewardManager::SetRewardResultView(IOpenRewardResultView* openRewardResultView,
                                        IUseHornResultView* useHornResultView) {
  _openRewardResultView = openRewardResultView;
  _useHornResultView = useHornResultView;
  ShowResultView(_openRewardResultView, false);
  ShowResultView(_useHornResultView, false);
}

void RewardManager::ClearRewardResultView() { _openRewardResultView = nullptr; }

void RewardManager::OpeningChestCompleted() {
  // The event goes out before the view is hidden, so its listeners are told while the result is
  // still on screen.
  EntityEventSystem::SendEvent(EventType::CompletedOpenBagItem, PlayerManager::LocalPlayer());
  ShowResultView(_openRewardResultView, false);
}

void RewardManager::UseHornCompleted() { ShowResultView(_useHornResultView, false); }

// Plays the horn view without a used item or reward, passing zero and null in their place.
void RewardManager::OpenUseHornResultView() {
  if (!_useHornResultView) return;
  ShowResultView(_useHornResultView, true);
  _useHornResultView->Play(0, nullptr);
}

// A chest opened while another is still playing gets no animation of its own; the running one is
// not restarted.
void RewardManager::OnOpenedBagItem(const std::shared_ptr<IEventData>& data) {
  auto* opened = dynamic_cast<OpenedBagItemEventData*>(data.get());
  if (!opened) return;
  // Outside the HUD scene the chest is opened all the same, without its animation.
  if (!_openRewardResultView || _openRewardResultView->Playing()) return;
  ShowResultView(_openRewardResultView, true);
  _openRewardResultView->Play(opened->OpenedItem, opened->Contents);
}

void RewardManager::OnUsedMountHornItem(const std::shared_ptr<IEventData>& data) {
  auto* used = dynamic_cast<UsedMountHornItemEventData*>(data.get());
  if (!used || !_useHornResultView) return;
  ShowResultView(_useHornResultView, true);
  _useHornResultView->Play(used->UsedItemId, used->Reward);
}

// Registering also hides both views, so they stay out of sight until a chest or horn result is
// played.
void PopulateRewardManager::Start() {
  if (RewardManager* rewards = RewardManager::Instance()) rewards->SetRewardResultView(_rewardResultView, _useHornResultView);
}

// The manager may already be gone when the scene is torn down, hence the check.
void PopulateRewardManager::OnDestroy() {
  if (RewardManager* rewards = RewardManager::Instance()) rewards->ClearRewardResultView();
}

void PopulateRewardManager::OpeningChestCompleted() {
  if (RewardManager* rewards = RewardManager::Instance()) rewards->OpeningChestCompleted();
}

void PopulateRewardManager::UseHornCompleted() {
  if (RewardManager* rewards = RewardManager::Instance()) rewards->UseHornCompleted();
}

// Combat and general skill level-ups both land here. At most one offer starts per event: the first
// visible pack that wants a popup and is not marked as shown. A pack with an empty key has no mark
// to read and counts as not shown.
void RewardManager::OnLevelUp(const std::shared_ptr<IEventData>&) {
  for (const auto& pack : ShopPacks::Visible()) {
    if (!pack->ShowOfferPopupWhenAvailable) continue;
    const std::string key = StoreOfferPopupView::GetStoreOfferShownPlayerPref(pack->ShopPackData->ProductId);
    if (!key.empty() && PlayerPrefHelpers::GetBoolPref(key)) continue;
    ++_pendingOffers;
    StartRoutine(ShowOfferAfterDelay(pack));
    return;
  }
}

// The pack is taken by value so the routine owns a share of it during the five-second wait, even
// if the shop's list changes meanwhile.
engine::Routine RewardManager::ShowOfferAfterDelay(std::shared_ptr<ShopPackItem> pack) {
  co_yield engine::WaitSeconds{OfferDelaySeconds};
  // Counted down before the early exit below, so the count also returns to its old value when
  // there is no popup manager.
  --_pendingOffers;
  PopupManager* popups = PopupManager::Instance();
  if (!popups) co_return;
  if (auto* popup = popups->GetPopup<StoreOfferPopupView>()) {
    popup->Initialize(std::make_shared<StoreOfferPopupViewData>(std::move(pack)));
    popup->Show();
  }
}

}  // namespace varnhold
