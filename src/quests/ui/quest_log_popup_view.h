#pragma once

#include <cstdint>
#include <memory>

#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "quests/ui/quest_log_task_content.h"
#include "shared/quests/player_task_quest.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class IEventData;
class QuestLogPopupData;
class QuestLogView;
class TabGroup;

enum class QuestLogViewTab : std::int32_t { Quests = 0, Tasks = 1, Guides = 2 };

// The quest log: story quests, tasks and guides on three tabs, the task tab only while the task system
// is on. One instance, reused; it keeps its tab and selection between openings and follows the player's
// quests while it is open.
class QuestLogPopupView : public PopupWindow {
 public:
  engine::Ref<varnhold::QuestLogView> QuestLogView;
  // The task tab's slot; its content is the first task content below it.
  engine::Ref<engine::SceneObject> TaskQuestLogView;
  engine::Ref<engine::SceneObject> TabsPanel;
  engine::Ref<engine::SceneObject> QuestsTabBadge;
  engine::Ref<engine::SceneObject> GuidesTabBadge;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void UpdateView();
  void Close() override;
  bool CheckAndClose(bool forceClose = false) override;
  void OnViewTabSelected(int index);
  void OnDestroy() override;

  QuestLogViewTab CurrentTab() const { return _currentTab; }
  bool Initialized() const { return _initialized; }
  bool Listening() const { return _listening; }

 private:
  void OnQuestsModified(const std::shared_ptr<IEventData>& data);
  void SubscribeQuests(bool subscribe);
  void ShowQuestList(bool shown);
  IQuestLogTaskContent* TaskContent() const;

  QuestLogViewTab _currentTab = QuestLogViewTab::Quests;
  std::shared_ptr<QuestLogPopupData> _data;
  engine::Ref<varnhold::TabGroup> _tabGroup;
  bool _initialized = false;
  bool _listening = false;
  std::weak_ptr<EntityEventObserver> _observer;
};

}  // namespace varnhold
