#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/definitions/server_object.h"
#include "engine/scene_object.h"
#include "shared/map/map_entity_asset.h"

namespace varnhold {

// A placed map entity as the map scenes hold it; its values are set when the scene is authored.
class MapEntity : public engine::Component {
 public:
  varnhold::EntityType EntityType{};
  // The definition asset the entity stands for; none for kinds without one (spawn points, labels).
  std::shared_ptr<varnhold::ServerObject> ServerObject;
  std::string InstanceId;  // a Guid as text
  std::string LinkedMapEntity;  // a Guid as text; empty when not linked
  std::int32_t LinkedMapSetId = 0;
};

enum class MapEntitySetType : std::int32_t {
  Common = 0,
  Global = 1,
  Instanced = 2,
};

// A group of map entities of one kind of map configuration.
class MapEntitySet : public engine::Component {
 public:
  varnhold::MapEntitySetType MapEntitySetType = varnhold::MapEntitySetType::Common;
  std::string MapEntitySetGuid;

  // A new random Guid in its 36-character hyphenated lower-case form.
  void RegenerateGuid();
};

}  // namespace varnhold
