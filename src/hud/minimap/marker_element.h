#pragma once

#include <memory>

#include "engine/ui/markers/marker_framework.h"
#include "shared/map/map_entity_asset.h"
#include "shared/util/guid.h"

namespace varnhold {

class MarkerSystem;

// One marker of a marker system, standing for a map entity.
class MarkerElement : public engine::MarkerFrameworkElement {
 public:
  std::shared_ptr<MapEntityDefinition> MapEntity;
  // Empty unless set; the system then keys the marker by its map entity's instance id.
  Guid InstanceId;

  // The key the system looks the marker up by.
  Guid Key() const;
  // Leaves the system (list and lookup), destroys the created icon and forgets where it was placed.
  void DestroyElement();
  void OnDestroy() override;

 private:
  friend class MarkerSystem;
  MarkerSystem* _owner = nullptr;
};

}  // namespace varnhold
