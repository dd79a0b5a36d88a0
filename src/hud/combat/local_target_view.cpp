/*
 * Follows one character at a time and shows it in the target frame. Targets come from the input
 * manager's events and from the local player entering combat, and both go through
 * OnTargetAcquired. While a target is held, its HealthModified event drives the health bar. Loss,
 * death, despawn and teleport all end in OnTargetLost, which unsubscribes before the handle is
 * cleared. Whether a held target is visible depends on the target bar setting.
 */
#include "hud/combat/local_target_view.h"

#include <typeinfo>

#include "core/definitions/npc.h"
#include "core/events/entity_event_data.h"
#include "core/settings/settings_manager.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/input/input_manager.h"
#include "entities/players/name_controller.h"
#include "hud/entity_reads.h"
#include "hud/nameplates/nameplate_parts.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {

// Every icon present is switched on or off on each call, so nothing stays lit from the previous
// target. Naming an element twice does no harm: {Fire, Fire} lights HeatType alone.
void ElementalTypesView::Set(const std::vector<ElementType>& elementTypes) {
  const std::pair<engine::SceneObject*, ElementType> icons[] = {
      {PhysicalType, ElementType::Physical}, {PoisonType, ElementType::Poison},
      {HeatType, ElementType::Fire},         {ColdType, ElementType::Cold},
      {EldrithType, ElementType::Eldrith},   {ArcaneType, ElementType::Arcane}};
  for (const auto& [icon, element] : icons) {
    if (!icon) continue;
    bool named = false;
    for (ElementType e : elementTypes) named = named || e == element;
    icon->SetActive(named);
  }
}

void LocalTargetView::Awake() { HookManagers(); }

// The input and settings managers may come up after the HUD; whatever was not there at creation is
// hooked when the frame starts.
void LocalTargetView::HookManagers() {
  // The two flags let both Awake and Start call this without registering a handler twice, and they
  // tell OnDestroy which handlers there are to remove.
  if (!_inputHooked) {
    if (InputManager* input = InputManager::Instance()) {
      input->OnTargetAcquiredEvent += engine::Delegate<void(INetworkEntity*)>::Bind(this, &LocalTargetView::OnTargetAcquired);
      input->OnTargetLostEvent += engine::Delegate<void()>::Bind(this, &LocalTargetView::OnTargetLost);
      _inputHooked = true;
    }
  }
  if (!_settingsHooked) {
    if (SettingsManager* settings = SettingsManager::Instance()) {
      settings->OnShowTargetBarUpdated +=
          engine::Delegate<void(bool)>::Bind(this, &LocalTargetView::OnShowTargetBarUpdated);
      _settingsHooked = true;
    }
  }
}

void LocalTargetView::Start() {
  HookManagers();
  _canvas = GetComponent<engine::Canvas>();
  if (FrameRoot) FrameRoot->SetActive(false);
  LocalPlayerWidget::Start();
}

void LocalTargetView::OnDestroy() {
  // The frame's own widgets may be going with it: only the subscription on the target is undone.
  if (auto observer = _target.Observer())
    observer->Unsubscribe(EventType::HealthModified,
                          EventAction<IEventData>(this, &LocalTargetView::OnTargetHealthModified));
  _target.Reset();
  if (_inputHooked) {
    // The manager is looked up again rather than remembered, since it may be gone before the HUD
    // is.
    if (InputManager* input = InputManager::Instance()) {
      input->OnTargetAcquiredEvent -= engine::Delegate<void(INetworkEntity*)>::Bind(this, &LocalTargetView::OnTargetAcquired);
      input->OnTargetLostEvent -= engine::Delegate<void()>::Bind(this, &LocalTargetView::OnTargetLost);
    }
  }
  if (_settingsHooked) {
    if (SettingsManager* settings = SettingsManager::Instance())
      settings->OnShowTargetBarUpdated -=
          engine::Delegate<void(bool)>::Bind(this, &LocalTargetView::OnShowTargetBarUpdated);
  }
  LocalPlayerWidget::OnDestroy();
}

// A target that despawned is let go at once: the frame never shows a character that is not there.
void LocalTargetView::Update() {
  // Held tells that a target was set, Get whether it still exists; held without an entity means it
  // despawned.
  if (_target.Held() && !_target.Get()) OnTargetLost();
}

std::vector<LocalPlayerWidget::Subscription> LocalTargetView::LocalPlayerSubscriptions() {
  return {{EventType::CharacterStateUpdated,
           EventAction<IEventData>(this, &LocalTargetView::OnCharacterStateUpdated)},
          {EventType::Teleported, EventAction<IEventData>(this, &LocalTargetView::OnTeleported)}};
}

void LocalTargetView::OnTeleported(const std::shared_ptr<IEventData>&) { OnTargetLost(); }

void LocalTargetView::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& eventData) {
  auto* data = dynamic_cast<CharacterStateUpdatedEventData*>(eventData.get());
  if (!data) return;
  if (data->CharacterState == CharacterState::Combat) {
    INetworkEntity* named = data->Target.Get();
    // Entering combat with no target, or with one that is not a character, passes null on, so that
    // OnTargetAcquired lets go of the old target and shows no new one.
    INetworkEntity* target = named && named->IsCharacter() ? named : nullptr;
    OnTargetAcquired(target);
  } else if (data->CharacterState == CharacterState::Idle && data->PreviousState == CharacterState::Dead) {
    // Only the step from Dead to Idle drops the target; turning Idle from another state, such as
    // after a fight, keeps the frame.
    OnTargetLost();
  }
}

// Acquiring the target already held returns early, which avoids a second health subscription. A
// different one releases the old target before the new one is checked, so a refused entity leaves
// the frame hidden instead of showing the former character.
void LocalTargetView::OnTargetAcquired(INetworkEntity* networkEntity) {
  if (_target.Held()) {
    if (_target.Is(networkEntity)) return;
    OnTargetLost();
  }
  if (!networkEntity || networkEntity->IsDestroyed() || !networkEntity->IsCharacter()) return;
  auto* health = EntityControllerOf<HealthController>(networkEntity);
  if (!health || !EntityControllerOf<StatsController>(networkEntity)) return;
  EntityHandle handle(networkEntity);
  auto observer = handle.Observer();
  if (!observer) return;  // nothing to follow its health on
  _target = handle;
  observer->Subscribe(EventType::HealthModified,
                      EventAction<IEventData>(this, &LocalTargetView::OnTargetHealthModified));

  // Read once per acquisition. Health events are drawn against this stored maximum, as their
  // handler takes only the current health from the event.
  _maxHealth = health->GetMaxHealth();
  if (HealthBar) HealthBar->Initialize(health->Health, 0, _maxHealth);

  std::vector<ElementType> elements;
  std::int32_t tier = 0;
  if (auto* npc = dynamic_cast<NpcEntity*>(networkEntity)) {
    // The exact type is compared, so a class derived from EnemyNpc does not match. This check is
    // also what makes the static_cast below valid.
    if (npc->NpcData && typeid(*npc->NpcData) == typeid(EnemyNpc)) {
      const auto& enemy = static_cast<const EnemyNpc&>(*npc->NpcData).EnemyNpcData;
      // Both elements go into one list. An enemy with Fire and None lights only HeatType, because
      // no icon stands for None.
      elements = {enemy.ElementType, enemy.ExtraElementType};
      tier = enemy.Tier;
      if (ElementTypesView) ElementTypesView->Set(elements);
      if (TierView) TierView->SetTier(tier);
    }
  } else {
    // A character that is not an NPC has neither elements nor tier; the empty list and tier 0
    // clear what an earlier enemy left in the views.
    if (ElementTypesView) ElementTypesView->Set(elements);
    if (TierView) TierView->SetTier(tier);
  }

  if (CharacterNameView) {
    if (CharacterNameView->NameText) {
      const auto* names = EntityControllerOf<NameController>(networkEntity);
      CharacterNameView->NameText->SetText(names ? names->ViewName() : std::string());
    }
    CharacterNameView->SetLevel(EntityStatOf(networkEntity, StatType::CombatLevel));
  }
  SettingsManager* settings = SettingsManager::Instance();
  // Without a settings manager the frame is shown.
  SetShown(!settings || settings->ShowTargetBar);
}

void LocalTargetView::OnTargetHealthModified(const std::shared_ptr<IEventData>& eventData) {
  auto* data = dynamic_cast<HealthModifiedEventData*>(eventData.get());
  if (!data) return;
  if (HealthBar && HealthBar->Initialized)
    HealthBar->UpdateDisplay(data->Health, 0, _maxHealth, false, 1.0f);
  // Health at or below zero ends the following, after the bar has taken the last value.
  if (data->Health <= 0) OnTargetLost();
}

// The observer is reached through the handle, so the unsubscription has to come before Reset;
// otherwise the old target's health events would still arrive here.
void LocalTargetView::OnTargetLost() {
  if (auto observer = _target.Observer())
    observer->Unsubscribe(EventType::HealthModified,
                          EventAction<IEventData>(this, &LocalTargetView::OnTargetHealthModified));
  if (_canvas) _canvas->SetEnabled(false);
  if (FrameRoot) FrameRoot->SetActive(false);
  _target.Reset();
}

void LocalTargetView::OnShowTargetBarUpdated(bool enable) {
  // The setting acts only while a target exists. Without this check, turning it on with nothing
  // selected would show an empty frame.
  if (_target.Get()) SetShown(enable);
}

void LocalTargetView::SetShown(bool shown) {
  if (FrameRoot) FrameRoot->SetActive(shown);
  if (_canvas) _canvas->SetEnabled(shown);
}

}  // namespace varnhold
