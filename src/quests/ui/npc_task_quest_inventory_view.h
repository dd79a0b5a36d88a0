#pragma once

#include <cstdint>
#include <memory>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "shared/util/guid.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class NpcManageTaskQuestsView;
class NpcTaskQuestController;
class NpcTaskQuestsView;
class TabGroup;

enum class NpcTaskQuestInventoryViews : std::int32_t { Normal = 0, Daily = 1, Manage = 2 };

// A task giver's screen: the normal and the daily board and the tasks the player holds. It asks the
// giver again whenever the player's tasks change or the boards regenerate, and redraws from the answer.
class NpcTaskQuestInventoryView : public ScreenView {
 public:
  engine::Ref<varnhold::TabGroup> TabGroup;
  engine::Ref<varnhold::NpcTaskQuestsView> NpcTaskQuestsView;
  engine::Ref<varnhold::NpcManageTaskQuestsView> NpcManageTaskQuestsView;

  void Awake() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDestroy() override;

  void SelectTab(std::int32_t tab);
  void RefreshTasks();

  const Guid& NpcGuid() const { return _npcGuid; }
  NpcTaskQuestController* Controller() const { return _controller.get(); }

 private:
  void OnTaskQuestAccepted(const std::shared_ptr<IEventData>& data);
  void OnTaskQuestsUpdated(const std::shared_ptr<IEventData>& data);
  void OnTimerCompleted(const std::shared_ptr<IEventData>& data);
  void OnInventoryRefreshed(const std::shared_ptr<IEventData>& data);
  void Subscribe();
  void Unsubscribe();

  engine::Ref<NpcTaskQuestController> _controller;
  Guid _npcGuid;
  std::weak_ptr<EntityEventObserver> _events;
};

}  // namespace varnhold
