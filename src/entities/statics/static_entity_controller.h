#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "entities/network/body_entity_link.h"
#include "entities/statics/static_entity.h"
#include "shared/map/tile_position.h"
#include "shared/util/guid.h"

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

  using OnInteractable = std::function<void(const Guid&)>;
  // The local player acts on the object at once when within the distance (half tiles) and in clear sight,
  // else walks to 2 half tiles inside it and acts on arrival, also when the object has gone meanwhile.
  static void RunInteractionTask(const Guid& serverGuid, std::int32_t interactionDistance,
                                 OnInteractable onInteractable);
  static void OnTargetReached(const Guid& serverGuid, std::int32_t interactionDistance,
                              OnInteractable onInteractable);
  static bool IsValidForTarget(TilePosition target, std::int32_t interactionDistance, bool testLineOfSight);
  // The spawned static entity with a controller on its body, or none.
  static StaticEntity* GetStaticEntity(const Guid& serverGuid);

 protected:
  // After every link of the body to an entity.
  virtual void OnEntityLinked() {}

 private:
  BodyEntityLink _link;
};

}  // namespace varnhold
