/*
 * Fills the quest log's detail panel for one selected quest and handles its buttons. Set takes a
 * player's quest record, chooses the sections that fit its state and passes the record on to the
 * reward view when there are rewards to show. The button handlers act later on what was kept from
 * that call: the panel's quest id and the reward view's copy of the record.
 */
#include "quests/ui/quest_log_action_panel.h"

#include "core/services/inetwork_manager.h"
#include "engine/engine.h"
#include "engine/scenes.h"
#include "engine/ui/rect_transform.h"
#include "hud/rewards/reward_cell.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/highlights/open_filtered_map.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_chain.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/quest_log_view.h"
#include "shared/packets/client/quest_packets.h"

namespace varnhold {

void QuestLogRewardView::UpdateView(const PlayerQuest& record) {
  // Keeps its own copy, because the collect button is pressed long after the caller's record may
  // have changed or gone.
  _record = std::make_shared<PlayerQuest>(record);
  // The flag, not the size of the list, marks the search as done, so cells added after the first
  // update are never found.
  if (!_gathered) {
    _slotViews = object().GetComponentsInChildren<IRewardCell>(true);
    _gathered = true;
  }
  _rewardSlots.clear();
  // Without a node graph the reward list stays empty and every cell remains hidden.
  if (auto graph = QuestHelpers::GetQuestNodeGraph(record))
    _rewardSlots = QuestHelpers::GetRewardsForQuest(*graph);
  for (IRewardCell* cell : _slotViews) cell->object().SetActive(false);
  // The layout has a cell for every reward a quest gives; any beyond them are not shown.
  for (std::size_t i = 0; i < _rewardSlots.size() && i < _slotViews.size(); ++i) {
    IRewardCell* cell = _slotViews[i];
    cell->object().SetActive(true);
    const auto& slot = _rewardSlots[i];
    // A null slot or a count of zero still takes up its cell, drawn empty, so the rewards after it
    // keep their positions.
    if (slot && slot->ItemCount != 0)
      cell->ShowReward(slot);
    else
      cell->ShowEmpty();
  }
  if (CollectButton) CollectButton->object().SetActive(QuestHelpers::CanCollectReward(record));
}

void QuestLogRewardView::OnCollectRewardButtonPressed() {
  // Does nothing until UpdateView has supplied a record that carries a quest id.
  if (!_record || !_record->QuestId) return;
  auto packet = std::make_shared<ClientSendEventQuestPacket>();
  packet->QuestEvent = QuestEvent::CollectQuestReward;
  packet->Data = *_record->QuestId;
  // The server answers with the quest's progress, which refreshes the log.
  INetworkManager::Send(packet);
}

void QuestLogActionPanelContentView::Set(const PlayerQuest& record) {
  if (ScrollView) {
    // Any leftover scroll movement is stopped before the jump to the top, where it could otherwise
    // carry the new quest's text away.
    ScrollView->StopMovement();
    ScrollView->SetVerticalNormalizedPosition(1.0f);
  }
  // An empty id stands for a record without one; the map button checks for it.
  _questId = record.QuestId.value_or("");
  const QuestManager* quests = QuestManager::Instance();
  // Without a quest manager nothing counts as tracked, so the track button is the one offered.
  const bool tracked = quests && quests->TrackedQuestId() && *quests->TrackedQuestId() == _questId;
  engine::SetActive(ButtonContainer, !record.Complete);
  engine::SetActive(TrackButton, !tracked);
  engine::SetActive(UnTrackButton, tracked);

  const bool showRewards = !record.Complete && QuestHelpers::HasReward(record);
  if (RewardView) {
    RewardView->object().SetActive(showRewards);
    if (showRewards) {
      // Cells are filled only when the block is shown; a completed quest never reaches this call.
      RewardView->UpdateView(record);
      _rewardAtTop = QuestHelpers::CanCollectReward(record);
      engine::RectOf(RewardView->object())
          .SetAnchoredPosition(_rewardAtTop ? RewardTopPosition : RewardBottomPosition);
    }
  }
  varnhold::OpenFilteredMap* map = FilteredMap();
  engine::SetActive(MapViewButton, !record.Complete && map && map->CanOpen(_questId));

  const QuestChainDefinitionManager* chains = QuestChainDefinitionManager::Instance();
  auto chain = chains ? chains->GetQuestChainContainingQuest(_questId) : nullptr;
  // A quest that belongs to no known chain shows the not-found text in both places and hides the
  // tip and summary left from an earlier selection.
  if (!chain) {
    if (Title) Title->SetText(QuestNotFound);
    if (Description) Description->SetText(QuestNotFound);
    engine::SetActive(DescriptionSection, true);
    engine::SetActive(TipSection, false);
    engine::SetActive(SummarySection, false);
    return;
  }
  if (Title) Title->SetText(chain->Name);
  // A completed quest shows only its title and summary; its buttons and rewards were already
  // hidden above.
  if (record.Complete) {
    engine::SetActive(DescriptionSection, false);
    engine::SetActive(TipSection, false);
    engine::SetActive(SummarySection, true);
    if (CompletedSummary) CompletedSummary->SetText(chain->Completed);
    return;
  }
  engine::SetActive(SummarySection, false);
  engine::SetActive(DescriptionSection, true);
  if (Description) Description->SetText(chain->Description);
  // The tip depends on the quest's current progress, so the section disappears when there is none
  // for it.
  const std::optional<QuestTip> tip = QuestHelpers::GetNextTip(_questId, record.CurrentProgress);
  engine::SetActive(TipSection, tip.has_value());
  if (!tip) return;
  if (Tip) Tip->SetText(tip->Tip);
  if (ExtendedTip) {
    ExtendedTip->object().SetActive(!tip->ExtendedTip.empty());
    if (!tip->ExtendedTip.empty()) ExtendedTip->SetText(tip->ExtendedTip);
  }
}

void QuestLogActionPanelContentView::RefreshList() {
  if (QuestLogView* log = object().GetComponentInParent<QuestLogView>(true)) log->RefreshQuestList();
}

// Switches the two buttons directly, since this handler does not run Set again.
void QuestLogActionPanelContentView::OnTrackButtonPressed() {
  if (QuestManager* quests = QuestManager::Instance()) quests->SetTrackedQuestId(_questId);
  RefreshList();
  engine::SetActive(TrackButton, false);
  engine::SetActive(UnTrackButton, true);
}

void QuestLogActionPanelContentView::OnUnTrackButtonPressed() {
  // An empty optional clears the tracked quest.
  if (QuestManager* quests = QuestManager::Instance()) quests->SetTrackedQuestId(std::nullopt);
  RefreshList();
  engine::SetActive(TrackButton, true);
  engine::SetActive(UnTrackButton, false);
}

void QuestLogActionPanelContentView::OnViewMapButtonPressed() {
  if (_questId.empty()) return;
  if (varnhold::OpenFilteredMap* map = FilteredMap()) map->Open(_questId);
}

varnhold::OpenFilteredMap* QuestLogActionPanelContentView::FilteredMap() {
  // The log lives with the popups; the map opener with the game scene, which comes and goes.
  return OpenFilteredMap ? OpenFilteredMap.get() : varnhold::OpenFilteredMap::Instance();
}

}  // namespace varnhold
