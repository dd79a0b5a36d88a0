#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/inventory/player_task.h"
#include "shared/time/date_time.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class IEventData;
class IItem;
class InventorySlotView;

class SpeedupWorkerDialogViewPopupData : public IPopupData {
 public:
  SpeedupWorkerDialogViewPopupData(std::shared_ptr<::varnhold::PlayerTask> task, bool showItemsOnCompleted)
      : PlayerTask(std::move(task)), ShowItemsOnCompleted(showItemsOnCompleted) {}
  std::shared_ptr<::varnhold::PlayerTask> PlayerTask;
  // A speed-up that finishes the job shows its yield; otherwise the popup closes.
  bool ShowItemsOnCompleted = false;
};

// The rules of spending speed-up items on a job.
struct SpeedupTerms {
  static constexpr float kMinimumAnimationSeconds = 2.f;
  // Minutes one item takes off a job: its speed-up effect's worth; 0 for any other item.
  static std::int32_t WorthMinutes(const IItem* item);
  // The bag's speed-up stacks worth more than nothing, by worth (equal worth keeps bag order).
  static std::vector<std::shared_ptr<InventorySlot>> Stacks(const std::vector<std::shared_ptr<InventorySlot>>& bag);
  // Never more items than the stack holds or than it takes to reach the end; below 1 for a job past its end.
  static std::int32_t UpperBound(std::int32_t stackCount, TimeSpan left, std::int32_t worthMinutes);
  // How long the bar takes from one progress to the other.
  static float AnimationSeconds(float from, float to);
};

// Spending speed-up items on a running job: a stack and an amount, the preview of where the job would
// stand, and the bar animated to the server's new record.
class SpeedupWorkerDialogView : public engine::Component {
 public:
  engine::Ref<engine::Label> _name, _timeText, _upperBoundText, _speedupTimeText;
  engine::Ref<engine::Image> _icon, _progressBar, _previewBar;
  std::vector<engine::Ref<InventorySlotView>> _slotViews;
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::InputField> _amountField;
  engine::Ref<engine::SceneObject> _noItems, _recipeSlot;
  engine::Ref<engine::Image> _recipeIcon;
  engine::Ref<engine::Button> _useButton;
  std::vector<engine::Ref<engine::Selectable>> _interactables;

  // The popup's answers when a speed-up finishes the job.
  std::function<void(std::shared_ptr<PlayerTask>)> OnShowItems;
  std::function<void()> OnClose;

  void ShowPopup(std::shared_ptr<PlayerTask> task, std::function<void()> onUsePressed, bool showItemsOnCompleted);
  void Use();
  void OnIncreaseAmount();
  void OnDecreaseAmount();
  void OnAmountModified(const std::string& text);
  void OnSliderModified(float value);
  void OnInventorySlotSelected(InventorySlotView* slotView);
  void UpdateProgressValues();
  void UpdateSlider(bool reset);
  void UpdateSlots();
  void ApplyTaskChange(std::shared_ptr<PlayerTask> task);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  const std::shared_ptr<PlayerTask>& Task() const { return _task; }
  std::int32_t Amount() const { return _amount; }
  std::int32_t LowerBound() const { return _lowerBound; }
  std::int32_t UpperBound() const { return _upperBound; }
  bool Applying() const { return _applying; }
  const engine::Tween& ProgressAnimation() const { return _progressAnimation; }
  const std::vector<std::shared_ptr<InventorySlot>>& ShownStacks() const { return _stacks; }
  // The stack of the selected widget; null when it holds none.
  std::shared_ptr<InventorySlot> SelectedStack() const;

  static SpeedupWorkerDialogView& Build(engine::SceneObject& parent);

 private:
  void SetInteractable(bool interactable);
  void SetAmountText(std::int32_t amount);
  std::int32_t SelectedWorth() const;
  void OnTasksModified(const std::shared_ptr<IEventData>& data);
  void OnBagModified(const std::shared_ptr<IEventData>& data);
  void Subscribe(bool subscribe);

  std::shared_ptr<PlayerTask> _task;
  engine::Ref<InventorySlotView> _selected;
  std::vector<std::shared_ptr<InventorySlot>> _stacks;
  std::vector<bool> _reporting;
  std::int32_t _amount = 0, _lowerBound = 0, _upperBound = 0;
  std::function<void()> _onUse;
  bool _showItemsOnCompleted = false;
  bool _applying = false;
  bool _subscribed = false;
  engine::Tween _progressAnimation;
};

}  // namespace varnhold
