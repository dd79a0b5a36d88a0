#pragma once

namespace varnhold {

class PlayerEntity;

// What the riding and the companion pet ask of controllers that live in modules above the entities.

// The player's worn weapons, hidden while the player rides.
class IWeaponVisibility {
 public:
  virtual ~IWeaponVisibility() = default;
  virtual void SetWeaponVisibility(bool visible) = 0;
};

// The controller of a companion pet body: the player it floats beside, none to let it go.
class IPlayerPet {
 public:
  virtual ~IPlayerPet() = default;
  virtual void SetFollowTarget(PlayerEntity* player) = 0;
};

}  // namespace varnhold
