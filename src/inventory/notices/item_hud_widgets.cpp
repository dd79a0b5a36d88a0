/*
 * Drives two HUD widgets from the local player's events: a button that eats healing food, and a
 * warning for worn-out equipment. The food button caches the player's bag and health controllers
 * on spawn and drops them when the player is destroyed; bag changes rebuild its food list, while
 * health, cooldown and character state events adjust the glow, the button and the cooldown
 * display. The food shown and the food eaten both come from the front of that cached list. The
 * equipment warning caches no controller and works out its status afresh on each refresh.
 */
#include "inventory/notices/item_hud_widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/definitions/item.h"
#include "core/events/entity_event_data.h"
#include "core/events/event_data.h"
#include "engine/ui/widgets.h"
#include "entities/characters/health_controller.h"
#include "entities/network/network_entity.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/characters/player_constants.h"
#include "shared/combat/effect_definition.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/button_cool_down_view.h"
#include "ui/framework/highlights.h"

namespace varnhold {

namespace {

// Alpha of the food icon at full health, and also the starting point of the fade once health
// drops.
constexpr float kFoodFullHealthAlpha = 0.5f;
constexpr float kFoodFadeInSeconds = 0.5f;

// Gives null for a null player, for one that is not a NetworkEntity and for one without the
// controller, so callers need a single null check.
template <class T>
T* LocalControllerOf(INetworkEntity* player) {
  auto* entity = dynamic_cast<NetworkEntity*>(player);
  return entity ? entity->GetController<T>() : nullptr;
}

// Both conditions are needed: the definition must be typed as a consumable and at least one of its
// effects must add health. Null effects are skipped.
bool IsHealingFood(const InventorySlot& stack) {
  const auto* food = dynamic_cast<const ConsumableItem*>(stack.Item.get());
  if (!food || food->ItemData().Type != ItemTypes::Consumable) return false;
  const auto& effects = food->ConsumableItemData.Effects;
  return std::any_of(effects.begin(), effects.end(), [](const std::shared_ptr<EffectDefinition>& effect) {
    return effect && effect->EffectType == EffectType::AddHealth;
  });
}

// The relative term is a millionth of the value itself and so can't exceed it; the tiny absolute
// floor decides. In effect this accepts zero and values below about 1e-37, while 0.001 counts as
// non-zero.
bool IsZeroFraction(float p) {
  return std::fabs(p) < std::max(1e-6f * std::fabs(p), 8 * std::numeric_limits<float>::min());
}

}  // namespace

// ---- food button ------------------------------------------------------------------------------------

void ConsumableHUDView::Awake() { _buttonCoolDownView = object().GetComponent<ButtonCoolDownView>(); }

std::vector<LocalPlayerWidget::Subscription> ConsumableHUDView::LocalPlayerSubscriptions() {
  return {{EventType::BagInventoryModified, EventAction<IEventData>(this, &ConsumableHUDView::OnInventoryModified)},
          {EventType::HealthModified, EventAction<IEventData>(this, &ConsumableHUDView::OnHealthModified)},
          {EventType::UseItemCoolDownActive,
           EventAction<IEventData>(this, &ConsumableHUDView::OnUseItemCoolDownActive)},
          {EventType::CharacterStateUpdated,
           EventAction<IEventData>(this, &ConsumableHUDView::OnCharacterStateUpdated)}};
}

void ConsumableHUDView::OnLocalPlayerSpawned(INetworkEntity& player) {
  _bagInventoryController = LocalControllerOf<BagInventoryController>(&player);
  _healthController = LocalControllerOf<HealthController>(&player);
  _characterState = CharacterState::Idle;
  // Has to follow the controller lookup, because HasMaxHealth reads the health controller and
  // reports false without one, which would leave the button enabled.
  SetButtonEnabled(!HasMaxHealth());
}

void ConsumableHUDView::OnLocalPlayerDestroyed(INetworkEntity&) {
  // With the pointers cleared, events arriving after the player is gone find no bag and no health
  // instead of a stale controller.
  _bagInventoryController = nullptr;
  _healthController = nullptr;
  _consumableItems.clear();
}

// Keeps the order of the bag's list, which decides the food offered: the first match is both
// displayed and eaten.
std::vector<std::shared_ptr<InventorySlot>> ConsumableHUDView::HealingFood() const {
  std::vector<std::shared_ptr<InventorySlot>> food;
  if (!_bagInventoryController) return food;
  for (const auto& stack : _bagInventoryController->Data().ToList())
    if (stack && IsHealingFood(*stack)) food.push_back(stack);
  return food;
}

bool ConsumableHUDView::HasMaxHealth() const {
  return _healthController && _healthController->GetMaxHealth() == _healthController->Health;
}

bool ConsumableHUDView::IsInteractable() const { return ConsumeFoodButton && ConsumeFoodButton->interactable; }

// The sprite check ties the glow to having food, since Refresh clears the sprite when none is
// left. The threshold is compared with a fraction and is inclusive: 30 health of 100 gives 0.3,
// which glows at a threshold of 0.3.
bool ConsumableHUDView::ShouldShowHighlight() const {
  if (!FoodImage || !FoodImage->sprite || !IsInteractable() || !_healthController) return false;
  const std::int32_t maximum = _healthController->GetMaxHealth();
  // Guards the division below against a zero maximum.
  if (maximum <= 0) return false;
  return static_cast<float>(_healthController->Health) / static_cast<float>(maximum) <=
         HighlightShowHealthPercentage;
}

void ConsumableHUDView::SetGlow(bool show) {
  if (GlowHighlight) GlowHighlight->SetState(show ? PersistentHighlightView::State::Show : PersistentHighlightView::State::Hide);
}

void ConsumableHUDView::SetButtonEnabled(bool enabled) {
  // When a cooldown view is present it owns the button's state, so the button is written directly
  // only without one.
  if (_buttonCoolDownView) {
    _buttonCoolDownView->EnableButton(enabled);
  } else if (ConsumeFoodButton) {
    ConsumeFoodButton->interactable = enabled;
  }
}

// Rebuilds the cached food list and redraws the button from it. Either the placeholder or the icon
// and count are visible, never both.
void ConsumableHUDView::Refresh() {
  _consumableItems = HealingFood();
  if (_consumableItems.empty()) {
    if (AmountText) AmountText->object().SetActive(false);
    if (FoodImage) {
      FoodImage->sprite = nullptr;
      FoodImage->object().SetActive(false);
    }
    if (Placeholder) Placeholder->SetActive(true);
    SetGlow(false);
    return;
  }
  const std::shared_ptr<InventorySlot>& shown = _consumableItems.front();
  // Counts all stacks of the displayed item, not just the front one, and leaves out other foods.
  // Stacks of 5 and 2 of the shown item with 3 of another between them display 7.
  std::int32_t count = 0;
  for (const auto& stack : _consumableItems)
    if (stack->ItemId == shown->ItemId) count += stack->ItemCount;
  if (AmountText) {
    AmountText->object().SetActive(true);
    AmountText->SetText(std::to_string(count));
  }
  if (Placeholder) Placeholder->SetActive(false);
  if (FoodImage) {
    FoodImage->object().SetActive(true);
    const auto* item = dynamic_cast<const Item*>(shown->Item.get());
    FoodImage->sprite = item ? item->Icon() : nullptr;
  }
  // Comes after the sprite is assigned, because ShouldShowHighlight reads it.
  SetGlow(ShouldShowHighlight());
  if (FoodImage) FoodImage->color.a = HasMaxHealth() ? kFoodFullHealthAlpha : 1.0f;
}

// Does nothing during a cooldown, at full health, when dead or without food. The cached list isn't
// changed here; it is rebuilt when a bag change event calls Refresh.
void ConsumableHUDView::ConsumeFood() {
  if (_buttonCoolDownView && _buttonCoolDownView->IsCoolingDown) return;
  if (_consumableItems.empty() || HasMaxHealth() || _characterState == CharacterState::Dead) return;
  if (!_bagInventoryController) return;
  _bagInventoryController->UseItem(_consumableItems.front());
  SetGlow(false);
}

void ConsumableHUDView::OnInventoryModified(const std::shared_ptr<IEventData>&) { Refresh(); }

void ConsumableHUDView::OnHealthModified(const std::shared_ptr<IEventData>&) {
  SetGlow(ShouldShowHighlight());
  // The glow follows health even during a cooldown, but the button is left to the cooldown view
  // until that has ended.
  if (_buttonCoolDownView && _buttonCoolDownView->IsCoolingDown) return;
  // Acts just when the button disagrees with the health state, so repeated health events do not
  // restart the fade.
  if (HasMaxHealth() && IsInteractable()) {
    SetButtonEnabled(false);
  } else if (!HasMaxHealth() && !IsInteractable()) {
    SetButtonEnabled(true);
    if (FoodImage) {
      // Refresh may have left the colour at half alpha, so it is restored before the cross-fade
      // runs from 0.5 to 1 over half a second.
      FoodImage->color.a = 1.0f;
      FoodImage->SetCrossFadeAlpha(kFoodFullHealthAlpha);
      FoodImage->CrossFadeAlpha(1.0f, kFoodFadeInSeconds, true);
    }
  }
}

void ConsumableHUDView::OnUseItemCoolDownActive(const std::shared_ptr<IEventData>& data) {
  auto* cooldown = dynamic_cast<UseItemCoolDownActiveEventData*>(data.get());
  if (!cooldown || !_buttonCoolDownView) return;
  // Ignores events that repeat the current state. Past this point the event either starts a
  // cooldown that isn't running or ends one that is.
  if (cooldown->Active == _buttonCoolDownView->IsCoolingDown) return;
  // At full health or when dead, a starting cooldown is not displayed, and a running one ends with
  // the small animation instead of the normal one.
  if (HasMaxHealth() || _characterState == CharacterState::Dead) {
    if (_buttonCoolDownView->IsCoolingDown)
      _buttonCoolDownView->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Small, false);
    return;
  }
  if (cooldown->Active) {
    _buttonCoolDownView->StartCoolDown(cooldown->CooldownTime);
  } else {
    _buttonCoolDownView->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Normal, true);
  }
}

void ConsumableHUDView::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data) {
  auto* state = dynamic_cast<CharacterStateUpdatedEventData*>(data.get());
  if (!state) return;
  // Only idle and dead are tracked; other states leave the stored one as it is. Returning to idle
  // doesn't enable the button: OnHealthModified does so once health is below maximum and no
  // cooldown runs.
  if (state->CharacterState == CharacterState::Idle) {
    _characterState = CharacterState::Idle;
  } else if (state->CharacterState == CharacterState::Dead) {
    SetButtonEnabled(false);
    _characterState = CharacterState::Dead;
  }
}

// ---- gear warning -----------------------------------------------------------------------------------

std::vector<LocalPlayerWidget::Subscription> LocalEquipmentDamagedView::LocalPlayerSubscriptions() {
  return {{EventType::EquipmentInventoryModified, EventAction<IEventData>(this, &LocalEquipmentDamagedView::OnModified)}};
}

// Reports the worst state among the equipped pieces. A broken piece returns at once, while a
// damaged one is just noted, because a later slot may still hold a broken piece. No player or no
// equipment controller counts as fine.
LocalEquipmentDamagedView::EquipmentStatus LocalEquipmentDamagedView::GetEquipmentStatus() const {
  const auto* equipment = LocalControllerOf<EquipmentInventoryController>(LocalPlayer());
  if (!equipment) return EquipmentStatus::Fine;
  bool damaged = false;
  for (const auto& slot : equipment->Data().ToList()) {
    if (slot->Secondary) continue;
    const std::shared_ptr<InventorySlot> stack = equipment->GetLinkedBagItemEquipped(*slot);
    // The linked bag stack's own definition takes precedence, with the slot's as fallback.
    // Durability is read from the stack, so a slot without one is skipped.
    const auto* item = dynamic_cast<const IEquipmentItem*>((stack && stack->Item ? stack->Item : slot->Item).get());
    if (!stack || !item || !item->EquipableItemData().HasDurability) continue;
    if (stack->Durability == 0) return EquipmentStatus::Broken;
    const std::int32_t maximum = item->EquipableItemData().MaxDurability;
    // The casts keep the fraction: 20 of 100 gives 0.2, where integer division would give 0. A
    // negative durability counts as neither broken nor damaged.
    if (stack->Durability > 0 && maximum > 0 &&
        static_cast<float>(stack->Durability) / static_cast<float>(maximum) <=
            PlayerConstants::DamagedItemEffectStartPercentage)
      damaged = true;
  }
  // Wear is reported only if it has an actual effect. A broken piece has already returned above,
  // whatever the effect percentage.
  if (!damaged || IsZeroFraction(equipment->DamagedEquipmentEffectPercentage())) return EquipmentStatus::Fine;
  return EquipmentStatus::Damaged;
}

void LocalEquipmentDamagedView::OnModified(const std::shared_ptr<IEventData>&) { Refresh(); }

void LocalEquipmentDamagedView::Refresh() {
  const EquipmentStatus status = GetEquipmentStatus();
  // The outer object shows for both problems; the two indicators below exclude each other.
  if (_equipmentDamaged) _equipmentDamaged->SetActive(status != EquipmentStatus::Fine);
  if (_damagedIndicator) _damagedIndicator->SetActive(status == EquipmentStatus::Damaged);
  if (_brokenIndicator) _brokenIndicator->SetActive(status == EquipmentStatus::Broken);
}

}  // namespace varnhold
