#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/ui/widgets.h"
#include "entities/network/body_entity_link.h"
#include "entities/statics/static_entity.h"
#include "shared/map/tile_position.h"
#include "shared/util/guid.h"

namespace varnhold {

class IEntityQuestMarker;

// The behaviour component of a static object's body: the base of resource nodes, work stations, portals
// and triggers. It knows the entity it shows through the body's link.
class StaticEntityController : public IStaticEntityController {
 public:
  // The name plate, found among the body's children: hidden from creation, shown while the object is
  // targeted or its quest marker shows.
  engine::Ref<engine::Canvas> NameCanvas;
  engine::Ref<engine::Label> Name;

  void Awake() override;
  void OnDestroy() override;

  // The entity the body shows; null while pooled.
  StaticEntity* Entity() const;
  // The server id of the entity shown; empty while pooled.
  Guid ServerGuid() const;
  // The definition of the entity shown; none while pooled.
  std::shared_ptr<varnhold::StaticObject> StaticObject() const override;
  // Refreshes the shown name after the entity's state changed (a depletable resource's stage): the
  // definition's name here; kinds that show more override it.
  virtual void UpdateDisplayName();
  void OnSelectionChange(bool selected) override;
  // The quest marker came or went.
  void OnMarkerStateChange();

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
  // After every link of the body to an entity: the name, and the quest marker's identity.
  virtual void OnEntityLinked();
  bool NameCanvasShown() const;
  void ShowNameCanvas(bool shown);

 private:
  BodyEntityLink _link;
  engine::Ref<IEntityQuestMarker> _entityQuestUiView;
};

}  // namespace varnhold
