#pragma once

#include <memory>

#include "engine/physics/collider.h"
#include "entities/statics/static_entity_controller.h"

namespace varnhold {

class TriggerStaticObject;

// A zone the local player walks into: reports itself to the server once, the first time a collider on the
// body's own layer comes inside its sphere while the trigger is active. The sphere's radius is the
// definition's interaction distance (world units).
class TriggerEntityController : public StaticEntityController {
 public:
  static constexpr const char* EnteredLog = "Entered trigger zone: ";

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

  // Normal triggers always; quest triggers while the quest waits for this one.
  bool IsTriggerActive() const;
  bool Triggered() const { return _triggered; }

 protected:
  void OnEntityLinked() override;

 private:
  // The sphere and the definition of the entity now linked; a new link starts untriggered.
  void Bind();
  bool Usable() const;
  bool SameLayer(const engine::Collider& other) const;
  // The local player's body position lies within the sphere.
  bool LocalPlayerInside() const;
  void Fire();

  std::shared_ptr<TriggerStaticObject> _triggerStaticObject;
  engine::Ref<engine::SphereCollider> _sphereCollider;
  bool _triggered = false;
  // A body that cannot work as a trigger says so once per link.
  bool _faultLogged = false;
  // The entity the body was last bound for.
  Guid _boundGuid;
};

}  // namespace varnhold
