/*
 * Fills and drives two kinds of task row: an offer on a giver's board and a task the player
 * already holds. Each Set copies the task and the giver's id into the row, because the button
 * handlers later act on those copies. Presses go to the local player's task controller or as a
 * packet to the server; the rows do not change their own state on a press. Held rows also run a
 * countdown, which stops while the row is disabled.
 */
#include "quests/ui/npc_task_quest_item_view.h"

#include "core/definitions/hint_manager.h"
#include "core/definitions/task_quests.h"
#include "entities/network/send_to_server.h"
#include "hud/membership_offer.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/ui/task_chest_reward_button_view.h"
#include "quests/ui/task_quest_ui_helpers.h"
#include "shared/packets/client/task_quest_packets.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Labels and buttons are optional in a layout: an unset Ref is skipped here, so the Set methods
// need no checks of their own.
void SetTaskItemLabel(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

void SetTaskItemButtonShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->object().SetActive(shown);
}

}  // namespace

// ---- an offer ----------------------------------------------------------------------------------------------

void NpcTaskQuestItemView::Set(const Guid& npcGuid, const TaskQuestDefinition& definition,
                               const std::shared_ptr<IItem>& rewardItem, const std::string& name,
                               const std::string& location) {
  _definition = definition;
  _npcGuid = npcGuid;
  SetTaskItemLabel(TaskQuestName, name);
  SetTaskItemLabel(Location, location);
  engine::SetActive(DailyToken, definition.IsDaily);
  // Both buttons are set in either branch, since a row filled before may still show the other one.
  if (IsLocked(definition.ServerId)) {
    SetTaskItemButtonShown(AcceptButton, false);
    SetTaskItemButtonShown(LockedButton, true);
  } else {
    SetTaskItemButtonShown(AcceptButton, true);
    SetTaskItemButtonShown(LockedButton, false);
    PlayerTaskQuestController* tasks = TaskQuestUi::LocalTasks();
    // A non-member may press on a full board: the press offers membership for more slots.
    const bool full = TaskQuestUi::IsLocalMember() && tasks && !tasks->HasOpenSlot();
    // A member without an open slot sees a disabled "SLOTS FULL". A non-member in the same state
    // keeps an enabled "ACCEPT", and so does a player whose task controller is not there yet,
    // though AcceptTask then returns at once.
    if (AcceptButton) AcceptButton->interactable = !full;
    SetTaskItemLabel(ButtonText, full ? "SLOTS FULL" : "ACCEPT");
  }
  SetTaskItemLabel(Reward, TaskRewardNameInColour(rewardItem.get()));
  if (ChestRewardButtonView) ChestRewardButtonView->Set(rewardItem);
}

// At combat level 3 a task above Easy is locked; at level 4 nothing is. A task without a
// definition counts as unlocked.
bool NpcTaskQuestItemView::IsLocked(std::int32_t serverId) {
  if (HintManager::GetPlayerCombatLevel() > kLockedUpToCombatLevel) return false;
  auto task = TaskQuestUi::FindTask(serverId);
  return task && task->TaskQuestData.Difficulty > TaskQuestDifficulty::Easy;
}

void NpcTaskQuestItemView::AcceptTask() {
  PlayerTaskQuestController* tasks = TaskQuestUi::LocalTasks();
  if (!tasks) return;
  // The slot is checked again at the press, as it may have been filled or freed since Set drew the
  // button. For a member with no open slot the press does nothing.
  if (tasks->HasOpenSlot()) {
    auto request = std::make_shared<ClientNpcAcceptTaskQuestPacket>();
    request->TaskQuestDefinition = _definition;
    request->NpcGuid = _npcGuid;
    SendToServer(std::move(request));
    return;
  }
  if (!TaskQuestUi::IsLocalMember()) ShowMembershipOffer(MembershipOfferType::TaskMasterSlots);
}

void NpcTaskQuestItemView::OnViewMapButtonPressed() {
  // The map opener is a replaceable function and may be empty, in which case the press is ignored.
  // The slot is None because an offered task is not held in any slot.
  if (auto& open = TaskQuestUi::OpenTaskMap()) open(_definition, PlayerTaskQuestSlotType::None);
}

// ---- a held task -------------------------------------------------------------------------------------------

void NpcManageTaskQuestItemView::Set(const Guid& npcGuid, const PlayerTaskQuest& task,
                                     const std::shared_ptr<IItem>& rewardItem, const std::string& name,
                                     std::int32_t progressAmount, std::int32_t targetAmount) {
  _task = task;
  _npcGuid = npcGuid;
  // Until a task is set, this flag keeps OnEnable from starting a timer for an empty row.
  _hasTask = true;
  _name = name;
  SetTaskItemLabel(TaskQuestName, name);
  SetTaskItemLabel(Reward, TaskRewardNameInColour(rewardItem.get()));
  // Expiry outranks progress: a task at 5/5 that has expired reads "Expired" and can only be
  // removed.
  const bool expired = task.HasExpired(TaskQuestUi::ServerNow());
  SetTaskItemLabel(Progress, expired ? "Expired" : std::to_string(progressAmount) + "/" + std::to_string(targetAmount));
  engine::SetActive(DailyToken, task.IsDaily);
  if (ChestRewardButtonView) {
    // A row that showed an unknown task before hid its button.
    ChestRewardButtonView->object().SetActive(true);
    ChestRewardButtonView->Set(rewardItem);
  }
  // The three conditions exclude each other, so one button shows. Unexpired, 3/5 gives abandon and
  // 5/5 gives complete.
  const bool done = progressAmount >= targetAmount;
  SetTaskItemButtonShown(CompleteButton, done && !expired);
  SetTaskItemButtonShown(AbandonButton, !done && !expired);
  SetTaskItemButtonShown(ExpiredButton, expired);
  StartTimer();
}

// Without a definition there is no target amount to compare with, so the complete button stays
// hidden. The timer still follows the task's own daily flag.
void NpcManageTaskQuestItemView::SetNotFound(const Guid& npcGuid, const PlayerTaskQuest& task) {
  _task = task;
  _npcGuid = npcGuid;
  _hasTask = true;
  _name = "Task Not Found";
  SetTaskItemLabel(TaskQuestName, _name);
  SetTaskItemLabel(Reward, "");
  SetTaskItemLabel(Progress, "Not Found");
  engine::SetActive(DailyToken, false);
  if (ChestRewardButtonView) ChestRewardButtonView->object().SetActive(false);
  // The controller lets an unknown task go (it cannot judge it complete), so it can still be dropped.
  const bool expired = task.HasExpired(TaskQuestUi::ServerNow());
  SetTaskItemButtonShown(CompleteButton, false);
  SetTaskItemButtonShown(AbandonButton, !expired);
  SetTaskItemButtonShown(ExpiredButton, expired);
  StartTimer();
}

void NpcManageTaskQuestItemView::StopTimer() {
  if (CountdownTimerView) CountdownTimerView->StopTimer();
}

void NpcManageTaskQuestItemView::StartTimer() {
  // A countdown left from an earlier task would go on writing over the "Never" or "Expired" set
  // below, as the window points it at the same TimeLeft label.
  StopTimer();
  if (!_hasTask) return;
  if (!_task.IsDaily) {
    SetTaskItemLabel(TimeLeft, "Never");
    return;
  }
  const DateTime now = TaskQuestUi::ServerNow();
  if (_task.HasExpired(now)) {
    SetTaskItemLabel(TimeLeft, "Expired");
    return;
  }
  if (CountdownTimerView) {
    // The remaining time depends on the server's clock and not on the task, so daily rows started
    // together count down alike.
    CountdownTimerView->StartTimer(TaskQuestHelpers::GetTimeUntilDailyRegeneration(now),
                                   TaskQuestUi::kCountdownFormat, nullptr, true);
  }
}

// The countdown is started afresh from the server's time, so the time spent disabled is accounted
// for.
void NpcManageTaskQuestItemView::OnEnable() {
  if (_hasTask) StartTimer();
}

void NpcManageTaskQuestItemView::OnDisable() { StopTimer(); }

void NpcManageTaskQuestItemView::OnDestroy() { StopTimer(); }

void NpcManageTaskQuestItemView::OnCompleteButtonPressed() {
  if (PlayerTaskQuestController* tasks = TaskQuestUi::LocalTasks()) tasks->CompleteTaskQuest(_task.SlotType, _npcGuid);
}

void NpcManageTaskQuestItemView::OnAbandonButtonPressed() {
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = "Abandon Task";
  data->Message = "Are you sure you want to abandon\n'<color=#00FFFFFF>" + _name + "</color>'?";
  // Slot and giver are copied for the callback, because the row may show another task or be gone
  // by the time the player confirms. The controller is likewise looked up at that moment.
  const PlayerTaskQuestSlotType slot = _task.SlotType;
  const Guid npc = _npcGuid;
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"Confirm", [slot, npc] {
                                                                 if (auto* tasks = TaskQuestUi::LocalTasks())
                                                                   tasks->AbandonTaskQuest(slot, npc);
                                                               }};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", nullptr};
  data->EnableContextClose = true;
  // Initialize can give no window, and then nothing is shown and the task stays.
  if (PopupWindow* initialized = dialog->Initialize(data)) initialized->Show();
}

// Makes the same call as a confirmed abandon but asks nothing first, since an expired task can no
// longer be handed in from this row.
void NpcManageTaskQuestItemView::OnExpiredButtonPressed() {
  if (PlayerTaskQuestController* tasks = TaskQuestUi::LocalTasks()) tasks->AbandonTaskQuest(_task.SlotType, _npcGuid);
}

}  // namespace varnhold
