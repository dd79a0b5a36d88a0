/*
 * Runs the worker popup, whose four faces hire a worker at a work object, watch a running job,
 * collect a finished one and speed one up. WorkerDialogHelpers wraps a request in a data object,
 * and WorkerDialogView::Initialize picks the face by that object's type and wires callbacks that
 * close the popup. The faces do not alter jobs themselves: packets name a task slot, or a guid for
 * hiring, and the running and finished faces poll LocalPlayerTaskOf and redraw when it returns a
 * different record. The price is taken from the cost of the work object's minimum item, both in
 * the hire face and in the confirmation that follows it.
 */
#include "inventory/workers/worker_dialog_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/iplayer_manager.h"
#include "core/services/inetwork_manager.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/network/network_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/skills_controller.h"
#include "entities/statics/static_entity.h"
#include "entities/statics/static_entity_manager.h"
#include "hud/membership_offer.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/player_tasks_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/workers/worker_job_header.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/info_types.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/popup_templates.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {
namespace {

// Most items one hire can ask for. It is also the slider's first maximum, before Refresh lowers it
// to what the player can pay.
constexpr std::int32_t kHireMaxItems = 1000;
constexpr std::int32_t kHireEliteMultiplier = 10;

// Returns null when there is no manager, no local player or an entity of another type, so callers
// have a single test to make.
NetworkEntity* WorkerLocalPlayer() {
  IPlayerManager* players = IPlayerManager::Instance();
  return players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
}

PlayerTasksController* WorkerTasks() {
  NetworkEntity* local = WorkerLocalPlayer();
  return local ? local->FindController<PlayerTasksController>() : nullptr;
}

// An unknown object gives an empty name, which leaves the label blank.
std::string WorkObjectName(std::int32_t staticObjectId) {
  auto* definitions = StaticObjectDefinitionManager::Instance();
  auto definition = definitions ? definitions->GetStaticObjectDefinition(staticObjectId) : nullptr;
  return definition ? definition->StaticObjectData().Name : std::string();
}

// Shared by the running and the finished face. Widgets may be unset and are then skipped, while a
// job without an icon still overwrites the previous job's picture.
void DrawWorkerJobHeader(const PlayerTask& task, const engine::Ref<engine::Label>& name,
                         const engine::Ref<engine::Image>& icon, const engine::Ref<engine::SceneObject>& recipeSlot,
                         const engine::Ref<engine::Image>& recipeIcon) {
  const WorkerJobHeader header = WorkerJobHeader::Of(task, true);
  if (name) name->SetText(header.Name);
  if (icon) icon->sprite = header.Icon;
  engine::SetActive(recipeSlot, header.ShowsRecipe);
  if (recipeIcon) recipeIcon->sprite = header.RecipeIcon;
}

std::string WorkerSpanText(DateTime end, DateTime now) { return PlayerTask::ToNiceTimeText(end - now); }

}  // namespace

// Returns the first record in that slot, or null without a player or a match. Callers compare the
// pointer with the record they hold: a different one means the job has changed.
std::shared_ptr<PlayerTask> LocalPlayerTaskOf(PlayerTaskSlotType slot) {
  PlayerTasksController* tasks = WorkerTasks();
  if (!tasks) return nullptr;
  for (const auto& task : tasks->PlayerTasks()) {
    if (task && task->SlotType == slot) return task;
  }
  return nullptr;
}

// ---- hiring terms -------------------------------------------------------------------------------

std::int32_t HireTerms::UpperBound(std::int64_t heldCurrency, std::int32_t costAmount) {
  // A free item is bounded by the most a worker gathers, not by the purse.
  if (costAmount <= 0) return kHireMaxItems;
  // Rounds down and treats a negative holding as zero: 1000 held at 30 each pays for 33.
  const std::int64_t affordable = std::max<std::int64_t>(0, heldCurrency) / costAmount;
  // A purse that cannot pay for one item still gives LowerBound, so that the amount's range never
  // turns over. At the other end, 1000000 held at 5 each would pay for 200000 and is cut to 1000.
  return static_cast<std::int32_t>(std::max<std::int64_t>(LowerBound, std::min<std::int64_t>(affordable, kHireMaxItems)));
}

// Widened before the first multiplication: a cost of 5000000 for 1000 items by an elite worker is
// 50000000000, far beyond 32 bits. At a cost of 3, 200 items come to 600, or 6000 with an elite
// worker.
std::int64_t HireTerms::TotalPrice(std::int32_t costAmount, std::int32_t amount, bool elite) {
  return static_cast<std::int64_t>(costAmount) * amount * (elite ? kHireEliteMultiplier : 1);
}

// The price is printed as given, so the caller must have included the elite factor already. The
// colour tags need a label that reads markup.
std::string HireTerms::ConfirmMessage(bool elite, std::int64_t totalPrice, const std::string& currencyName) {
  return std::string("Are you sure you want to hire ") + (elite ? "an <color=magenta>elite</color>" : "a") +
         " worker for\n<color=#00FF00FF>" + InventoryManager::ToItemCountText(totalPrice) + "</color> " +
         currencyName + "?";
}

// No value means that the text is not a number and the caller keeps its amount; any number is
// accepted and moved into the bounds.
std::optional<std::int32_t> HireTerms::ParseAmount(const std::string& text, std::int32_t upperBound) {
  std::int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [at, error] = std::from_chars(begin, end, value);
  // from_chars leaves the value untouched when the digits do not fit, so the sign picks the
  // extreme: twenty nines end at the upper bound instead of being refused.
  if (error == std::errc::result_out_of_range) {
    value = text.starts_with('-') ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  } else if (error != std::errc() || at != end || text.empty()) {
    return std::nullopt;
  }
  // Raising the upper bound to at least LowerBound keeps the range valid, which std::clamp
  // requires.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, LowerBound, std::max(LowerBound, upperBound)));
}

// ---- hire ---------------------------------------------------------------------------------------

StaticEntity* HireWorkerDialogView::Entity() const {
  // Looked up by guid at each call instead of keeping the pointer from ShowPopup, since the work
  // object may go away while the popup is open.
  StaticEntityManager* statics = StaticEntityManager::Instance();
  return statics ? statics->GetEntity(_entityGuid) : nullptr;
}

// Goes from the work object to its minimum item, to that item's definition, to its cost. Any
// missing link gives null, which Refresh treats as a cost of zero.
const ItemCostDefinition* HireWorkerDialogView::PricedCost() const {
  const auto* workable = dynamic_cast<const IWorkableStaticEntity*>(Entity());
  const ItemWorkDefinition* priced = workable ? workable->MinimumItem() : nullptr;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  std::shared_ptr<Item> item = priced && items ? items->GetItem(priced->GetItemId()) : nullptr;
  return item && item->ItemData().ItemCost ? item->ItemData().ItemCost.get() : nullptr;
}

void HireWorkerDialogView::ShowPopup(StaticEntity* staticEntity, std::function<void(std::int32_t, bool)> onHirePressed) {
  // Refresh does nothing until this is true again, so an event from a widget being reset below
  // cannot redraw a half-prepared view.
  _setUp = false;
  _isElite = false;
  _entityGuid = staticEntity ? staticEntity->ServerGuid() : Guid();
  _onHirePressed = std::move(onHirePressed);
  _upperBound = kHireMaxItems;
  _chosen = HireTerms::LowerBound;
  if (_okButton) _okButton->object().SetActive(true);
  if (_upperBoundText) _upperBoundText->SetText(InventoryManager::ToItemCountText(_upperBound));
  if (_elite) _elite->SetIsOnWithoutNotify(false);
  if (_slider) {
    _slider->SetWholeNumbers(true, false);
    // Slider values are floats, hence the tolerance; a range or value that already fits is not
    // written again.
    if (std::abs(_slider->maxValue() - kHireMaxItems) > 0.01f) _slider->SetMaxValue(kHireMaxItems, false);
    if (std::abs(_slider->minValue() - HireTerms::LowerBound) > 0.01f) _slider->SetMinValue(HireTerms::LowerBound, false);
    if (std::abs(_slider->value() - HireTerms::LowerBound) > 0.01f) _slider->SetValueWithoutNotify(HireTerms::LowerBound);
  }
  if (_name && staticEntity) _name->SetText(WorkObjectName(staticEntity->StaticObjectId));
  if (_icon && staticEntity) {
    auto* definitions = StaticObjectDefinitionManager::Instance();
    auto definition = definitions ? definitions->GetStaticObjectDefinition(staticEntity->StaticObjectId) : nullptr;
    auto* workable = dynamic_cast<const IWorkableStaticObject*>(definition.get());
    // A missing icon clears the picture, so the one of the previous work object does not remain.
    _icon->sprite = workable ? workable->LargeWorkIcon() : nullptr;
  }
  // Has to precede Refresh, which would otherwise return without drawing the price and the
  // duration.
  _setUp = true;
  Refresh();
}

// Redraws the whole face from _chosen and _isElite. The input handlers only change those two and
// end here, which keeps the slider, text, price and duration in step.
void HireWorkerDialogView::Refresh() {
  if (!_setUp) return;
  if (_amount && _amount->text() != std::to_string(_chosen)) _amount->SetTextWithoutNotify(std::to_string(_chosen));
  // Set without notification, since OnSliderModified would lead straight back here.
  if (_slider && std::abs(_slider->value() - _chosen) > 0.1f) _slider->SetValueWithoutNotify(static_cast<float>(_chosen));
  const ItemCostDefinition* cost = PricedCost();
  // Stays zero without a player, a cost or any of the currency in the bag.
  std::int64_t held = 0;
  if (NetworkEntity* local = WorkerLocalPlayer(); local && cost) {
    if (const auto* bag = local->FindController<BagInventoryController>()) {
      if (auto total = bag->GetAllItemsOfId(cost->GetItemId())) held = total->ItemCount;
    }
  }
  // A missing cost is passed as 0 and so takes the bound of a free item.
  _upperBound = HireTerms::UpperBound(held, cost ? cost->CostAmount : 0);
  if (_okButton) _okButton->interactable = true;
  if (_slider && std::abs(_slider->maxValue() - _upperBound) > 0.1f) _slider->SetMaxValue(static_cast<float>(_upperBound), false);
  if (_upperBoundText) _upperBoundText->SetText(InventoryManager::ToItemCountText(_upperBound));
  if (_costWidget) {
    _costWidget->object().SetActive(true);
    const auto* workable = dynamic_cast<const IWorkableStaticEntity*>(Entity());
    const ItemWorkDefinition* priced = workable ? workable->MinimumItem() : nullptr;
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    std::shared_ptr<Item> item = priced && items ? items->GetItem(priced->GetItemId()) : nullptr;
    if (item) {
      // The widget receives the amount and the multiplier separately, while the cost text below is
      // given the finished product. Without a definition the widget keeps what it showed.
      InventorySlotView::SetInventoryBuyCosts(dynamic_cast<PlayerEntity*>(WorkerLocalPlayer()), *item, _costWidget.get(),
                                              _chosen, _isElite ? kHireEliteMultiplier : 1);
    }
  }
  if (_costText) {
    _costText->SetText(cost ? InventoryManager::ToItemCountText(HireTerms::TotalPrice(cost->CostAmount, _chosen, _isElite))
                            : std::string("0"));
  }
  if (_durationText) {
    const auto* workable = dynamic_cast<const IWorkableStaticEntity*>(Entity());
    // The requirement names the skill whose level counts and the level needed. Without one, the
    // duration is worked out for level 1 against a need of 0.
    const std::optional<StatValue> requirement = workable ? workable->MinimumRequirement() : std::nullopt;
    auto* definitions = StaticObjectDefinitionManager::Instance();
    auto definition = definitions && Entity() ? std::dynamic_pointer_cast<IWorkableStaticObject>(
                                                    definitions->GetStaticObjectDefinition(Entity()->StaticObjectId))
                                              : nullptr;
    std::int32_t level = 1;
    NetworkEntity* local = WorkerLocalPlayer();
    if (const auto* skills = local ? local->FindController<SkillsController>() : nullptr; skills && requirement)
      level = skills->GetSkillLevel(requirement->SkillType);
    // Depends on the amount as well as the player's level, so each change of amount works it out
    // again. Without a workable definition the text shows a duration of zero.
    const std::int32_t seconds =
        definition ? PlayerTask::CalculateTaskDuration(definition->MinimumWorkTime(), definition->MaximumWorkTime(),
                                                       _chosen, level, requirement ? requirement->Value : 0)
                   : 0;
    _durationText->SetText(PlayerTask::ToNiceTimeText(TimeSpan::FromSeconds(seconds)));
  }
}

void HireWorkerDialogView::OnIncreaseAmount() {
  // At the bound the amount stays as it is, but the face is still redrawn.
  if (_chosen < _upperBound) ++_chosen;
  Refresh();
}

void HireWorkerDialogView::OnDecreaseAmount() {
  if (_chosen > HireTerms::LowerBound) --_chosen;
  Refresh();
}

void HireWorkerDialogView::OnAmountModified(const std::string& text) {
  if (auto parsed = HireTerms::ParseAmount(text, _upperBound)) {
    _chosen = *parsed;
  } else if (_amount) {
    // Text that is no number is replaced by the amount still in force.
    _amount->SetTextWithoutNotify(std::to_string(_chosen));
  }
  Refresh();
}

void HireWorkerDialogView::OnSliderModified(float value) {
  // Rounds instead of cutting off, so a slider value of 41.9999 counts as 42.
  _chosen = static_cast<std::int32_t>(std::lround(value));
  Refresh();
}

void HireWorkerDialogView::OnEliteWorkerToggled(bool elite) {
  _isElite = elite;
  Refresh();
}

void HireWorkerDialogView::Ok() {
  // The callback and its arguments are copied first, so that nothing depends on the members once
  // the view is hidden and the callback closes the popup.
  auto callback = _onHirePressed;
  const std::int32_t amount = _chosen;
  const bool elite = _isElite;
  // Hides this face only; ShowOnly turns it on again the next time a hire is set up.
  object().SetActive(false);
  if (callback) callback(amount, elite);
}

// ---- a running job ------------------------------------------------------------------------------

void HiredWorkerDialogView::ShowPopup(std::shared_ptr<PlayerTask> task, std::function<void()> onSpeedup,
                                      std::function<void()> onCancel) {
  _task = std::move(task);
  _onSpeedup = std::move(onSpeedup);
  _onCancel = std::move(onCancel);
  // Name, icon and recipe are drawn once per showing; Refresh deals with the parts that move with
  // time.
  if (_task) DrawWorkerJobHeader(*_task, _name, _icon, _recipeSlot, _recipeIcon);
  if (_cancelButton) _cancelButton->object().SetActive(true);
  Refresh();
  if (PlayerTasksController* tasks = WorkerTasks()) tasks->ClearAllAlerts();
}

void HiredWorkerDialogView::Refresh() {
  if (!_task) return;
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  if (_timeText) _timeText->SetText(WorkerSpanText(_task->TaskEndTime, now));
  // Without a positive span there is no progress to show, so the text and the bar keep their last
  // state.
  if (_task->TaskEndTime - _task->TaskStartTime > TimeSpan()) {
    if (_progressText)
      _progressText->SetText(InventoryManager::ToItemCountText(_task->CalculateItemsEarned(now)) + " / " +
                             InventoryManager::ToItemCountText(_task->TotalItemCount));
    if (_progressBar) _progressBar->SetFillAmount(_task->CalculateProgress(now));
  }
}

void HiredWorkerDialogView::Update() {
  if (!_task) return;
  // The slot's record is polled each frame, so a replaced job appears without an event
  // subscription. When the slot has become empty, the last record stays on show.
  if (auto current = LocalPlayerTaskOf(_task->SlotType); current && current != _task) {
    _task = current;
    if (_task->IsCompleted()) {
      // The handler moves the popup to the finished face, so nothing is redrawn here. It runs once
      // per finished record, because on the next update the slot holds the very record stored
      // above.
      if (OnFinished) OnFinished(_task);
      return;
    }
  }
  if (!_task->IsCompleted()) Refresh();
}

void HiredWorkerDialogView::OnSpeedupButtonPressed() {
  // The callback closes the popup; it opens again on the speed-up of the same job, whose yield it shows
  // when the speed-up finishes the job.
  const std::shared_ptr<PlayerTask> task = _task;
  // Both the job and the callback are held locally, since the callback closes the popup that owns
  // this view.
  auto callback = _onSpeedup;
  if (callback) callback();
  PopupManager* popups = PopupManager::Instance();
  auto* popup = popups && task ? popups->GetPopup<WorkerDialogView>() : nullptr;
  if (!popup) return;
  if (PopupWindow* window = popup->Initialize(std::make_shared<SpeedupWorkerDialogViewPopupData>(task, true)))
    window->Show();
}

void HiredWorkerDialogView::Cancel() {
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog || !_task) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = "Confirm Cancel";
  data->Message = "If you choose to cancel, you will not get any items back that were required to start the work";
  // The confirmation may be answered after this view has closed or shows another job, so the slot
  // and the callback are captured by value and the view itself is not.
  const PlayerTaskSlotType slot = _task->SlotType;
  auto onCancel = _onCancel;
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"Confirm", [slot, onCancel] {
                                                                // The request goes out before the callback closes
                                                                // the popup. Nothing is sent unless the player
                                                                // confirms.
                                                                WorkerDialogHelpers::SendCancel(slot);
                                                                if (onCancel) onCancel();
                                                              }};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", nullptr};
  data->EnableContextClose = true;
  if (PopupWindow* window = dialog->Initialize(data)) window->Show();
}

// ---- a finished job -----------------------------------------------------------------------------

void FinishedWorkerDialogView::ShowPopup(std::shared_ptr<PlayerTask> task, std::function<void()> onCollect) {
  _task = std::move(task);
  _onCollect = std::move(onCollect);
  Draw();
  if (PlayerTasksController* tasks = WorkerTasks()) tasks->ClearAllAlerts();
}

void FinishedWorkerDialogView::Draw() {
  if (!_task) return;
  DrawWorkerJobHeader(*_task, _name, _icon, _recipeSlot, _recipeIcon);
  // Sums the counts in 64 bits; whether it is zero decides at the end between the collect button
  // and the pending label.
  std::int64_t total = 0;
  std::string yield;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  for (const ItemWorkInstance& item : _task->TaskItems) {
    total += item.ItemCount;
    // An entry without a count gets no line: counts of 12, 0 and 3 give two lines and a total of
    // 15.
    if (item.ItemCount == 0) continue;
    std::shared_ptr<Item> definition = items ? items->GetItem(item.ItemId) : nullptr;
    if (!yield.empty()) yield += "\n";
    yield += InventoryManager::ToItemCountText(item.ItemCount) + " " +
             (definition ? definition->ItemData().Name : std::to_string(item.ItemId));
  }
  if (_yieldText) _yieldText->SetText(yield);
  for (std::size_t i = 0; i < _slotViews.size(); ++i) {
    InventorySlotView* view = _slotViews[i].get();
    if (!view) continue;
    // A widget shows the entry of the same index, so an entry without a count leaves a gap and the
    // ones after it do not move up.
    if (i < _task->TaskItems.size() && _task->TaskItems[i].ItemCount != 0) {
      // The job stores work entries, while the widget takes an inventory slot, so one is made for
      // display and is not part of any bag.
      auto slot = std::make_shared<InventorySlot>();
      slot->ItemId = _task->TaskItems[i].ItemId;
      slot->ItemCount = _task->TaskItems[i].ItemCount;
      slot->Item = items ? items->GetItem(slot->ItemId) : nullptr;
      view->InventorySlotDisplayType = InventorySlotDisplayType::ShowCount;
      view->SetInventorySlot(slot, false, false, false, false, false);
    } else {
      view->ClearInventorySlot();
    }
  }
  // A finished job may have no yield in its record yet. Collecting is then hidden and the label
  // shown, until Update finds a new record and draws again.
  if (_okButton) _okButton->object().SetActive(total != 0);
  if (_pendingRewards) _pendingRewards->SetActive(total == 0);
}

void FinishedWorkerDialogView::Update() {
  if (!_task) return;
  // Draws only when the slot holds a different record, not on each frame.
  if (auto current = LocalPlayerTaskOf(_task->SlotType); current && current != _task) {
    _task = current;
    Draw();
  }
}

void FinishedWorkerDialogView::Collect() {
  if (!_task) return;
  WorkerDialogHelpers::SendCollect(_task->SlotType);
  // The local copy keeps the function alive while it runs, even if closing the popup leads to a
  // new one being stored.
  auto callback = _onCollect;
  if (callback) callback();
}

// ---- the popup ----------------------------------------------------------------------------------

void WorkerDialogView::ShowOnly(engine::Component* shown) {
  for (engine::Component* view :
       std::initializer_list<engine::Component*>{_hire.get(), _hired.get(), _finished.get(), _speedup.get()}) {
    if (view) view->object().SetActive(view == shown);
  }
}

// Only prepares a face; the caller shows the returned window. One popup serves all requests and
// may be initialized again while open, as after a speed-up. Data of another type leaves the
// current face as it is.
PopupWindow* WorkerDialogView::Initialize(std::shared_ptr<IPopupData> data) {
  // The callbacks below outlive this call, so they hold a reference they can test instead of a
  // bare pointer to the popup.
  engine::Ref<WorkerDialogView> self(this);
  if (auto hire = std::dynamic_pointer_cast<HireWorkerDialogViewPopupData>(data)) {
    ShowOnly(_hire.get());
    if (_hire) {
      _hire->ShowPopup(hire->StaticEntity, [self, hire](std::int32_t amount, bool elite) {
        // Closes first, because the callback goes on to open a further popup, such as the
        // confirmation. Capturing the data object keeps its callback alive until then.
        if (self) self->Close();
        if (hire->OnHirePressed) hire->OnHirePressed(amount, elite);
      });
    }
  } else if (auto collect = std::dynamic_pointer_cast<CollectWorkerDialogViewPopupData>(data)) {
    // Without a job the current face is left alone.
    if (!collect->PlayerTask) return this;
    // Collecting and speeding up share this callback: either one closes the popup and then tells
    // whoever opened it.
    auto close = [self, collect] {
      if (self) self->Close();
      if (collect->OnSpeedupOrCollectPressed) collect->OnSpeedupOrCollectPressed();
    };
    if (collect->PlayerTask->IsCompleted()) {
      ShowOnly(_finished.get());
      if (_finished) _finished->ShowPopup(collect->PlayerTask, close);
    } else {
      ShowOnly(_hired.get());
      if (_hired) {
        // Swaps faces inside the open window when the job ends while being watched. Collecting
        // from there just closes the popup.
        _hired->OnFinished = [self](std::shared_ptr<PlayerTask> finished) {
          if (!self || !self->_finished) return;
          self->ShowOnly(self->_finished.get());
          self->_finished->ShowPopup(std::move(finished), [self] {
            if (self) self->Close();
          });
        };
        _hired->ShowPopup(collect->PlayerTask, close, [self, collect] {
          if (self) self->Close();
          if (collect->OnCancelPressed) collect->OnCancelPressed();
        });
      }
    }
  } else if (auto speedup = std::dynamic_pointer_cast<SpeedupWorkerDialogViewPopupData>(data)) {
    if (!speedup->PlayerTask || !_speedup) return this;
    ShowOnly(_speedup.get());
    // Goes through Initialize again with collect data. The speed-up view calls this only for a
    // completed job, so the finished face is chosen, and the window is already open.
    _speedup->OnShowItems = [self](std::shared_ptr<PlayerTask> finished) {
      if (self) self->Initialize(std::make_shared<CollectWorkerDialogViewPopupData>(std::move(finished)));
    };
    _speedup->OnClose = [self] {
      if (self) self->Close();
    };
    // No use callback is given, so the popup stays open after a request and waits for the new
    // record.
    _speedup->ShowPopup(speedup->PlayerTask, nullptr, speedup->ShowItemsOnCompleted);
  }
  return this;
}

PopupWindow* WorkerDialogView::Show() {
  if (PopupManager* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

WorkerDialogView& WorkerDialogView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  PopupClasses::Register<WorkerDialogView>();
  engine::SceneObject& root = B::Panel(parent, "WorkerDialogView", {0, 0}, {800, 600});
  // Switched off before the views are added, so that a half-built popup is not shown.
  root.SetActive(false);
  auto& v = root.AddComponent<WorkerDialogView>();

  // The four faces are children of one root and fill it alike, so they overlap and depend on
  // ShowOnly to leave one active.
  engine::SceneObject& hireRoot = B::Stretched(root, "HireWorkerDialogView");
  auto& hire = hireRoot.AddComponent<HireWorkerDialogView>();
  hire._name = &B::Label(hireRoot, "Name", {0, 250}, {700, 60});
  hire._durationText = &B::Label(hireRoot, "Duration", {0, 180}, {700, 50});
  hire._icon = &B::Image(hireRoot, "Icon", {-330, 250}, {80, 80});
  hire._costWidget = &CommonPopupBuilders::BuildImageTextItemView(hireRoot, "CostWidget", {250, 120});
  hire._costText = &B::Label(hireRoot, "Cost", {0, 120}, {700, 50}, "", engine::TextKind::Rich);
  auto& slider = B::Slider(hireRoot, "Slider", {0, 40}, {600, 40});
  hire._slider = &slider;
  hire._upperBoundText = &B::Label(hireRoot, "UpperBound", {340, 40}, {100, 40});
  auto& amount = B::InputField(hireRoot, "Amount", {0, -40}, {200, 60});
  hire._amount = &amount;
  auto& minus = B::Button(hireRoot, "Decrease", {-160, -40}, {80, 60}, "-");
  auto& plus = B::Button(hireRoot, "Increase", {160, -40}, {80, 60}, "+");
  // The toggle's own picture takes the tap (on a button's object, the button would take it).
  engine::SceneObject& eliteObject = B::Panel(hireRoot, "Elite", {0, -120}, {300, 60});
  B::Label(eliteObject, "Label", {0, 0}, {300, 60}, "Elite worker");
  hire._elite = &eliteObject.AddComponent<engine::Toggle>();
  auto& ok = B::Button(hireRoot, "Ok", {0, -230}, {240, 80}, "Hire");
  hire._okButton = &ok;
  // Handlers written as lambdas test this reference, so an event that arrives after the view is
  // gone does nothing.
  engine::Ref<HireWorkerDialogView> hireRef(&hire);
  ok.onClick += engine::Delegate<void()>(&hire, &HireWorkerDialogView::Ok);
  plus.onClick += engine::Delegate<void()>(&hire, &HireWorkerDialogView::OnIncreaseAmount);
  minus.onClick += engine::Delegate<void()>(&hire, &HireWorkerDialogView::OnDecreaseAmount);
  // Read when editing ends and not on each keystroke: a player typing 25 is not corrected at the
  // 2.
  amount.onEndEdit += [hireRef](std::string text) {
    if (hireRef) hireRef->OnAmountModified(text);
  };
  slider.onValueChanged += [hireRef](float value) {
    if (hireRef) hireRef->OnSliderModified(value);
  };
  hire._elite->onValueChanged += [hireRef](bool on) {
    if (hireRef) hireRef->OnEliteWorkerToggled(on);
  };
  v._hire = &hire;

  engine::SceneObject& hiredRoot = B::Stretched(root, "HiredWorkerDialogView");
  auto& hired = hiredRoot.AddComponent<HiredWorkerDialogView>();
  hired._name = &B::Label(hiredRoot, "Name", {0, 250}, {700, 60});
  hired._timeText = &B::Label(hiredRoot, "Time", {0, 160}, {700, 50});
  hired._progressText = &B::Label(hiredRoot, "Progress", {0, 100}, {700, 50});
  hired._progressBar = &B::Image(hiredRoot, "ProgressBar", {0, 60}, {600, 16});
  hired._icon = &B::Image(hiredRoot, "Icon", {-330, 250}, {80, 80});
  hired._recipeSlot = &B::Rect(hiredRoot, "RecipeSlot", {330, 250}, {80, 80});
  hired._recipeIcon = &B::Image(*hired._recipeSlot, "RecipeIcon", {0, 0}, {70, 70});
  auto& speedup = B::Button(hiredRoot, "Speedup", {-150, -230}, {240, 80}, "Speed Up");
  auto& cancel = B::Button(hiredRoot, "Cancel", {150, -230}, {240, 80}, "Cancel");
  hired._cancelButton = &cancel;
  speedup.onClick += engine::Delegate<void()>(&hired, &HiredWorkerDialogView::OnSpeedupButtonPressed);
  cancel.onClick += engine::Delegate<void()>(&hired, &HiredWorkerDialogView::Cancel);
  v._hired = &hired;

  engine::SceneObject& finishedRoot = B::Stretched(root, "FinishedWorkerDialogView");
  auto& finished = finishedRoot.AddComponent<FinishedWorkerDialogView>();
  finished._name = &B::Label(finishedRoot, "Name", {0, 250}, {700, 60});
  finished._yieldText = &B::Label(finishedRoot, "Yield", {0, 80}, {700, 200});
  finished._icon = &B::Image(finishedRoot, "Icon", {-330, 250}, {80, 80});
  // Four widgets, 100 apart from -150 to 150. A job with more entries still lists the rest in the
  // yield text.
  for (int i = 0; i < 4; ++i) {
    finished._slotViews.emplace_back(
        &InventorySlotView::Build(finishedRoot, "Slot" + std::to_string(i), {-150.f + 100.f * i, -40}, {90, 90}));
  }
  finished._recipeSlot = &B::Rect(finishedRoot, "RecipeSlot", {330, 250}, {80, 80});
  finished._recipeIcon = &B::Image(*finished._recipeSlot, "RecipeIcon", {0, 0}, {70, 70});
  // Draw shows either this label or the collect button, never both.
  finished._pendingRewards = &B::Label(finishedRoot, "PendingRewards", {0, -120}, {700, 50}, "Pending").object();
  auto& collect = B::Button(finishedRoot, "Ok", {0, -230}, {240, 80}, "Collect");
  finished._okButton = &collect;
  collect.onClick += engine::Delegate<void()>(&finished, &FinishedWorkerDialogView::Collect);
  v._finished = &finished;
  v._speedup = &SpeedupWorkerDialogView::Build(root);
  return v;
}

void WorkerDialogView::RegisterTemplate(engine::AssetSystem& assets) { RegisterPopupTemplate<WorkerDialogView>(assets); }

// ---- entries ------------------------------------------------------------------------------------

void WorkerDialogHelpers::ShowHireDialog(const Guid& serverGuid) {
  StaticEntityManager* statics = StaticEntityManager::Instance();
  StaticEntity* entity = statics ? statics->GetEntity(serverGuid) : nullptr;
  // The cast of a missing entity is null too, so one test covers an unknown guid and an object
  // that cannot be worked. Either is logged and no popup opens.
  if (!dynamic_cast<IWorkableStaticEntity*>(entity)) {
    Logger::Instance().LogError("No work object to hire at " + serverGuid.ToString());
    return;
  }
  PopupManager* popups = PopupManager::Instance();
  auto* popup = popups ? popups->GetPopup<WorkerDialogView>() : nullptr;
  if (!popup) return;
  auto data = std::make_shared<HireWorkerDialogViewPopupData>(
      entity, [serverGuid](std::int32_t amount, bool elite) { OnHirePressed(serverGuid, amount, elite); });
  if (PopupWindow* window = popup->Initialize(data)) window->Show();
}

// Runs after the hire face has closed. It first checks for a free slot and then asks for
// confirmation; the request is sent only from the confirm button.
void WorkerDialogHelpers::OnHirePressed(const Guid& serverGuid, std::int32_t amount, bool elite) {
  PlayerTasksController* tasks = WorkerTasks();
  PopupManager* popups = PopupManager::Instance();
  if (!tasks || !popups) return;
  // With three slots in all and three in use no confirmation appears. A member is told that no
  // slot is free, while others are offered membership.
  if (tasks->UsedSlotsCount() >= tasks->GetTotalSlotsCount()) {
    NetworkEntity* local = WorkerLocalPlayer();
    const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
    // A player without a membership source is treated like one whose membership is not active.
    if (membership && membership->IsMembershipActive()) {
      popups->ShowInfoPopup(InfoText(InfoTypes::NoWorkSlotsFree));
    } else {
      ShowMembershipOffer(MembershipOfferType::WorkerSlots);
    }
    return;
  }
  StaticEntityManager* statics = StaticEntityManager::Instance();
  const auto* workable = dynamic_cast<const IWorkableStaticEntity*>(statics ? statics->GetEntity(serverGuid) : nullptr);
  const ItemWorkDefinition* priced = workable ? workable->MinimumItem() : nullptr;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  std::shared_ptr<Item> item = priced && items ? items->GetItem(priced->GetItemId()) : nullptr;
  // Follows the same links as PricedCost, here from the guid because the view's state is not at
  // hand. A missing link prices the hire at zero in the message.
  const ItemCostDefinition* cost = item && item->ItemData().ItemCost ? item->ItemData().ItemCost.get() : nullptr;
  std::string currency;
  if (cost) {
    // The manager needs no second test: a cost can only have been found through it.
    if (std::shared_ptr<Item> money = items->GetItem(cost->GetItemId()); money && InventoryManager::Instance())
      currency = InventoryManager::Instance()->GetNameInColour(*money);
  }
  auto* dialog = popups->GetPopup<PopupDialogView>();
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = "Hire Worker";
  data->Message = HireTerms::ConfirmMessage(elite, cost ? HireTerms::TotalPrice(cost->CostAmount, amount, elite) : 0, currency);
  // Amount and elite are captured by value, so the request matches the message the player
  // confirmed whatever the hire face shows later.
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"Confirm", [serverGuid, amount, elite] {
                                                                auto hire = std::make_shared<ClientHiredWorkEntityPacket>();
                                                                hire->TargetGuid = serverGuid;
                                                                hire->ItemCount = amount;
                                                                hire->EliteWorker = elite;
                                                                // Asks the server for the hire; neither the bag nor
                                                                // the job list is changed here.
                                                                SendToServer(hire);
                                                                UiHooks::PlaySound("ui_hire_worker");
                                                              }};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", nullptr};
  data->EnableContextClose = true;
  if (PopupWindow* window = dialog->Initialize(data)) window->Show();
}

// Serves running jobs as well as finished ones: Initialize looks at the job and shows the matching
// face. A null job opens nothing.
void WorkerDialogHelpers::ShowCollectDialog(const std::shared_ptr<PlayerTask>& task) {
  PopupManager* popups = PopupManager::Instance();
  auto* popup = popups && task ? popups->GetPopup<WorkerDialogView>() : nullptr;
  if (!popup) return;
  if (PopupWindow* window = popup->Initialize(std::make_shared<CollectWorkerDialogViewPopupData>(task))) window->Show();
}

// The slot alone identifies the job, in keeping with LocalPlayerTaskOf, which looks for one job
// per slot.
void WorkerDialogHelpers::SendCollect(PlayerTaskSlotType slot) {
  auto collect = std::make_shared<ClientCollectHiredWorkEntityPacket>();
  collect->TaskSlotType = slot;
  SendToServer(collect);
}

void WorkerDialogHelpers::SendCancel(PlayerTaskSlotType slot) {
  auto cancel = std::make_shared<ClientCancelHiredWorkEntityPacket>();
  cancel->TaskSlotType = slot;
  SendToServer(cancel);
}

void WorkerDialogs::Awake() {
  // Registered under the interface type, so callers can find the hire dialog without knowing this
  // class.
  engine().singletons().Set(typeid(IHireWorkerDialog), engine::Ref<engine::Component>(this));
}

void WorkerDialogs::OnDestroy() {
  // Removes the entry only while it still points here; an instance that has registered since then
  // stays in place.
  if (engine().singletons().Get(typeid(IHireWorkerDialog)).get() == this)
    engine().singletons().Set(typeid(IHireWorkerDialog), {});
}

}  // namespace varnhold
