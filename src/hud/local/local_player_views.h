#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/ui/widgets.h"
#include "ui/framework/button_cool_down_view.h"
#include "ui/framework/local_player_widget.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {

class CharacterData;
class IEquipmentInventoryController;
class IPlayerPartyController;
class PlayerMountController;

// The portrait sprite of a character: its class's avatar definitions at its avatar id; none while the
// character data is not loaded.
std::shared_ptr<engine::Sprite> AvatarSpriteOf(const CharacterData& data);
// The same for a class type and avatar index as chat lines, guild and party entries carry them; an index
// out of range gives the class's first avatar.
std::shared_ptr<engine::Sprite> AvatarSpriteOf(std::uint8_t classType, std::int32_t avatar);

// The local player's portrait with the party-leader mark; its button opens the player's profile.
class LocalAvatarView : public LocalPlayerWidget {
 public:
  engine::Image* AvatarImage = nullptr;
  engine::SceneObject* NewRequestsIcon = nullptr;
  engine::SceneObject* _partyLeader = nullptr;

  void OpenPlayerProfile();

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;

 private:
  void OnAvatarModified(const std::shared_ptr<IEventData>&) { SetAvatar(); }
  void OnPartyChanged(const std::shared_ptr<IEventData>&) { UpdatePartyLeader(); }
  void SetAvatar();
  void UpdatePartyLeader();

  // The local player's, from its spawn to its destroy (the local-player hook sets and clears them).
  INetworkEntity* _player = nullptr;
  IPlayerPartyController* _party = nullptr;
};

// The portrait alone, set each time it is shown.
class SimpleLocalAvatarView : public engine::Component {
 public:
  engine::Image* AvatarImage = nullptr;
  void OnEnable() override;
};

// The local player's health bar, of the maximum its health controller answers.
class LocalHealthView : public LocalPlayerWidget {
 public:
  void Start() override;
  UiProgressBar* Bar() const { return _bar; }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;

 private:
  void OnHealthModified(const std::shared_ptr<IEventData>& data);
  void OnStatsModified(const std::shared_ptr<IEventData>& data);
  void Show(std::int32_t health);

  UiProgressBar* _bar = nullptr;
  // The local player's, from its spawn to its destroy (the local-player hook sets and clears it).
  INetworkEntity* _player = nullptr;
};

// The local player's mount button: the equipped mount's icon, a cooldown after each toggle, and
// disabled while mounting is not allowed.
class ToggleMountHUDView : public LocalPlayerWidget {
 public:
  engine::SceneObject* ButtonContainer = nullptr;
  engine::Image* Image = nullptr;
  engine::SceneObject* Placeholder = nullptr;

  void Start() override;
  void Update() override;
  void ToggleMount();
  void StartCustomCooldown(float seconds);
  ButtonCoolDownView* CoolDown() const { return _coolDown; }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;
  void Refresh() override;

 private:
  void OnCoolDownStart(const std::shared_ptr<IEventData>& data);
  void OnCoolDownComplete(const std::shared_ptr<IEventData>&);
  void OnEquipmentModified(const std::shared_ptr<IEventData>&) { Refresh(); }
  void StartMountCooldown();

  ButtonCoolDownView* _coolDown = nullptr;
  // The local player's, from its spawn to its destroy (the local-player hook sets and clears them).
  IEquipmentInventoryController* _equipment = nullptr;
  PlayerMountController* _mount = nullptr;
  bool _enabledState = false;
};

// The banner shown when the local player enters a zone that announces itself.
class ZoneEnteredView : public LocalPlayerWidget {
 public:
  static constexpr const char* ZoneEnteredState = "Zone Entered";

  engine::Label* ZoneName = nullptr;
  engine::Label* ZoneLevel = nullptr;

  void Start() override;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;

 private:
  void OnZoneEntered(const std::shared_ptr<IEventData>& data);

  engine::Animator* _animator = nullptr;
};

}  // namespace varnhold
