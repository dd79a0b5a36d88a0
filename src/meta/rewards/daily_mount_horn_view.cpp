/*
 * Switches the shop's horn entry between a countdown and a collect button. The decision comes from
 * RewardManager on each refresh, and the view keeps no copy of it. While enabled, it listens on
 * the local player for completed quests and for the manager's timer announcement, and either one
 * triggers a full refresh.
 */
#include "meta/rewards/daily_mount_horn_view.h"

#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "meta/rewards/reward_manager.h"
#include "net/network_manager.h"
#include "shared/packets/client/quest_packets.h"

namespace varnhold {

void DailyMountHornView::UpdateView() {
  TimeSpan remaining;
  // Fills remaining as well, which is what the countdown below starts from when the horn is not
  // ready.
  const bool collectable = RewardManager::CanCollectDailyMountHorn(remaining);
  if (_collectButton) _collectButton->interactable = collectable;
  if (!collectable) {
    if (_countdownTimerView) _countdownTimerView->StartTimer(remaining, CountdownFormat, nullptr, true, false);
    return;
  }
  if (_countdownTimerView) _countdownTimerView->StopTimer();
  if (_collectButtonText) _collectButtonText->SetText(CollectNowText);
}

// Only sends the request; the button state is left as it is. The view changes when a
// QuestCompleted or UpdateDailyMountHorn event arrives and UpdateView asks again.
void DailyMountHornView::OnCollectButtonPressed() {
  auto packet = std::make_shared<ClientInteractQuestControllersPacket>();
  packet->QuestControllerIds.push_back(RewardManager::DailyMountHornQuestControllerId);
  if (auto* network = NetworkManager::Instance()) network->SendPacket(packet);
}

void DailyMountHornView::OnHornEvent(const std::shared_ptr<IEventData>&) { UpdateView(); }

void DailyMountHornView::OnEnable() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local || !local->EventInstanceObserver()) return;
  for (EventType type : {EventType::QuestCompleted, EventType::UpdateDailyMountHorn}) {
    local->EventInstanceObserver()->Subscribe(type, EventAction<IEventData>(this, &DailyMountHornView::OnHornEvent));
  }
  // Remembers the observer that was actually used, because the local player may be gone or
  // replaced by the time OnDisable runs. The weak pointer does not keep that player's observer
  // alive.
  _subscribed = local->EventInstanceObserver();
  UpdateView();
}

void DailyMountHornView::OnDisable() {
  if (auto observer = _subscribed.lock()) {
    // The list of types and the handler must stay the same as in OnEnable, or a subscription would
    // outlive the enabled state.
    for (EventType type : {EventType::QuestCompleted, EventType::UpdateDailyMountHorn}) {
      observer->Unsubscribe(type, EventAction<IEventData>(this, &DailyMountHornView::OnHornEvent));
    }
  }
  _subscribed.reset();
}

}  // namespace varnhold
