/*
 * Turns a chosen stack and amount into a speed-up request and follows the job record that comes
 * back. ShowPopup loads a job, UpdateSlots fills the stack widgets from the bag, and UpdateSlider
 * derives the bounds that the buttons, the text field and the slider share through _amount. Use
 * just sends a packet; the shown job changes when a PlayerTaskUpdate event leads to a different
 * record, applied at once or after the bar has been animated to it. While that animation runs,
 * _applying makes the input handlers and the slot and slider refreshes return early, so that the
 * amount and the bar are not rewritten under it.
 */
#include "inventory/workers/speedup_worker_dialog_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "hud/local/local_player_events.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "core/services/inetwork_manager.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/workers/worker_job_header.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/workers/worker_dialog_view.h"
#include "shared/combat/effect_definition.h"
#include "shared/packets/client/work_packets.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// The widgets Build creates for stacks. Loops over widgets and stacks stop at whichever list ends
// first, because the bag may yield more or fewer stacks than this.
constexpr std::size_t kSpeedupSlotViews = 6;
// Smallest gain in progress worth animating, as a fraction of the bar: 0.01 is one percent.
// OnTasksModified applies smaller and backward changes directly.
constexpr float kSpeedupMinimumMove = 0.01f;

// A missing manager passes null on, which WorthMinutes answers with 0. The definition returned by
// GetItem lives until the end of the full expression, long enough to be read through the raw
// pointer.
std::int32_t SpeedupWorthOfSlot(const InventorySlot& slot) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return SpeedupTerms::WorthMinutes(items ? items->GetItem(slot.ItemId).get() : nullptr);
}

}  // namespace

// ---- rules ---------------------------------------------------------------------------------------

std::int32_t SpeedupTerms::WorthMinutes(const IItem* item) {
  // The cast of a null item is null too, so a missing definition takes the same exit as an item of
  // another class.
  const auto* consumable = dynamic_cast<const ConsumableItem*>(item);
  if (!consumable || consumable->ItemData().Type != ItemTypes::Consumable ||
      consumable->ItemData().ItemSubCategory != ItemSubCategory::WorkerSpeedUp)
    return 0;
  // The first matching effect decides; later ones are not added to it. A negative duration counts
  // as 0, which keeps the item out of Stacks.
  for (const auto& effect : consumable->ConsumableItemData.Effects) {
    const auto* minutes = dynamic_cast<const DurationMinutesEffectDefinition*>(effect.get());
    if (minutes && effect->EffectType == EffectType::SpeedUpTask) return std::max(0, minutes->DurationMinutes);
  }
  return 0;
}

std::vector<std::shared_ptr<InventorySlot>> SpeedupTerms::Stacks(
    const std::vector<std::shared_ptr<InventorySlot>>& bag) {
  // The worth travels with its stack, so that sorting does not look up definitions in each
  // comparison.
  std::vector<std::pair<std::int32_t, std::shared_ptr<InventorySlot>>> worthy;
  for (const auto& stack : bag) {
    if (!stack) continue;
    // An item worth nothing would divide the bound by zero; it is not offered.
    if (const std::int32_t worth = SpeedupWorthOfSlot(*stack); worth > 0) worthy.emplace_back(worth, stack);
  }
  // Worths of 60, 15 and 60 come out as 15, 60, 60, with the two sixties in bag order. ShowPopup
  // preselects the first widget, which therefore gets the stack of least worth per item.
  std::stable_sort(worthy.begin(), worthy.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<InventorySlot>> stacks;
  for (auto& [worth, stack] : worthy) stacks.push_back(std::move(stack));
  return stacks;
}

// With 50 minutes left and items worth 15, 3.33 rounds up to 4: a stack of 10 gives 4, a stack of
// 3 gives 3. The last item may overshoot the end.
std::int32_t SpeedupTerms::UpperBound(std::int32_t stackCount, TimeSpan left, std::int32_t worthMinutes) {
  if (worthMinutes <= 0) return 0;
  const double needed = std::ceil(left.TotalMinutes() / worthMinutes);
  // Written as a negation so that a result that is not a number also ends here, along with zero
  // and negative time left.
  if (!(needed > 0)) return 0;
  // The smaller value is taken as a double before the cast, so a very large need cannot overflow
  // 32 bits.
  return static_cast<std::int32_t>(std::min<double>(stackCount, needed));
}

float SpeedupTerms::AnimationSeconds(float from, float to) {
  return std::max(4.f * (to - from), kMinimumAnimationSeconds);
}

// ---- the sub-view --------------------------------------------------------------------------------

std::shared_ptr<InventorySlot> SpeedupWorkerDialogView::SelectedStack() const {
  if (!_selected) return nullptr;
  // The selection is a widget, and its index leads to the stack, so _slotViews, _stacks and
  // _reporting must keep the same order. A widget that UpdateSlots cleared is not reporting and
  // yields no stack.
  for (std::size_t i = 0; i < _slotViews.size() && i < _stacks.size(); ++i) {
    if (_slotViews[i].get() == _selected.get() && _reporting[i]) return _stacks[i];
  }
  return nullptr;
}

std::int32_t SpeedupWorkerDialogView::SelectedWorth() const {
  const auto stack = SelectedStack();
  return stack ? SpeedupWorthOfSlot(*stack) : 0;
}

// The slot widgets are not among these controls; taps on them are held off by _applying instead.
void SpeedupWorkerDialogView::SetInteractable(bool interactable) {
  for (auto& control : _interactables)
    if (control) control->interactable = interactable;
}

// Equal text is left alone because Update comes through here while the job runs. Setting it
// without notification keeps a refresh from being taken for player input.
void SpeedupWorkerDialogView::SetAmountText(std::int32_t amount) {
  if (_amountField && _amountField->text() != std::to_string(amount))
    _amountField->SetTextWithoutNotify(std::to_string(amount));
}

void SpeedupWorkerDialogView::ShowPopup(std::shared_ptr<PlayerTask> task, std::function<void()> onUsePressed,
                                        bool showItemsOnCompleted) {
  // An animation left from an earlier job would go on moving the bar and could finally apply that
  // job's record over the one shown now.
  if (_progressAnimation) _progressAnimation.Kill(false);
  _showItemsOnCompleted = showItemsOnCompleted;
  // Must be cleared before UpdateSlots below, which does nothing while it is set.
  _applying = false;
  SetInteractable(true);
  _task = std::move(task);
  if (_task) {
    const WorkerJobHeader header = WorkerJobHeader::Of(*_task, false);
    if (_name) _name->SetText(header.Name);
    if (_icon) _icon->sprite = header.Icon;
    engine::SetActive(_recipeSlot, header.ShowsRecipe);
    if (_recipeIcon) _recipeIcon->sprite = header.RecipeIcon;
  }
  _onUse = std::move(onUsePressed);
  _amount = 0;
  if (_slider) {
    _slider->SetWholeNumbers(true, false);
    _slider->SetValueWithoutNotify(0);
  }
  SetAmountText(0);
  if (_selected) _selected->ClearSelection();
  _selected = _slotViews.empty() ? engine::Ref<InventorySlotView>() : _slotViews.front();
  UpdateProgressValues();
  // Replaces the stacks and flags of the previous showing; SelectedStack, used right after, reads
  // both.
  UpdateSlots();
  if (SelectedStack() && _selected) {
    _selected->Selected = false;
    _selected->SetSelected(false);
  }
  SetInteractable(SelectedStack() != nullptr && _upperBound >= 1);
  if (_previewBar) _previewBar->SetFillAmount(0);
}

void SpeedupWorkerDialogView::UpdateSlots() {
  // A bag change during the animation is not lost: ApplyTaskChange rebuilds the list when the
  // animation completes.
  if (_applying) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
  _stacks = bag ? SpeedupTerms::Stacks(bag->Data().GetEnumerator()) : std::vector<std::shared_ptr<InventorySlot>>{};
  // Flags are dropped first and set again only for filled widgets, so a widget whose stack is gone
  // no longer counts as selected stock.
  _reporting.assign(_slotViews.size(), false);
  for (std::size_t i = 0; i < _slotViews.size(); ++i) {
    InventorySlotView* view = _slotViews[i].get();
    if (!view) continue;
    if (i < _stacks.size() && _stacks[i]->ItemCount != 0) {
      view->InventorySlotDisplayType = InventorySlotDisplayType::ShowCount;
      view->SetInventorySlot(_stacks[i], false, false, true, true, false);
      _reporting[i] = true;
    } else {
      // Read before the reset, since afterwards the flag could not tell whether ClearSelection is
      // due.
      const bool wasSelected = view->Selected;
      view->Selected = false;
      view->ClearInventorySlot();
      view->ItemSlot = nullptr;
      if (wasSelected) view->ClearSelection();
    }
  }
  const bool none = _stacks.empty();
  if (_noItems) _noItems->SetActive(none);
  if (none) {
    if (_selected) _selected->ClearSelection();
    SetInteractable(false);
  }
}

// With reset, the amount starts again at 1 for a newly chosen stack; without it, the amount is
// kept and only fitted to the current bounds. Update repeats this because the time left shrinks:
// with items worth 15, 31 minutes allow 3, but at 30 minutes only 2, and a chosen 3 drops to 2.
void SpeedupWorkerDialogView::UpdateSlider(bool reset) {
  if (_applying) return;
  const auto stack = SelectedStack();
  if (!stack || !_task) {
    if (_slider) {
      _slider->SetMinValue(0, false);
      _slider->SetValueWithoutNotify(0);
      _slider->SetMaxValue(0, false);
    }
    SetAmountText(0);
    if (_speedupTimeText) _speedupTimeText->SetText("0h 0m");
    if (_upperBoundText) _upperBoundText->SetText("0");
    if (_amountField) _amountField->interactable = false;
    // With all three at zero the step buttons cannot move the amount, and Use refuses anything
    // below 1.
    _amount = _lowerBound = _upperBound = 0;
    return;
  }
  const std::int32_t worth = SelectedWorth();
  const std::int32_t upper =
      SpeedupTerms::UpperBound(stack->ItemCount, _task->TaskEndTime - INetworkManager::ServerUtcNowOrDevice(), worth);
  if (upper < 1) {
    // Past its end but not yet finished: nothing is left to speed up, rather than crossed bounds.
    if (_slider) {
      _slider->SetMinValue(0, false);
      _slider->SetValueWithoutNotify(0);
      _slider->SetMaxValue(0, false);
    }
    SetAmountText(0);
    if (_speedupTimeText) _speedupTimeText->SetText("0h 0m");
    if (_upperBoundText) _upperBoundText->SetText("0");
    _amount = _lowerBound = _upperBound = 0;
    SetInteractable(false);
    return;
  }
  if (reset) {
    if (_slider) _slider->SetValueWithoutNotify(1);
    _amount = 1;
    SetAmountText(1);
    // The branch for no stack turns the field off, so choosing a stack has to turn it on again.
    if (_amountField) _amountField->interactable = true;
  }
  _upperBound = upper;
  _lowerBound = 1;
  // std::clamp needs the lower bound not to exceed the upper one; the return for upper below 1
  // ensures that.
  _amount = std::clamp(_amount, _lowerBound, _upperBound);
  if (_speedupTimeText)
    _speedupTimeText->SetText(PlayerTask::ToNiceTimeTextDaysShort(TimeSpan::FromMinutes(double(_amount) * worth)));
  if (_slider) {
    // The comparison allows for the slider's float value. The value is set without notification,
    // since OnSliderModified would call back into this method.
    if (std::fabs(_slider->value() - static_cast<float>(_amount)) > 0.1f) _slider->SetValueWithoutNotify(float(_amount));
    _slider->SetMinValue(float(_lowerBound), false);
    _slider->SetMaxValue(float(_upperBound), false);
  }
  SetAmountText(_amount);
  if (_upperBoundText) _upperBoundText->SetText(std::to_string(_upperBound));
}

void SpeedupWorkerDialogView::OnInventorySlotSelected(InventorySlotView* slotView) {
  if (_applying) return;
  // A tap on the selected stack keeps it (the widgets do not toggle off); an empty report changes nothing.
  if (!slotView) return;
  if (_selected && _selected.get() != slotView) _selected->ClearSelection();
  // Has to be set before UpdateSlider, which finds the stack through it; the interactable test
  // below in turn needs the _upperBound that UpdateSlider stores.
  _selected = engine::Ref<InventorySlotView>(slotView);
  UpdateSlider(true);
  SetInteractable(SelectedStack() != nullptr && _upperBound >= 1);
}

void SpeedupWorkerDialogView::OnIncreaseAmount() {
  if (_applying) return;
  if (_amount < _upperBound) ++_amount;
  SetAmountText(_amount);
  // Recomputes the bound, which may take the step back if the time left has shrunk since the last
  // refresh.
  UpdateSlider(false);
}

void SpeedupWorkerDialogView::OnDecreaseAmount() {
  if (_applying) return;
  if (_amount > _lowerBound) --_amount;
  SetAmountText(_amount);
  UpdateSlider(false);
}

void SpeedupWorkerDialogView::OnAmountModified(const std::string& text) {
  if (_applying) return;
  std::int64_t typed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
  // The entire text must be a number: "12a", " 5" and digits too long for 64 bits restore the
  // current amount.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    SetAmountText(_amount);
    return;
  }
  // Clamped while still 64 bits wide, so the cast cannot wrap: with bounds 1 to 4, 500 becomes 4
  // and -3 becomes 1.
  _amount = static_cast<std::int32_t>(std::clamp<std::int64_t>(typed, _lowerBound, _upperBound));
  SetAmountText(_amount);
  UpdateSlider(false);
}

void SpeedupWorkerDialogView::OnSliderModified(float value) {
  if (_applying) return;
  _amount = static_cast<std::int32_t>(std::lround(value));
  SetAmountText(_amount);
  UpdateSlider(false);
}

void SpeedupWorkerDialogView::UpdateProgressValues() {
  if (!_task) return;
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  // During the animation the tween owns the bar's fill; writing the old record's progress here
  // would pull it back.
  if (!_applying) {
    if (_progressBar) _progressBar->SetFillAmount(_task->CalculateProgress(now));
    if (_previewBar) {
      const std::int32_t worth = SelectedStack() ? SelectedWorth() : 0;
      // Two chosen items worth 15 pass 30 minutes to the calculation. Without a usable stack the
      // preview is empty.
      _previewBar->SetFillAmount(worth > 0 ? _task->CalculateProgress(now, TimeSpan::FromMinutes(double(_amount) * worth)) : 0.f);
    }
  }
  // The span to the first end, so that the time left follows the bar, also while it is animated.
  const DateTime firstEnd = _task->OriginalEndTime == DateTime::MinValue ? _task->TaskEndTime : _task->OriginalEndTime;
  const TimeSpan span = firstEnd - _task->TaskStartTime;
  // A job without a positive span has no time to derive from the bar, so the text stays as it was.
  if (span <= TimeSpan() || !_timeText || !_progressBar) return;
  // A bar at 0.75 over a span of four hours reads one hour left.
  const double left = (1.0 - _progressBar->fillAmount()) * span.TotalSeconds();
  _timeText->SetText(PlayerTask::ToNiceTimeText(TimeSpan::FromSeconds(std::max(0.0, left))));
}

void SpeedupWorkerDialogView::Use() {
  const auto stack = SelectedStack();
  if (!stack || !_task || _amount < 1) return;
  auto speedup = std::make_shared<ClientSpeedupHiredWorkEntityPacket>();
  speedup->TaskSlotType = _task->SlotType;
  // A new slot carries the item and the chosen count, so the bag's own stack is not altered; the
  // list follows when the bag reports a change.
  auto used = std::make_shared<InventorySlot>();
  used->ItemId = stack->ItemId;
  used->ItemCount = _amount;
  speedup->InventorySlot.Set(used);
  SendToServer(speedup);
  if (_onUse) _onUse();
  // Keeps a second press from sending another request before the new record arrives;
  // OnTasksModified handles the controls from there.
  SetInteractable(false);
}

void SpeedupWorkerDialogView::ApplyTaskChange(std::shared_ptr<PlayerTask> task) {
  if (!task) return;
  _task = std::move(task);
  // A view that is not visible takes the record but must not open the yield or close the popup.
  if (_task->IsCompleted() && object().activeInHierarchy()) {
    if (_showItemsOnCompleted) {
      if (OnShowItems) OnShowItems(_task);
    } else if (OnClose) {
      OnClose();
    }
  }
  UpdateProgressValues();
  UpdateSlider(false);
  UpdateSlots();
}

void SpeedupWorkerDialogView::OnTasksModified(const std::shared_ptr<IEventData>&) {
  if (!_task) return;
  std::shared_ptr<PlayerTask> changed = LocalPlayerTaskOf(_task->SlotType);
  // The event's data is not read, so a change to this job is recognised by its slot now holding a
  // different object. The same pointer means another job changed.
  if (!changed || changed == _task) return;
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  const float next = changed->CalculateProgress(now);
  const float shown = _task->CalculateProgress(now);
  if (next - shown < kSpeedupMinimumMove || !_progressBar) {
    ApplyTaskChange(changed);
    SetInteractable(SelectedStack() != nullptr && _upperBound >= 1);
    return;
  }
  if (_progressAnimation) _progressAnimation.Kill(false);
  _applying = true;
  SetInteractable(false);
  // The completion may run after the view is destroyed, so it tests this reference before touching
  // anything; the captured record stays alive with the callback.
  engine::Ref<SpeedupWorkerDialogView> self(this);
  _progressAnimation = engine()
                           .tweens()
                           .Fill(*_progressBar, next, SpeedupTerms::AnimationSeconds(shown, next))
                           .SetEase(engine::Ease::OutQuart)
                           .SetLink(&object())
                           .OnComplete([self, changed] {
                             if (!self) return;
                             // Cleared first, because the refreshes inside ApplyTaskChange return
                             // early while it is set.
                             self->_applying = false;
                             // Enabled before the record is applied, so that ApplyTaskChange can
                             // switch the controls off again when no time or no stack is left.
                             self->SetInteractable(true);
                             self->ApplyTaskChange(changed);
                             self->_amount = 1;
                             self->UpdateSlider(false);
                           });
}

void SpeedupWorkerDialogView::OnBagModified(const std::shared_ptr<IEventData>&) {
  // The stacks come first, since the slider's bound depends on the count of the selected one.
  UpdateSlots();
  UpdateSlider(false);
}

void SpeedupWorkerDialogView::Subscribe(bool subscribe) {
  const LocalPlayerEventHandler handlers[] = {
      {EventType::PlayerTaskUpdate, EventAction<IEventData>(this, &SpeedupWorkerDialogView::OnTasksModified)},
      {EventType::BagInventoryModified, EventAction<IEventData>(this, &SpeedupWorkerDialogView::OnBagModified)},
  };
  _subscribed = SetLocalPlayerEvents(subscribe, _subscribed, handlers);
}

void SpeedupWorkerDialogView::OnEnable() { Subscribe(true); }

void SpeedupWorkerDialogView::OnDisable() {
  Subscribe(false);
  if (_progressAnimation) _progressAnimation.Kill(false);
  // Left set without its animation, the flag would keep input ignored until the next ShowPopup.
  _applying = false;
}

void SpeedupWorkerDialogView::Update() {
  if (!_task || _task->IsCompleted()) return;
  UpdateProgressValues();
  UpdateSlider(false);
}

SpeedupWorkerDialogView& SpeedupWorkerDialogView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Stretched(parent, "SpeedupWorkerDialogView");
  auto& v = root.AddComponent<SpeedupWorkerDialogView>();
  v._icon = &B::Image(root, "Icon", {-300, 250}, {60, 60});
  v._name = &B::Label(root, "Name", {0, 250}, {500, 60});
  v._timeText = &B::Label(root, "Time", {0, 190}, {500, 40});
  // Both bars share one place and size, so the longer preview fill shows how far past the present
  // progress the chosen items would reach.
  v._previewBar = &B::Image(root, "PreviewBar", {0, 150}, {600, 24});
  v._previewBar->fillMethod = engine::ImageFillMethod::Horizontal;
  v._progressBar = &B::Image(root, "ProgressBar", {0, 150}, {600, 24});
  v._recipeSlot = &B::Rect(root, "RecipeSlot", {330, 250}, {70, 70});
  v._recipeIcon = &B::Image(*v._recipeSlot, "RecipeIcon", {0, 0}, {60, 60});
  v._progressBar->fillMethod = engine::ImageFillMethod::Horizontal;
  engine::Ref<SpeedupWorkerDialogView> self(&v);
  for (std::size_t i = 0; i < kSpeedupSlotViews; ++i) {
    auto& cell = InventorySlotView::Build(root, "Slot" + std::to_string(i), {-250.f + 100.f * i, 60}, {90, 90});
    cell.DisallowToggleSelect = true;
    const std::size_t index = i;
    cell.OnSelected += [self, index](InventorySlotView* view) {
      // A tap on an empty widget must not take over the selection. The index test covers a tap
      // before the first UpdateSlots, when the flags are still an empty list.
      if (self && index < self->_reporting.size() && self->_reporting[index]) self->OnInventorySlotSelected(view);
    };
    v._slotViews.emplace_back(&cell);
  }
  v._noItems = &B::Label(root, "NoItems", {0, 60}, {600, 60}, "You have no speed-up items").object();
  auto& slider = B::Slider(root, "Slider", {0, -30}, {500, 40});
  v._slider = &slider;
  v._upperBoundText = &B::Label(root, "UpperBound", {300, -30}, {100, 40});
  auto& amount = B::InputField(root, "Amount", {0, -100}, {160, 60});
  v._amountField = &amount;
  auto& minus = B::Button(root, "Decrease", {-140, -100}, {80, 60}, "-");
  auto& plus = B::Button(root, "Increase", {140, -100}, {80, 60}, "+");
  v._speedupTimeText = &B::Label(root, "SpeedupTime", {0, -160}, {400, 40});
  auto& use = B::Button(root, "Use", {0, -230}, {240, 80}, "Use");
  v._useButton = &use;
  use.onClick += engine::Delegate<void()>(&v, &SpeedupWorkerDialogView::Use);
  plus.onClick += engine::Delegate<void()>(&v, &SpeedupWorkerDialogView::OnIncreaseAmount);
  minus.onClick += engine::Delegate<void()>(&v, &SpeedupWorkerDialogView::OnDecreaseAmount);
  amount.onEndEdit += [self](std::string text) {
    if (self) self->OnAmountModified(text);
  };
  slider.onValueChanged += [self](float value) {
    if (self) self->OnSliderModified(value);
  };
  // The controls SetInteractable switches together; a new input control belongs here to be locked
  // during a request and the animation.
  v._interactables = {engine::Ref<engine::Selectable>(&slider), engine::Ref<engine::Selectable>(&amount),
                      engine::Ref<engine::Selectable>(&minus), engine::Ref<engine::Selectable>(&plus),
                      engine::Ref<engine::Selectable>(&use)};
  return v;
}

}  // namespace varnhold
