#pragma once

#include <memory>

#include "entities/network/body_entity_link.h"
#include "entities/statics/static_entity.h"

namespace varnhold {

// The behaviour component of a static object's body: the base of resource nodes, work stations, portals
// and triggers. It knows the entity it shows through the body's link.
class StaticEntityController : public IStaticEntityController {
 public:
  void Awake() override;
  void OnDestroy() override;

  // The entity the body shows; null while pooled.
  StaticEntity* Entity() const;
  // The definition of the entity shown; none while pooled.
  std::shared_ptr<varnhold::StaticObject> StaticObject() const override;
  // Refreshes the shown name after the entity's state changed (a depletable resource's stage); the
  // kinds that show a name override it.
  virtual void UpdateDisplayName() {}

 protected:
  // After every link of the body to an entity.
  virtual void OnEntityLinked() {}

 private:
  BodyEntityLink _link;
};

}  // namespace varnhold
