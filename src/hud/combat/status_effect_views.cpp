/*
 * Shows the local player's buffs twice: as a row of small icons on the HUD and as a popup with
 * titles, countdowns and effect lines. Both read PlayerBuffController and refill when a
 * PlayerBuffUpdate event arrives. The HUD row keeps the controller from spawn to destruction,
 * while the popup looks it up on each Refresh and subscribes only while enabled. The slots and
 * rows are reused, so every refill must also switch off or clear what the last one left. The
 * builder at the end assembles the popup and its fixed set of rows.
 */
#include "hud/combat/status_effect_views.h"

#include <algorithm>

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/constant_definitions.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "entities/players/player_buff_controller.h"
#include "hud/entity_reads.h"
#include "shared/combat/effect_helpers.h"
#include "shared/text/attributes.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/name_value_item_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Null when there is no manager; both Refresh methods take a null definition as nothing to show.
std::shared_ptr<StatusEffectDefinitionObject> DefinitionOf(BuffType type) {
  StatusEffectDefinitionManager* definitions = StatusEffectDefinitionManager::Instance();
  return definitions ? definitions->GetStatusEffectDefinition(type) : nullptr;
}

PlayerBuffController* LocalBuffs() {
  IPlayerManager* players = IPlayerManager::Instance();
  return EntityControllerOf<PlayerBuffController>(players ? players->LocalPlayerEntity() : nullptr);
}

}  // namespace

// ---- HUD row --------------------------------------------------------------------------------------------

void StatusEffectHudView::Start() {
  // The slots are collected before the base class starts, since Refresh can fill only what is
  // already in _slots.
  _slots.clear();
  for (ImageTextItemView* slot : object().GetComponentsInChildren<ImageTextItemView>(false)) _slots.push_back(slot);
  LocalPlayerWidget::Start();
  if (!_buffs) Refresh();  // no local player yet: nothing to show
}

std::vector<LocalPlayerWidget::Subscription> StatusEffectHudView::LocalPlayerSubscriptions() {
  return {{EventType::PlayerBuffUpdate, EventAction<IEventData>(this, &StatusEffectHudView::OnBuffUpdate)}};
}

void StatusEffectHudView::OnLocalPlayerSpawned(INetworkEntity& player) {
  _buffs = EntityControllerOf<PlayerBuffController>(&player);
}

void StatusEffectHudView::OnLocalPlayerDestroyed(INetworkEntity&) {
  // Cleared before Refresh, which then takes its hiding branch and does not read the departing
  // player's buffs.
  _buffs = nullptr;
  Refresh();
}

void StatusEffectHudView::Refresh() {
  if (!_buffs) {
    for (ImageTextItemView* slot : _slots) slot->object().SetActive(false);
    return;
  }
  // These pointers lead into the controller's own list, so they must not outlive this call: a
  // change to that list could leave them dangling.
  std::vector<const PlayerBuffData*> shown;
  for (const PlayerBuffData& buff : _buffs->PlayerBuffs)
    if (Attributes::GetShowBuffOnHud(buff.BuffType)) shown.push_back(&buff);
  // Sorting by the numeric value of the type gives each buff a steady place however the controller
  // lists them; buffs of one type keep the controller's order.
  std::stable_sort(shown.begin(), shown.end(), [](const PlayerBuffData* a, const PlayerBuffData* b) {
    return static_cast<std::int32_t>(a->BuffType) < static_cast<std::int32_t>(b->BuffType);
  });
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    ImageTextItemView* slot = _slots[i];
    // Slot i takes the i-th buff shown. With 8 slots and 3 buffs, slots 3 to 7 get no definition
    // and go dark; buffs beyond the last slot are not shown.
    auto definition = i < shown.size() ? DefinitionOf(shown[i]->BuffType) : nullptr;
    // Without a definition there is no icon of its own to show.
    slot->object().SetActive(definition != nullptr);
    if (definition) slot->Set(definition->SmallIcon.Icon());
  }
}

// ---- popup row ------------------------------------------------------------------------------------------

void StatusEffectInfoItemView::Set(const StatusEffectDefinitionObject& statusEffectDefinition,
                                   const PlayerBuffData& buffData) {
  if (_icon) _icon->sprite = statusEffectDefinition.Icon.Icon();
  if (_title) _title->SetText(statusEffectDefinition.Name);
  if (_countdownTimerView) {
    // The row may have served another buff before, so the countdown is switched explicitly in both
    // branches.
    if (buffData.HasExpiry()) {
      _countdownTimerView->object().SetActive(true);
      // The timer gets the time remaining, not the end date: a buff that ends at 12:05:00 starts
      // with 90 seconds when the clock reads 12:03:30.
      _countdownTimerView->StartTimer(buffData.BuffUntilDate - INetworkManager::ServerUtcNowOrDevice(),
                                      CountdownFormat, nullptr, true, true);
    } else {
      _countdownTimerView->object().SetActive(false);
    }
  }
  // Lines are appended, never replaced, so the row has to be empty by now. OnDisable does the
  // emptying when Refresh switches the row off before filling it.
  AddEffects(statusEffectDefinition.BuffType, buffData);
}

void StatusEffectInfoItemView::AddEffects(BuffType buffType, const PlayerBuffData& playerBuffData) {
  if (buffType != BuffType::StatDrink) {
    // The buff's own percentage is the default, and attached EffectBuffData overrides it: 10 on
    // the buff and 15 in the data shows 15.
    std::int32_t amount = playerBuffData.BuffPercent;
    if (auto effect = std::dynamic_pointer_cast<EffectBuffData>(playerBuffData.BuffData)) amount = effect->BuffPercent;
    AddEffect("Amount", EffectHelpers::FormattedEffectAmount(buffType, static_cast<float>(amount)));
    return;
  }
  auto stats = std::dynamic_pointer_cast<StatEffectBuffData>(playerBuffData.BuffData);
  // A StatDrink without stat data gets no effect line. Otherwise each item adds its own, named
  // after the stat and formatted by that item's amount type.
  if (!stats) return;
  for (const BuffStatEffectDataItem& item : stats->BuffItems)
    AddEffect(Attributes::GetDescription(item.StatType),
              EffectHelpers::FormattedEffectAmount(item.AmountType, item.Amount));
}

void StatusEffectInfoItemView::AddEffect(const std::string& effectName, const std::string& value) {
  // The template creates the line under the parent and returns it for filling, so a row lacking
  // either one shows no effects.
  if (!_effectsParent || !EffectLineTemplate) return;
  EffectLineTemplate(*_effectsParent).Set(effectName, value);
}

void StatusEffectInfoItemView::OnDisable() {
  if (_effectsParent) {
    // Detached at once, so that a refill in the same frame never counts the old lines.
    std::vector<engine::SceneObject*> lines;
    // The children are copied out first because detaching one changes the child count and the
    // indexes; removing them while walking the live list would skip some.
    for (int i = 0; i < _effectsParent->childCount(); ++i) lines.push_back(_effectsParent->GetChild(i));
    for (engine::SceneObject* line : lines) {
      line->SetActive(false);
      line->SetParent(static_cast<engine::SceneObject*>(nullptr));
      engine::Destroy(line);
    }
  }
  if (_countdownTimerView) _countdownTimerView->StopTimer();
}

std::vector<NameValueItemView*> StatusEffectInfoItemView::EffectLines() const {
  std::vector<NameValueItemView*> lines;
  if (!_effectsParent) return lines;
  for (int i = 0; i < _effectsParent->childCount(); ++i)
    if (auto* line = _effectsParent->GetChild(i)->GetComponent<NameValueItemView>()) lines.push_back(line);
  return lines;
}

// ---- popup ----------------------------------------------------------------------------------------------

PopupWindow* StatusEffectInfoView::Initialize(std::shared_ptr<IPopupData>) {
  _rows = object().GetComponentsInChildren<StatusEffectInfoItemView>(true);
  // Refresh fills only the rows just collected, so it has to come second. It may already close the
  // popup here if the player has no buffs.
  Refresh();
  return this;
}

PopupWindow* StatusEffectInfoView::Show() {
  if (auto* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void StatusEffectInfoView::OnEnable() {
  PopupWindow::OnEnable();
  IPlayerManager* players = IPlayerManager::Instance();
  INetworkEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  if (!local || !local->EventInstanceObserver()) return;
  local->EventInstanceObserver()->Subscribe(EventType::PlayerBuffUpdate,
                                            EventAction<IEventData>(this, &StatusEffectInfoView::OnBuffUpdate));
  // The observer is kept weakly, so the popup does not prolong its life. OnDisable can then
  // unsubscribe from the very one used here, even if the local player has changed or gone since.
  _observer = local->EventInstanceObserver();
}

void StatusEffectInfoView::OnDisable() {
  PopupWindow::OnDisable();
  if (auto observer = _observer.lock())
    observer->Unsubscribe(EventType::PlayerBuffUpdate,
                          EventAction<IEventData>(this, &StatusEffectInfoView::OnBuffUpdate));
  _observer.reset();
}

void StatusEffectInfoView::Refresh() {
  // Switching every row off first does more than hide it: the row's OnDisable removes the old
  // effect lines and stops the timer, so Set starts from an empty row.
  for (StatusEffectInfoItemView* row : _rows) row->object().SetActive(false);
  PlayerBuffController* buffs = LocalBuffs();
  if (!buffs || buffs->PlayerBuffs.empty()) {
    Close();
    return;
  }
  // Every buff is looked at: an expired one or one without a definition must not cost a later buff its row.
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  // Counts the rows filled, not the buffs seen. If the first of three buffs has expired, the
  // second takes row 0 and the third row 1, with no gap.
  std::size_t next = 0;
  for (const PlayerBuffData& buff : buffs->PlayerBuffs) {
    if (next >= _rows.size()) break;
    if (buff.IsExpired(now)) continue;
    auto definition = DefinitionOf(buff.BuffType);
    if (!definition) continue;
    StatusEffectInfoItemView* row = _rows[next++];
    row->object().SetActive(true);
    row->Set(*definition, buff);
  }
}

// ---- builder --------------------------------------------------------------------------------------------

StatusEffectInfoView& StatusEffectInfoBuilder::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  PopupClasses::Register<StatusEffectInfoView>();
  engine::SceneObject& root = B::Panel(parent, "StatusEffectInfoView", {0, 0}, {900, 900});
  // Switched off before the view is added, so the popup is put together hidden.
  root.SetActive(false);
  auto& view = root.AddComponent<StatusEffectInfoView>();
  for (int i = 0; i < RowCount; ++i) {
    // Rows are 130 high and 140 apart, which leaves 10 between them: row 0 sits at 360, row 1 at
    // 220, row 2 at 80.
    engine::SceneObject& rowObject =
        B::Rect(root, "Row" + std::to_string(i), {0, 360.0f - 140.0f * static_cast<float>(i)}, {860, 130});
    auto& row = rowObject.AddComponent<StatusEffectInfoItemView>();
    row._icon = &B::Image(rowObject, "Icon", {-380, 0}, {100, 100});
    row._title = &B::Label(rowObject, "Title", {-150, 40}, {340, 40});
    engine::SceneObject& countdown = B::Rect(rowObject, "Countdown", {300, 40}, {200, 40});
    auto& timer = countdown.AddComponent<CountdownTimerView>();
    timer._countdownText = &B::Label(countdown, "Text", {0, 0}, {200, 40});
    row._countdownTimerView = &timer;
    row._effectsParent = &B::Rect(rowObject, "Effects", {50, -20}, {700, 80});
    // The lambda captures nothing, so it can still be called long after Build has returned,
    // whenever a row is filled.
    row.EffectLineTemplate = [](engine::SceneObject& effects) -> NameValueItemView& {
      engine::SceneObject& line = B::Rect(effects, "Effect", {0, 0}, {700, 30});
      auto& item = line.AddComponent<NameValueItemView>();
      item.Name = &B::Label(line, "Name", {-200, 0}, {300, 30});
      item.Value = &B::Label(line, "Value", {200, 0}, {300, 30});
      return item;
    };
    rowObject.SetActive(false);
  }
  engine::Button& close = B::Button(root, "Close", {400, 420}, {80, 60}, "X");
  // The click handler holds a checked reference instead of the raw view, so a click after the view
  // is gone does nothing.
  engine::Ref<StatusEffectInfoView> ref(&view);
  close.onClick += [ref] {
    if (ref) ref->Close();
  };
  return view;
}

}  // namespace varnhold
