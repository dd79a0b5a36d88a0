#pragma once

#include <functional>
#include <optional>

#include "core/definitions/body_mesh_slot_location.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace varnhold {

class Npc;

// The parts of a character body that the action and animation components use and that other components
// of the body provide: the dissolve effect, the visual mount and its rider, the NPC controller and the
// body's mesh slots. Each is found on the body by its interface, so a body template may carry any
// combination of them (GetComponent finds a component by any interface it implements).

// The body's dissolve effect.
class IDissolve {
 public:
  using Callback = std::function<void()>;
  virtual ~IDissolve() = default;
  // Dissolves the renderers out after delayStart seconds, then calls onComplete; color is the emission.
  virtual void DissolveMesh(Callback onComplete, std::optional<engine::Color> color, float delayStart) = 0;
  virtual void ReMaterialize(Callback onComplete, std::optional<engine::Color> color, float delayStart) = 0;
  virtual void Hide() = 0;
  // Hides every renderer at once; a body without an instant form hides through Hide.
  virtual void HideInstant() { Hide(); }
  // Shows every renderer at once, without a fade (a nameplate coming back shows its body with it).
  virtual void Show() = 0;
  virtual bool IsDissolved() const = 0;
  // Back to the dissolved start state (renderers off) for a body that is reused.
  virtual void ResetSetup() = 0;

  // Whether every change of IsDissolved wakes the component given to WakeOnChange: only then may a
  // component that acts on the effect's state sleep while that state asks nothing of it.
  virtual bool NotifiesChanges() const { return false; }
  void WakeOnChange(engine::Component* component) { _wakeOnChange = engine::Ref<engine::Component>(component); }

 protected:
  // For an effect that NotifiesChanges: called whenever IsDissolved changes.
  void NotifyChanged() const {
    if (engine::Component* component = _wakeOnChange.get()) component->Wake();
  }

 private:
  engine::Ref<engine::Component> _wakeOnChange;
};

// The mount a character rides: it carries the rider, so while one is set the rider's own step does not
// place the body.
class IMountController {
 public:
  virtual ~IMountController() = default;
  virtual engine::Transform& MountTransform() = 0;
  // Every frame while the rider moves, and while it stands until StandsStill says that a step without a
  // direction would change nothing.
  virtual void SetMoveVector(engine::Vector3 position, engine::Vector3 direction, float speed) = 0;
  virtual bool StandsStill() const { return false; }
};

enum class RiderState { Dismounted, Mounting, Mounted, Dismounting };

// The rider side of a player body.
class ISimpleRider {
 public:
  virtual ~ISimpleRider() = default;
  virtual varnhold::RiderState RiderState() const = 0;
};

// The controller of an NPC body.
class INpcBody {
 public:
  virtual ~INpcBody() = default;
  // The definition of the NPC the body shows; null while it shows none.
  virtual const Npc* NpcDefinition() const = 0;
};

// The part meshes of a player body by location.
class IPlayerSlots {
 public:
  virtual ~IPlayerSlots() = default;
  virtual void SetBodyMeshSlotEnabled(BodyPartLocation location, bool enabled) = 0;
};

}  // namespace varnhold
