#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/quests/player_quest.h"

namespace varnhold {

class IRewardCell;
class OpenFilteredMap;

// The rewards of the selected quest in the log's reward cells, and the button that collects them once
// the quest waits for it.
class QuestLogRewardView : public engine::Component {
 public:
  engine::Ref<engine::Button> CollectButton;

  void UpdateView(const PlayerQuest& record);
  void OnCollectRewardButtonPressed();

  const std::vector<std::shared_ptr<InventorySlot>>& RewardSlots() const { return _rewardSlots; }
  const std::vector<IRewardCell*>& SlotViews() const { return _slotViews; }

 private:
  std::shared_ptr<PlayerQuest> _record;
  std::vector<IRewardCell*> _slotViews;
  bool _gathered = false;
  std::vector<std::shared_ptr<InventorySlot>> _rewardSlots;
};

// The quest log's detail panel: the chain's title and description or, for a finished chain, its summary;
// the next tip; the rewards; track, untrack and the map filtered on the quest's targets.
class QuestLogActionPanelContentView : public engine::Component {
 public:
  static constexpr const char* QuestNotFound = "Quest Not Found";

  engine::Ref<engine::Label> Title;
  engine::Ref<engine::Label> ExtendedTip;
  engine::Ref<engine::Label> Tip;
  engine::Ref<engine::Label> Description;
  engine::Ref<engine::Label> CompletedSummary;
  engine::Ref<engine::SceneObject> ButtonContainer;
  engine::Ref<engine::SceneObject> TrackButton;
  engine::Ref<engine::SceneObject> UnTrackButton;
  engine::Ref<engine::SceneObject> MapViewButton;
  // The game scene's map opener; found among the loaded scenes when unset.
  engine::Ref<varnhold::OpenFilteredMap> OpenFilteredMap;
  engine::Ref<engine::SceneObject> DescriptionSection;
  engine::Ref<engine::SceneObject> TipSection;
  engine::Ref<engine::SceneObject> SummarySection;
  engine::Ref<QuestLogRewardView> RewardView;
  engine::Ref<engine::ScrollRect> ScrollView;
  // Where the reward view stands in the panel: first while its reward waits to be collected, else last.
  engine::Vector2 RewardTopPosition{};
  engine::Vector2 RewardBottomPosition{};

  void Set(const PlayerQuest& record);
  void OnTrackButtonPressed();
  void OnUnTrackButtonPressed();
  void OnViewMapButtonPressed();

  const std::string& ShownQuestId() const { return _questId; }
  bool RewardAtTop() const { return _rewardAtTop; }

 private:
  varnhold::OpenFilteredMap* FilteredMap();
  void RefreshList();

  std::string _questId;
  bool _rewardAtTop = false;
};

}  // namespace varnhold
