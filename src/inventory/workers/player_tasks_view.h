#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween_animation.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "hud/hud_controllers.h"
#include "shared/inventory/player_task.h"
#include "shared/time/date_time.h"

namespace varnhold {

class IEventData;

// One job of the list: its icons, skill, item and amount, a progress bar and its countdown on the server's
// clock, or the face of a free or members-only slot; a tap selects it.
class PlayerTaskView : public engine::Component, public IPlayerTaskView {
 public:
  static constexpr const char* kCompletedText = "Done";
  static constexpr const char* kCompletedSound = "ui_task_complete";
  static constexpr double kUpdateSeconds = 0.1;

  // The work object's name (a station's rows tell apart the work objects of one skill).
  engine::Ref<engine::Label> _name;
  engine::Ref<engine::Label> _timeRemaining, _taskType, _taskItem, _amountEarned;
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Image> _icon, _itemIcon, _progressBar;
  engine::Ref<engine::SceneObject> _timeImage, _glow;
  engine::Color CompleteColor = engine::Color(0.2f, 0.85f, 0.2f, 1);
  engine::Color ProgressColor = engine::Color(0.95f, 0.75f, 0.2f, 1);
  // The new-player helper's listener (a component implementing IButtonTapListener), told of a tap on a job.
  engine::Ref<engine::Component> _openTaskListener;
  // The faces of a shown job, a free slot and a slot that needs membership; without the last two a row
  // with no job hides itself.
  engine::Ref<engine::SceneObject> _activeSlot, _unusedSlot, _lockedSlot;
  bool Unlockable = false;
  // Off: a finished job shows no time text and no time image.
  bool ShowCompletedText = true;
  enum class ViewState : std::int32_t { Active = 0, Unused = 1, Locked = 2 };
  engine::Event<PlayerTaskView*> OnSelected;

  virtual void SetTask(std::shared_ptr<PlayerTask> task);
  // A job is reported to the helper and selected; a locked slot opens the store; a free one does nothing.
  void OpenTask();
  ViewState State() const { return _state; }
  // The job's total: what it earned once finished, else what it will yield.
  static std::int32_t Total(const PlayerTask& task, DateTime now);
  // The name, with " x{total}" in green unless the total is exactly one.
  static std::string TaskItemText(const std::string& name, std::int32_t total);
  // "{earned} / {total}".
  static std::string AmountText(const PlayerTask& task, DateTime now);
  void Clear();
  // "Done" once the server finished it; otherwise the time left on a clock, "0:00" past the end until the
  // server's record says it is finished.
  static std::string TimeText(const PlayerTask& task, DateTime now);
  void RefreshTime(DateTime now);
  const std::shared_ptr<PlayerTask>& Task() const { return _task; }
  std::shared_ptr<PlayerTask> ShownTask() const override { return _task; }
  bool Updating() const { return _updateRoutine.IsRunning(); }
  void OnEnable() override;

 private:
  void SetState(ViewState state);
  void Fill(DateTime now);
  void ApplyCompletedLayout();
  engine::Routine UpdateRoutine();
  std::shared_ptr<PlayerTask> _task;
  ViewState _state = ViewState::Active;
  engine::RoutineHandle _updateRoutine;
};

// A slot of the HUD's list, which slides or fades in and out by its "in" and "out" animations.
class PlayerTaskHudView : public PlayerTaskView {
 public:
  static constexpr const char* kInAnimation = "in";
  static constexpr const char* kOutAnimation = "out";

  void Awake() override;
  // A row coming into view (its job or free face shown, or the workers tab opened) plays in.
  void OnEnable() override;
  // Plays "in" a frame later, once the row has been laid out; the delay is left to the animation.
  engine::Routine Show(float delay = 0);
  void Hide();
  engine::TweenAnimation* Animation() const { return _animation.get(); }

 private:
  void Play(const std::string& id);
  engine::Ref<engine::TweenAnimation> _animation;
};

// A job at a station's manage tab: speed-up and cancel while it runs, collect once it is finished.
class PlayerTaskRecipeManageView : public PlayerTaskView {
 public:
  engine::Ref<engine::Button> _speedupButton, _cancelButton, _collectButton;

  void SetTask(std::shared_ptr<PlayerTask> task) override;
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
  void Update() override;

  // Membership opens and closes locked slots without any job changing.
  void OnEnable() override;
  void OnDisable() override;

  // With manageRows, each row carries a station's speed-up, cancel and collect buttons; with slotFaces the
  // free rows show a free or (beyond the three slots of non-members) a locked face.
  static PlayerTasksView& Build(engine::SceneObject& parent, bool manageRows = false, bool slotFaces = false);

 protected:
  static void BuildRows(PlayerTasksView& view, bool manageRows, bool slotFaces, bool hudRows = false);

 private:
  std::vector<std::shared_ptr<PlayerTask>> _shown;
  std::int32_t _staticObjectId = 0;
  bool _subscribed = false;
  void OnMembershipChanged(const std::shared_ptr<IEventData>& data);
  void OnTasksChanged(const std::shared_ptr<IEventData>& data);
};

// The HUD's list, with the faces of free and members-only slots. The quick-action area opens a tapped
// job's worker dialog; other layouts may hand their rows' taps to OnPlayerTaskSelected.
class PlayerTasksHudView : public PlayerTasksView {
 public:
  static void OnPlayerTaskSelected(PlayerTaskView* view);
  static PlayerTasksHudView& Build(engine::SceneObject& parent);
};

}  // namespace varnhold
