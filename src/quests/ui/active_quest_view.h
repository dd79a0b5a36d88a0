#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/events/event_instance_observer.h"
#include "core/services/inetwork_entity.h"
#include "core/services/local_player_subscription.h"
#include "quests/graph/quest_tip.h"
#include "shared/quests/player_task_quest.h"
#include "ui/framework/hud_manager.h"

namespace engine {
class TweenAnimation;
}

namespace varnhold {

class IEventData;
class PlayerPvpController;
class PlayerQuestController;
class QuestTaskMarkerView;
class QuestTipView;

// The HUD's tracker of the one quest or task the player follows: its name and next tip, sliding in when
// there is something to show and out when there is not, fading its lines when they change, bouncing at a
// new step and showing a marker while the world holds targets that are no givers. A tap opens the quest
// log.
class ActiveQuestView : public IActiveQuestPanel {
 public:
  static constexpr const char* QuestNotFound = "Quest Not Found";
  static constexpr const char* TaskNotFound = "Task Not Found";
  static constexpr const char* TaskExpiredText =
      "<color=green>Task Expired</color>\nReturn to any task NPC to remove";
  static constexpr const char* TaskCompletedText = "<color=green>Task Completed</color>\nReturn to any Task NPC";
  // A changed step shows its marker after the fade has begun.
  static constexpr float ChangedMarkerDelay = 0.25f;
  // The instant show puts the slide-in at this time.
  static constexpr float InstantSlideInTime = 1.0f;

  engine::SceneObject* QuestView = nullptr;
  QuestTipView* QuestNameTip = nullptr;
  QuestTipView* QuestTip1 = nullptr;
  QuestTipView* QuestTipDebug = nullptr;
  varnhold::QuestTaskMarkerView* QuestTaskMarkerView = nullptr;
  engine::SceneObject* DailyToken = nullptr;
  engine::TweenAnimation* InAnimation = nullptr;
  engine::TweenAnimation* OutAnimation = nullptr;
  engine::TweenAnimation* BounceAnimation = nullptr;
  bool ShowDebug = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The HUD's show and hide.
  void Show(bool instant) override { ShowView(instant); }
  void Hide(bool instant) override { HideView(instant); }

  void UpdateView(bool instant);
  void ShowView(bool instant);
  void HideView(bool instant);
  void ShowActiveQuestLog();
  void OnSlideInCompleted();
  void OnSlideOutCompleted();
  void EnableViewAction(bool instant);
  void DisableViewAction();
  void BounceAction();
  void ShowQuestTip(const std::string& trackedQuestId, bool instant);
  void ShowTaskQuestTip(bool displayingQuestTip, PlayerTaskQuestSlotType slot, bool instant);
  // A highlighted target that is no quest or task giver.
  static bool ShouldShowQuestMarker();
  // The NPC's definition is exactly a quest giver or a task giver; false for an id without one.
  static bool IsQuestOrTaskGiver(std::int32_t npcServerId);

  bool IsAnimating() const { return _animating; }
  bool IsHidden() const { return _hidden; }
  const std::optional<QuestTip>& LastQuestTip() const { return _lastQuestTip; }
  std::int32_t LastQuestChainId() const { return _lastQuestChainId; }

 private:
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void OnQuestEvent(const std::shared_ptr<IEventData>& data);
  void SubscribeEvents(bool subscribe);
  void ForgetLastTip();
  bool IsInvader() const;

  LocalPlayerSubscription _localPlayer;
  std::weak_ptr<EntityEventObserver> _observer;
  // The local player's, from its spawn to its destroy (the local-player hook sets and clears them).
  PlayerQuestController* _playerQuestController = nullptr;
  PlayerPvpController* _playerPvpController = nullptr;
  std::optional<QuestTip> _lastQuestTip;
  std::int32_t _lastQuestChainId = -1;
  PlayerTaskQuestSlotType _lastTaskQuestSlot = PlayerTaskQuestSlotType::None;
  bool _animating = false;
  bool _hidden = false;
};

}  // namespace varnhold
