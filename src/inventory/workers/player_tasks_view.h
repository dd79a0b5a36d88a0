#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "hud/hud_controllers.h"
#include "shared/inventory/player_task.h"
#include "shared/time/date_time.h"

namespace varnhold {

class IEventData;

// One job of the list: its work object's name and what is left of its time; a tap selects it.
class PlayerTaskView : public engine::Component {
 public:
  engine::Ref<engine::Label> _name, _time;
  engine::Ref<engine::Button> _button;
  // Optional: what the job yields, how much of it so far, its progress and the yield's icon.
  engine::Ref<engine::Label> _taskItem, _amountEarned;
  engine::Ref<engine::Image> _progressBar, _itemIcon;
  // The faces of a shown job, a free slot and a slot that needs membership; without the last two a row
  // with no job hides itself.
  engine::Ref<engine::SceneObject> _activeSlot, _unusedSlot, _lockedSlot;
  bool Unlockable = false;
  enum class ViewState : std::int32_t { Active = 0, Unused = 1, Locked = 2 };
  engine::Event<PlayerTaskView*> OnSelected;

  virtual void Show(std::shared_ptr<PlayerTask> task);
  // A job is reported; a locked slot opens the store; a free one does nothing.
  void OpenTask();
  ViewState State() const { return _state; }
  // The job's total: what it earned once finished, else what it will yield.
  static std::int32_t Total(const PlayerTask& task, DateTime now);
  // The name, with " x{total}" in green unless the total is exactly one.
  static std::string TaskItemText(const std::string& name, std::int32_t total);
  // "{earned} / {total}".
  static std::string AmountText(const PlayerTask& task, DateTime now);
  void Clear();
  // "Done" once the server finished it; otherwise the time left, "0:00" past the end until the server's
  // record says it is finished.
  static std::string TimeText(const PlayerTask& task, DateTime now);
  void RefreshTime(DateTime now);
  const std::shared_ptr<PlayerTask>& Task() const { return _task; }

 private:
  void SetState(ViewState state);
  std::shared_ptr<PlayerTask> _task;
  ViewState _state = ViewState::Active;
};

// A job at a station's manage tab: speed-up and cancel while it runs, collect once it is finished.
class PlayerTaskRecipeManageView : public PlayerTaskView {
 public:
  engine::Ref<engine::Button> _speedupButton, _cancelButton, _collectButton;

  void Show(std::shared_ptr<PlayerTask> task) override;
  // Speeding up from a station closes the popup when that finishes the job.
  void OnSpeedupPressed();
  void OnCancelPressed();
  void OnCollectPressed();
};

// The local player's jobs, finished first and then by their end, counting down: in the HUD's quick-action area,
// the workers popup, and (for one static object) a station's manage tab.
class PlayerTasksView : public IPlayerTasksView {
 public:
  std::vector<engine::Ref<PlayerTaskView>> _rows;
  engine::Ref<engine::Label> _empty;

  void UpdateTaskViews() override;
  // Finished jobs first, then by their end; jobs equal in both keep their order.
  static void OrderTasks(std::vector<std::shared_ptr<PlayerTask>>& tasks);
  // Only the jobs at that static object (a station's own list); 0 lists every job.
  void SetStaticObject(std::int32_t staticObjectId);
  std::int32_t StaticObjectId() const { return _staticObjectId; }
  // The job list is followed each frame; the countdown every tenth of a second.
  void Update() override;

  // Membership opens and closes locked slots without any job changing.
  void OnEnable() override;
  void OnDisable() override;

  // With manageRows, each row carries a station's speed-up, cancel and collect buttons; with slotFaces the
  // free rows show a free or (beyond the three slots of non-members) a locked face.
  static PlayerTasksView& Build(engine::SceneObject& parent, bool manageRows = false, bool slotFaces = false);

 protected:
  static void BuildRows(PlayerTasksView& view, bool manageRows, bool slotFaces);

 private:
  std::vector<std::shared_ptr<PlayerTask>> _shown;
  std::int32_t _staticObjectId = 0;
  bool _subscribed = false;
  void OnMembershipChanged(const std::shared_ptr<IEventData>& data);
  double _sinceTick = 0;
};

// The HUD's list, with the faces of free and members-only slots. The quick-action area opens a tapped
// job's worker dialog; other layouts may hand their rows' taps to OnPlayerTaskSelected.
class PlayerTasksHudView : public PlayerTasksView {
 public:
  static void OnPlayerTaskSelected(PlayerTaskView* view);
  static PlayerTasksHudView& Build(engine::SceneObject& parent);
};

}  // namespace varnhold
