#pragma once

#include <cstdint>

namespace varnhold {

// The pools switch a sleeping body off part by part. Some of those parts are components of modules
// above this one (the nameplate, the minimap marker) or of controllers not known here, so a part says
// which role it plays by implementing the matching interface, and the pools find it by role.

enum class BodyPartRole : std::int32_t {
  NpcController = 1,  // the NPC's behaviour
  Nameplate = 2,      // the name and health view above a character
  MinimapMarker = 3,  // the body's minimap marker element
};

class IPooledBodyPart {
 public:
  virtual ~IPooledBodyPart() = default;
  virtual BodyPartRole PooledRole() const = 0;
};

// The dissolve effect on a body: prepared once when the pool makes the body.
class IPooledDissolve {
 public:
  virtual ~IPooledDissolve() = default;
  virtual void SetupInstant() = 0;
};

// The modular body of a player body: the item parts that equipment put on it.
class IPooledPlayerSlots {
 public:
  virtual ~IPooledPlayerSlots() = default;
  virtual void ClearOverrides() = 0;
};

// The controller of a mount model: the mount item it shows.
class IPooledMount {
 public:
  virtual ~IPooledMount() = default;
  virtual void SetMountId(std::int32_t mountId) = 0;
};

// The controller of a companion pet model: the pet item it shows.
class IPooledPet {
 public:
  virtual ~IPooledPet() = default;
  virtual void SetPetId(std::int32_t petId) = 0;
};

}  // namespace varnhold
