#pragma once

#include <cstdint>
#include <vector>

#include "core/services/entity_handle.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/npcs/npc_data.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

class CharacterNameView;
class TierView;
class UiProgressBar;

// The element icons of an enemy: each shows exactly when the list names its element (None has none).
class ElementalTypesView : public engine::Component {
 public:
  engine::SceneObject* PhysicalType = nullptr;
  engine::SceneObject* PoisonType = nullptr;
  engine::SceneObject* HeatType = nullptr;
  engine::SceneObject* ColdType = nullptr;
  engine::SceneObject* EldrithType = nullptr;
  engine::SceneObject* ArcaneType = nullptr;

  void Set(const std::vector<ElementType>& elementTypes);
};

// The HUD's target frame: the character the local player has selected or fights, with its name, level,
// health and, for an enemy, its tier and elements. Only characters with health and stats show; the
// target is followed by handle, so one that despawns leaves the frame at the next look.
class LocalTargetView : public LocalPlayerWidget {
 public:
  varnhold::CharacterNameView* CharacterNameView = nullptr;
  UiProgressBar* HealthBar = nullptr;
  varnhold::TierView* TierView = nullptr;
  engine::SceneObject* FrameRoot = nullptr;
  ElementalTypesView* ElementTypesView = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnTargetAcquired(INetworkEntity* networkEntity);
  void OnTargetLost();
  void OnTargetHealthModified(const std::shared_ptr<IEventData>& eventData);
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& eventData);
  void OnTeleported(const std::shared_ptr<IEventData>& eventData);
  void OnShowTargetBarUpdated(bool enable);

  // The target still shown, or null.
  INetworkEntity* Target() const { return _target.Get(); }
  std::int32_t MaxHealth() const { return _maxHealth; }
  bool Shown() const { return FrameRoot && FrameRoot->activeSelf(); }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;

 private:
  void HookManagers();
  void SetShown(bool shown);

  EntityHandle _target;
  std::int32_t _maxHealth = 0;
  engine::Canvas* _canvas = nullptr;
  bool _inputHooked = false, _settingsHooked = false;
};

}  // namespace varnhold
