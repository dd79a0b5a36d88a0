#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "shared/quests/player_quest.h"

namespace varnhold {

class PlayerQuestController;
class QuestLogActionPanelContentView;
class TabGroup;

enum class QuestLogTab : std::int32_t { Active = 0, Completed = 1 };
enum class QuestItemViewState : std::int32_t { NotTracked = 0, Tracked = 1, Completed = 2 };

// The player's story or guide quests on two tabs (active, completed) with the detail panel of the
// selected one. The list recycles its cells; unread quests keep a badge until they are selected.
class QuestLogView : public engine::Component {
 public:
  enum class Mode : std::int32_t { Quests = 0, Guides = 1 };

  static constexpr const char* NoQuestsBannerText =
      "You have no quests\n\nLook for ! symbols on the map to locate quests";
  static constexpr const char* NoGuideQuestsBannerText = "No guide quests available";
  static constexpr const char* NoCompletedQuestsBannerText =
      "You have no completed quests\n\nLook for ! symbols on the map to locate quests";
  static constexpr const char* NoCompletedGuideQuestsBannerText = "No completed guide quests";
  // Scrolling to a quest at this speed lands at once.
  static constexpr float ScrollToQuestSpeed = 100000;

  engine::Ref<QuestLogActionPanelContentView> ActionPanel;
  // The hint shown while nothing is selected.
  engine::Ref<engine::SceneObject> InstructionsView;
  engine::Ref<engine::RecyclingScrollList> QuestList;
  engine::Ref<engine::SceneObject> NoQuestsBanner;
  engine::Ref<engine::Label> NoActiveQuestsText;
  engine::Ref<engine::Label> NoCompletedQuestsText;
  engine::Ref<varnhold::TabGroup> TabGroup;

  std::string SelectedQuestId;

  void Awake() override;
  void OnDestroy() override;

  void UpdateView(Mode mode);
  void OnTabSelected(int index);
  void SelectQuest(const std::string& questId);
  void ScrollToQuest(const std::string& questId);
  // The shown cells ask for their records again, where they stand.
  void RefreshQuestList();
  // None past the end.
  std::shared_ptr<PlayerQuest> GetQuestAtIndex(int index) const;
  bool HasUnreadNotification(const PlayerQuest& record) const;
  void ResetSelectedQuest();
  void CleanUpOnClose();

  QuestLogTab CurrentTab() const { return _currentTab; }
  Mode CurrentMode() const { return _mode; }
  const std::vector<std::shared_ptr<PlayerQuest>>& Records() const { return _records; }

 private:
  void UpdateQuests();
  void SetDefaultView();
  void ShowDetails(bool shown);
  int IndexOf(const std::string& questId) const;
  // Scrolls the list so the row at index is at the top, as far as the list's length lets it.
  void ScrollToIndex(int index, float speed);

  QuestLogTab _currentTab = QuestLogTab::Active;
  Mode _mode = Mode::Quests;
  // Looked up afresh right before each use: the player may be replaced while the log is open.
  PlayerQuestController* _playerQuestController = nullptr;
  std::vector<std::shared_ptr<PlayerQuest>> _records;
  bool _listeningToTabs = false;
};

// One row of the quest list.
class QuestItemView : public engine::Component, public engine::IScrollCell {
 public:
  engine::Ref<engine::Label> Name;
  engine::Ref<engine::SceneObject> SelectedMarker;
  engine::Ref<engine::SceneObject> TrackedMarker;
  engine::Ref<engine::SceneObject> RewardMarker;
  engine::Ref<engine::SceneObject> NotificationMarker;

  std::string QuestId;

  void Awake() override;
  void ScrollCellIndex(int index) override;
  void Set(const PlayerQuest& record, QuestItemViewState state);
  void OnSelected();
  void SetAsSelected(bool selected);

  QuestItemViewState State() const { return _state; }

 private:
  void WriteText();

  QuestItemViewState _state = QuestItemViewState::NotTracked;
  std::string _questName;
};

}  // namespace varnhold
