/*
 * Shows the tip of the tracked quest or task quest in a panel that slides in and out. Spawns,
 * tracker events, slide ends and ShowView lead to UpdateView, which reads the choice from
 * QuestManager and hands it to ShowQuestTip or ShowTaskQuestTip; these fill the texts and marker
 * and then ask for the panel. EnableViewAction and DisableViewAction start the slides, with
 * _animating true until a completion handler runs. Those handlers call UpdateView again, so
 * changes made during a slide are caught up. While _hidden is set, UpdateView does nothing.
 */
#include "quests/ui/active_quest_view.h"

#include <algorithm>
#include <typeinfo>

#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/task_quests.h"
#include "core/events/event_data.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "engine/anim/tween_animation.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_pvp_controller.h"
#include "hud/actions/button_action_data.h"
#include "hud/actions/popup_actions.h"
#include "hud/actions/screen_actions.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_chain.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/player_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/quest_task_marker_view.h"
#include "quests/ui/quest_tip_view.h"

namespace varnhold {

namespace {

constexpr EventType kTrackerEvents[] = {EventType::QuestsModified, EventType::TrackedQuestModified,
                                        EventType::MapReloaded};

PlayerEntity* TrackerLocalPlayer() { return dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer()); }

}  // namespace

void ActiveQuestView::Awake() {
  // Starts off because EnableViewAction returns at once for a panel that is already active and
  // would not slide it in.
  if (QuestView) QuestView->SetActive(false);
  if (DailyToken) DailyToken->SetActive(false);
  if (QuestTaskMarkerView) QuestTaskMarkerView->object().SetActive(true);
  if (InAnimation)
    InAnimation->onComplete += engine::Delegate<void()>(this, &ActiveQuestView::OnSlideInCompleted);
  if (OutAnimation)
    OutAnimation->onComplete += engine::Delegate<void()>(this, &ActiveQuestView::OnSlideOutCompleted);
}

void ActiveQuestView::Start() {
  _localPlayer.Subscribe(IPlayerManager::LocalPlayerCallback(this, &ActiveQuestView::OnLocalPlayerSpawned),
                         IPlayerManager::LocalPlayerCallback(this, &ActiveQuestView::OnLocalPlayerDestroyed));
}

void ActiveQuestView::OnDestroy() {
  _localPlayer.Unsubscribe();
  SubscribeEvents(false);
  if (InAnimation)
    InAnimation->onComplete -= engine::Delegate<void()>(this, &ActiveQuestView::OnSlideInCompleted);
  if (OutAnimation)
    OutAnimation->onComplete -= engine::Delegate<void()>(this, &ActiveQuestView::OnSlideOutCompleted);
}

void ActiveQuestView::SubscribeEvents(bool subscribe) {
  const EventAction<IEventData> action(this, &ActiveQuestView::OnQuestEvent);
  if (!subscribe) {
    // Handlers come off the observer they were put on, not that of the current local player, who
    // may be another entity or none. The weak reference gives null if the observer has already
    // gone.
    if (auto observer = _observer.lock())
      for (EventType type : kTrackerEvents) observer->Unsubscribe(type, action);
    _observer.reset();
    return;
  }
  PlayerEntity* local = TrackerLocalPlayer();
  if (!local) return;
  if (const auto& observer = local->EventInstanceObserver()) {
    for (EventType type : kTrackerEvents) observer->Subscribe(type, action);
    _observer = observer;
  }
}

void ActiveQuestView::OnLocalPlayerSpawned(INetworkEntity&) {
  // A spawn without a destroy in between: the earlier entity's handlers go first.
  SubscribeEvents(false);
  SubscribeEvents(true);
  PlayerEntity* local = TrackerLocalPlayer();
  _playerQuestController = local ? local->GetController<PlayerQuestController>() : nullptr;
  _playerPvpController = local ? local->FindController<PlayerPvpController>() : nullptr;
  UpdateView(false);
}

void ActiveQuestView::OnLocalPlayerDestroyed(INetworkEntity&) {
  SubscribeEvents(false);
  // UpdateView returns at once while this is null, so a slide ending after the player has gone
  // reads nothing from the old controllers.
  _playerQuestController = nullptr;
  _playerPvpController = nullptr;
}

void ActiveQuestView::OnQuestEvent(const std::shared_ptr<IEventData>&) { UpdateView(false); }

bool ActiveQuestView::IsInvader() const { return _playerPvpController && _playerPvpController->IsInvader(); }

void ActiveQuestView::ForgetLastTip() {
  _lastQuestTip.reset();
  // -1 is also what ShowQuestTip uses for a quest in no chain.
  _lastQuestChainId = -1;
}

void ActiveQuestView::UpdateView(bool instant) {
  if (_hidden || !_playerQuestController) return;
  if (IsInvader()) {
    DisableViewAction();
    return;
  }
  QuestManager* quests = QuestManager::Instance();
  const std::optional<std::string> quest = quests ? quests->TrackedQuestId() : std::nullopt;
  const PlayerTaskQuestSlotType slot = quests ? quests->TrackedTaskQuestSlot() : PlayerTaskQuestSlotType::None;
  // Runs before ForgetLastTip, since a remembered quest tip is how ShowTaskQuestTip learns that
  // the panel switches from a quest to a task.
  if (slot != PlayerTaskQuestSlotType::None) ShowTaskQuestTip(_lastQuestTip.has_value(), slot, false);
  if (quest) {
    ShowQuestTip(*quest, instant);
    return;
  }
  ForgetLastTip();
  if (slot == PlayerTaskQuestSlotType::None) DisableViewAction();
}

void ActiveQuestView::ShowQuestTip(const std::string& trackedQuestId, bool instant) {
  if (!_playerQuestController) return;
  const auto trackable = _playerQuestController->GetTrackableQuests();
  const auto found = std::find_if(trackable.begin(), trackable.end(), [&](const auto& record) {
    return record && record->QuestId == trackedQuestId;
  });
  if (found == trackable.end()) {
    DisableViewAction();
    ForgetLastTip();
    return;
  }
  const PlayerQuest& record = **found;
  if (QuestTipDebug) {
    QuestTipDebug->object().SetActive(ShowDebug);
    if (ShowDebug) QuestTipDebug->SetText(record.CurrentProgress.ToString(), false);
  }
  std::int32_t chainId = -1;
  if (const auto* chains = QuestChainDefinitionManager::Instance())
    if (auto chain = chains->GetQuestChainContainingQuest(trackedQuestId)) chainId = chain->ServerData().ServerId;
  const std::optional<QuestTip> tip = QuestHelpers::GetNextTip(trackedQuestId, record.CurrentProgress);
  if (!tip) {
    // A step without a tip keeps the chain's last one on screen.
    if (_lastQuestTip && chainId == _lastQuestChainId) return;
    // Reached when no tip is remembered or the chain differs, say 4 before and 5 now.
    DisableViewAction();
    ForgetLastTip();
    return;
  }
  bool changed = true;
  if (_lastQuestTip) {
    // An equal tip ends here, before EnableViewAction, so a panel that has slid out comes back
    // only once the last tip is forgotten.
    if (*_lastQuestTip == *tip) return;
    // The same node with other contents updates the text in place, with no bounce and no marker
    // delay; a new node can get both.
    changed = tip->TipNodeGuid != _lastQuestTip->TipNodeGuid;
  }
  const std::string name = QuestHelpers::GetQuestName(trackedQuestId).value_or("");
  if (QuestNameTip) QuestNameTip->SetText(name.empty() ? QuestNotFound : name, true);
  if (QuestTip1) QuestTip1->SetText(tip->Tip, changed);
  if (DailyToken) DailyToken->SetActive(false);
  if (QuestTaskMarkerView) {
    if (ShouldShowQuestMarker()) {
      QuestTaskMarkerView->Show(MarkerShowState::Quest, changed ? ChangedMarkerDelay : 0);
    } else {
      QuestTaskMarkerView->Hide();
    }
  }
  // A panel that is still off ignores the bounce and slides in through EnableViewAction instead.
  if (changed && !_animating) BounceAction();
  // Remembered before EnableViewAction, which without an InAnimation comes straight back here
  // through OnSlideInCompleted and UpdateView; the repeat finds an equal tip and stops.
  _lastQuestTip = tip;
  _lastQuestChainId = chainId;
  EnableViewAction(instant);
}

bool ActiveQuestView::IsQuestOrTaskGiver(std::int32_t npcServerId) {
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  const auto* found = npcs ? npcs->Npcs.Find(npcServerId) : nullptr;
  if (!found || !*found) return false;
  const Npc& npc = **found;
  // Exact types are compared, so a class derived from either does not count, as it would with
  // dynamic_cast.
  return typeid(npc) == typeid(QuestNpc) || typeid(npc) == typeid(TaskQuestNpc);
}

bool ActiveQuestView::ShouldShowQuestMarker() {
  const QuestManager* quests = QuestManager::Instance();
  if (!quests || !quests->IsAnyEntityHighlighted()) return false;
  for (const auto& entity : quests->GetHighlightedEntities()) {
    if (!entity) continue;
    if (entity->Type != EntityType::Npc) return true;
    // One target that is not a giver is enough: a giver and a plain npc show the marker, two
    // givers do not. An npc without a definition counts as no giver.
    if (!IsQuestOrTaskGiver(entity->ServerId)) return true;
  }
  return false;
}

void ActiveQuestView::ShowTaskQuestTip(bool displayingQuestTip, PlayerTaskQuestSlotType slot, bool) {
  if (slot == PlayerTaskQuestSlotType::None) return;
  PlayerEntity* local = TrackerLocalPlayer();
  const auto* tasks = local ? local->GetController<PlayerTaskQuestController>() : nullptr;
  if (!tasks) return;
  const auto held = tasks->PlayerTaskQuests().find(slot);
  // An empty slot leaves the panel as it was.
  if (held == tasks->PlayerTaskQuests().end()) return;
  const PlayerTaskQuest& task = held->second;
  if (QuestTipDebug) QuestTipDebug->object().SetActive(false);
  // Going from slot A to a quest tip and back to A counts as changed through displayingQuestTip,
  // although the slot still equals the last one.
  const bool changed = displayingQuestTip || slot != _lastTaskQuestSlot;
  _lastTaskQuestSlot = slot;
  const TaskQuestManager* definitions = TaskQuestManager::Instance();
  const std::shared_ptr<TaskQuest> definition = definitions ? definitions->GetTaskQuest(task.ServerId) : nullptr;
  const std::string name = definition ? definition->GetTaskName(task.TargetServerId) : "";
  if (QuestNameTip) QuestNameTip->SetText(name.empty() ? TaskNotFound : name, true);
  if (DailyToken) DailyToken->SetActive(task.IsDaily);
  // The order of the cases decides the text: a task both expired and completed reads as expired.
  if (!definition) {
    // Nothing to read a tip or targets from.
    if (QuestTip1) QuestTip1->SetText("", changed);
    if (QuestTaskMarkerView) QuestTaskMarkerView->Hide();
  } else if (task.HasExpired(INetworkManager::ServerUtcNowOrDevice())) {
    if (QuestTip1) QuestTip1->SetText(TaskExpiredText, true);
    if (QuestTaskMarkerView) QuestTaskMarkerView->Hide();
  } else if (definition->IsCompleted(task.TargetServerId, task.Progress)) {
    if (QuestTip1) QuestTip1->SetText(TaskCompletedText, true);
    if (QuestTaskMarkerView) QuestTaskMarkerView->Hide();
  } else {
    if (QuestTip1) QuestTip1->SetText(definition->GetTipText(task.TargetServerId, task.Progress), changed);
    if (QuestTaskMarkerView) QuestTaskMarkerView->Show(MarkerShowState::Task, changed ? ChangedMarkerDelay : 0);
  }
  if (changed && !_animating) BounceAction();
  EnableViewAction(false);
}

void ActiveQuestView::EnableViewAction(bool instant) {
  if (!QuestView || QuestView->activeSelf()) return;
  QuestView->SetActive(true);
  if (_animating) return;
  // Stays set until OnSlideInCompleted, which is called directly when there is no animation to
  // report the end; otherwise later slides and bounces would be held back.
  _animating = true;
  if (!InAnimation) {
    OnSlideInCompleted();
    return;
  }
  if (instant) {
    InAnimation->Goto(InstantSlideInTime);
  } else {
    InAnimation->Restart();
  }
}

void ActiveQuestView::DisableViewAction() {
  if (!QuestView || !QuestView->activeSelf()) return;
  // An idle panel starts the slide-out, one already leaving is left alone, and one still sliding
  // in is turned round with _animating kept true.
  if (!_animating) {
    _animating = true;
    if (OutAnimation) {
      OutAnimation->Restart();
    } else {
      OnSlideOutCompleted();
    }
    return;
  }
  if (OutAnimation && OutAnimation->IsPlaying()) return;
  if (InAnimation && InAnimation->IsPlaying()) {
    // Read before Rewind resets it. With 0.2 of the slide-in done and a slide-out of 0.5, the exit
    // starts at 0.3; an elapsed time longer than the slide-out gives 0.
    const float elapsed = InAnimation->Elapsed();
    InAnimation->Rewind();
    if (elapsed <= 0 || !OutAnimation) {
      OnSlideOutCompleted();
      return;
    }
    // Leaves from where the slide-in had brought it.
    OutAnimation->Goto(std::max(0.f, OutAnimation->Duration() - elapsed), true);
  }
}

void ActiveQuestView::OnSlideOutCompleted() {
  if (QuestView) QuestView->SetActive(false);
  _animating = false;
  // ShowQuestTip would otherwise find an equal tip and return without bringing the panel back.
  ForgetLastTip();
  // A change that came during the slide shows now.
  UpdateView(false);
}

void ActiveQuestView::OnSlideInCompleted() {
  // Cleared first, so the update can bounce the panel or start a slide-out.
  _animating = false;
  UpdateView(false);
}

void ActiveQuestView::BounceAction() {
  if (BounceAnimation && QuestView && QuestView->activeSelf()) BounceAnimation->Restart();
}

void ActiveQuestView::HideView(bool instant) {
  if (_hidden) return;
  // Set before the slide-out, whose end calls UpdateView and could otherwise bring the panel back.
  _hidden = true;
  if (instant) {
    object().SetActive(false);
    return;
  }
  DisableViewAction();
}

void ActiveQuestView::ShowView(bool instant) {
  if (!_hidden) return;
  _hidden = false;
  // Needed after an instant hide, which turned off the whole object and not just QuestView.
  object().SetActive(true);
  UpdateView(instant);
}

void ActiveQuestView::ShowActiveQuestLog() {
  const QuestManager* quests = QuestManager::Instance();
  const bool questTracked = quests && quests->TrackedQuestId().has_value();
  const bool taskTracked = quests && quests->TrackedTaskQuestSlot() != PlayerTaskQuestSlotType::None;
  // Without a quest manager both flags are false and the popup is still requested.
  ButtonActions::ShowPopup(OpenQuestLog::kPopupClass, std::make_shared<QuestLogPopupData>(questTracked, taskTracked));
}

}  // namespace varnhold
