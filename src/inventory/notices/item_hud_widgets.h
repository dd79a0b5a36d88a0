#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "shared/characters/character_action.h"
#include "ui/framework/local_player_widget.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace varnhold {

class BagInventoryController;
class ButtonCoolDownView;
class HealthController;
class InventorySlot;
class PersistentHighlightView;

// The HUD's food button: the first healing food in the bag with the count of that item; a tap eats one.
// Inert and half transparent at full health, cooling down after a use, glowing when health runs low.
class ConsumableHUDView : public LocalPlayerWidget {
 public:
  static constexpr float HighlightShowHealthPercentage = 0.75f;

  engine::Button* ConsumeFoodButton = nullptr;
  engine::Image* FoodImage = nullptr;
  engine::SceneObject* Placeholder = nullptr;
  engine::Label* AmountText = nullptr;
  PersistentHighlightView* GlowHighlight = nullptr;

  void Awake() override;
  void ConsumeFood();
  void Refresh() override;
  bool HasMaxHealth() const;
  bool ShouldShowHighlight() const;

  void OnInventoryModified(const std::shared_ptr<IEventData>& data);
  void OnHealthModified(const std::shared_ptr<IEventData>& data);
  void OnUseItemCoolDownActive(const std::shared_ptr<IEventData>& data);
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data);

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;

 private:
  std::vector<std::shared_ptr<InventorySlot>> HealingFood() const;
  void SetGlow(bool show);
  void SetButtonEnabled(bool enabled);
  bool IsInteractable() const;

  ButtonCoolDownView* _buttonCoolDownView = nullptr;
  // The local player's, from its spawn to its destroy (the local-player hook sets and clears them).
  BagInventoryController* _bagInventoryController = nullptr;
  HealthController* _healthController = nullptr;
  std::vector<std::shared_ptr<InventorySlot>> _consumableItems;
  CharacterState _characterState = CharacterState::Idle;
};

// The HUD's warning for worn-out gear: a damaged or a broken indicator for the primary set's pieces.
class LocalEquipmentDamagedView : public LocalPlayerWidget {
 public:
  enum class EquipmentStatus { Fine = 0, Damaged = 1, Broken = 2 };

  engine::SceneObject* _equipmentDamaged = nullptr;
  engine::SceneObject* _damagedIndicator = nullptr;
  engine::SceneObject* _brokenIndicator = nullptr;

  EquipmentStatus GetEquipmentStatus() const;
  void OnModified(const std::shared_ptr<IEventData>& data);

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override;
};

}  // namespace varnhold
