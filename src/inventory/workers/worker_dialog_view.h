#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset_system.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "entities/statics/work_entity_controllers.h"
#include "hud/hud_controllers.h"
#include "inventory/workers/speedup_worker_dialog_view.h"
#include "shared/inventory/player_task.h"
#include "shared/util/guid.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class StaticEntity;
class ItemCostDefinition;
class ImageTextItemView;

// The job of that slot in the local player's list; null when the slot is free.
std::shared_ptr<PlayerTask> LocalPlayerTaskOf(PlayerTaskSlotType slot);

class HireWorkerDialogViewPopupData : public IPopupData {
 public:
  HireWorkerDialogViewPopupData(::varnhold::StaticEntity* staticEntity,
                                std::function<void(std::int32_t, bool)> onHirePressed)
      : StaticEntity(staticEntity), OnHirePressed(std::move(onHirePressed)) {}
  // Read once as the popup opens, which keeps only its id and looks the entity up afresh.
  ::varnhold::StaticEntity* StaticEntity = nullptr;
  std::function<void(std::int32_t amount, bool elite)> OnHirePressed;
};

class CollectWorkerDialogViewPopupData : public IPopupData {
 public:
  explicit CollectWorkerDialogViewPopupData(std::shared_ptr<::varnhold::PlayerTask> task,
                                            std::function<void()> onSpeedupOrCollect = nullptr,
                                            std::function<void()> onCancel = nullptr)
      : PlayerTask(std::move(task)),
        OnSpeedupOrCollectPressed(std::move(onSpeedupOrCollect)),
        OnCancelPressed(std::move(onCancel)) {}
  std::shared_ptr<::varnhold::PlayerTask> PlayerTask;
  std::function<void()> OnSpeedupOrCollectPressed;
  std::function<void()> OnCancelPressed;
};

// The hiring terms the hire dialog shows and asks to confirm.
struct HireTerms {
  static constexpr std::int32_t LowerBound = 100;
  // How many items the held currency pays for, in [100, 1000]; a cost of 0 or less counts as free.
  static std::int32_t UpperBound(std::int64_t heldCurrency, std::int32_t costAmount);
  // CostAmount x amount x (10 when elite).
  static std::int64_t TotalPrice(std::int32_t costAmount, std::int32_t amount, bool elite);
  // The confirmation's message; currencyName comes in its rarity colour.
  static std::string ConfirmMessage(bool elite, std::int64_t totalPrice, const std::string& currencyName);
  // A typed amount clamped into [100, upperBound]; none for a text that is not a number.
  static std::optional<std::int32_t> ParseAmount(const std::string& text, std::int32_t upperBound);
};

// Choose how many items a worker gathers at a work object, and whether the worker is elite.
class HireWorkerDialogView : public engine::Component {
 public:
  engine::Ref<engine::Button> _okButton;
  engine::Ref<engine::Label> _name, _upperBoundText, _costText, _durationText;
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::InputField> _amount;
  engine::Ref<engine::Toggle> _elite;
  engine::Ref<engine::Image> _icon;
  // The currency's icon and the price, coloured by whether the player can pay.
  engine::Ref<ImageTextItemView> _costWidget;

  void ShowPopup(StaticEntity* staticEntity, std::function<void(std::int32_t, bool)> onHirePressed);
  void Ok();
  void OnIncreaseAmount();
  void OnDecreaseAmount();
  void OnAmountModified(const std::string& text);
  void OnSliderModified(float value);
  void OnEliteWorkerToggled(bool elite);

  std::int32_t Amount() const { return _chosen; }
  std::int32_t UpperBound() const { return _upperBound; }
  bool Elite() const { return _isElite; }

 private:
  void Refresh();
  const ItemCostDefinition* PricedCost() const;

  Guid _entityGuid;
  StaticEntity* Entity() const;
  std::function<void(std::int32_t, bool)> _onHirePressed;
  std::int32_t _chosen = HireTerms::LowerBound;
  std::int32_t _upperBound = 1000;
  bool _isElite = false;
  bool _setUp = false;
};

// A running job: its countdown and progress, speed-up and cancel.
class HiredWorkerDialogView : public engine::Component {
 public:
  engine::Ref<engine::Label> _name, _timeText, _progressText;
  engine::Ref<engine::Button> _cancelButton;
  engine::Ref<engine::Image> _icon, _progressBar, _recipeIcon;
  engine::Ref<engine::SceneObject> _recipeSlot;

  void ShowPopup(std::shared_ptr<PlayerTask> task, std::function<void()> onSpeedup,
                 std::function<void()> onCancel);
  void OnSpeedupButtonPressed();
  void Cancel();
  const std::shared_ptr<PlayerTask>& Task() const { return _task; }
  // The popup to switch to the finished view when the server finishes the job.
  std::function<void(std::shared_ptr<PlayerTask>)> OnFinished;

  // Follows the job list each frame: an updated record of its slot is taken, a removed one kept.
  void Update() override;

 private:
  void Refresh();
  std::shared_ptr<PlayerTask> _task;
  std::function<void()> _onSpeedup, _onCancel;
};

// A finished job's yield and the collect button.
class FinishedWorkerDialogView : public engine::Component {
 public:
  engine::Ref<engine::Label> _name, _yieldText;
  engine::Ref<engine::Button> _okButton;
  engine::Ref<engine::SceneObject> _pendingRewards;
  engine::Ref<engine::Image> _icon, _recipeIcon;
  engine::Ref<engine::SceneObject> _recipeSlot;
  // One per yield entry, beside the yield's text.
  std::vector<engine::Ref<InventorySlotView>> _slotViews;

  void ShowPopup(std::shared_ptr<PlayerTask> task, std::function<void()> onCollect);
  void Collect();
  const std::shared_ptr<PlayerTask>& Task() const { return _task; }

  // An updated record of its slot is taken and drawn again; a removed one is kept.
  void Update() override;

 private:
  void Draw();
  std::shared_ptr<PlayerTask> _task;
  std::function<void()> _onCollect;
};

// Every dialog about a worker job; the popup data's class chooses the sub-view.
class WorkerDialogView : public PopupWindow {
 public:
  engine::Ref<HireWorkerDialogView> _hire;
  engine::Ref<HiredWorkerDialogView> _hired;
  engine::Ref<FinishedWorkerDialogView> _finished;
  engine::Ref<SpeedupWorkerDialogView> _speedup;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;

  static WorkerDialogView& Build(engine::SceneObject& parent);
  static void RegisterTemplate(engine::AssetSystem& assets);
  static const char* TemplateAddress() { return "Popups/WorkerDialogView"; }

 private:
  void ShowOnly(engine::Component* shown);
};

class WorkerDialogHelpers {
 public:
  // The entry of hiring at a work object the player may work and stands within reach of.
  static void ShowHireDialog(const Guid& serverGuid);
  // The hire dialog's OK: a free task slot asks to confirm, else members are told and others offered
  // membership; nothing is sent then.
  static void OnHirePressed(const Guid& serverGuid, std::int32_t amount, bool elite);
  static void ShowCollectDialog(const std::shared_ptr<PlayerTask>& task);
  static void SendCollect(PlayerTaskSlotType slot);
  static void SendCancel(PlayerTaskSlotType slot);
};

// The scene's answer to the world objects' hire entry and the HUD's worker list.
class WorkerDialogs : public engine::Component, public IHireWorkerDialog, public IWorkerDialogs {
 public:
  void Awake() override;
  void OnDestroy() override;
  void ShowHireDialog(const Guid& serverGuid) override { WorkerDialogHelpers::ShowHireDialog(serverGuid); }
  void ShowCollectWorkerDialog(const std::shared_ptr<PlayerTask>& task) override {
    WorkerDialogHelpers::ShowCollectDialog(task);
  }
};

}  // namespace varnhold
