#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <typeindex>

#include "core/definitions/static_object.h"
#include "engine/scene_object.h"
#include "entities/network/iserver_object.h"
#include "entities/network/istatic_entity_controller.h"
#include "entities/network/network_entity.h"
#include "shared/map/tile_position.h"
#include "shared/static_objects/static_object_data.h"
#include "shared/stats/stats.h"

namespace varnhold {

// A static entity that can be worked: the least item and the stat or skill requirement, read from the
// definition held by the body's controller. None without a body or with a definition of another kind.
class IWorkableStaticEntity {
 public:
  virtual ~IWorkableStaticEntity() = default;
  virtual const ItemWorkDefinition* MinimumItem() const = 0;
  virtual std::optional<StatValue> MinimumRequirement() const = 0;
};

// A world object the server placed: a resource, a work station, a portal, a trigger.
class StaticEntity : public NetworkEntity, public IServerObject {
 public:
  // The tile and map are stored as they are; the map configuration stays 0.
  StaticEntity(const Guid& serverGuid, TilePosition position, std::int32_t mapId, std::int32_t staticObjectId,
               const Guid& entityInstanceId, float accurateRotationY,
               std::optional<TilePositionF> accuratePosition);

  std::int32_t StaticObjectId = 0;
  // The body's controller, set when a body is linked and cleared when it is released.
  IStaticEntityController* StaticEntityController = nullptr;
  std::optional<TilePositionF> AccuratePosition;
  // Degrees.
  float AccurateRotationY = 0.0f;
  Guid EntityInstanceId;
  std::shared_ptr<StaticObject> StaticObjectData;

  std::shared_ptr<varnhold::ServerObject> ServerObject() const override { return StaticObjectData; }
  bool Visible() const override;

 protected:
  StaticEntity(std::type_index entityClass, const Guid& serverGuid, TilePosition position, std::int32_t mapId,
               std::int32_t staticObjectId, const Guid& entityInstanceId, float accurateRotationY,
               std::optional<TilePositionF> accuratePosition);

  // The controller's definition as a T, null without a controller or for another kind.
  template <class T>
  const T* ControllerDefinition() const {
    if (!StaticEntityController) return nullptr;
    return dynamic_cast<const T*>(StaticEntityController->StaticObject().get());
  }
};

class WorkStaticEntity : public StaticEntity, public IWorkableStaticEntity {
 public:
  WorkStaticEntity(const Guid& serverGuid, TilePosition position, std::int32_t mapId,
                   std::int32_t staticObjectId, const Guid& entityInstanceId, float accurateRotationY,
                   std::optional<TilePositionF> accuratePosition);
  const ItemWorkDefinition* MinimumItem() const override;
  std::optional<StatValue> MinimumRequirement() const override;
};

class ExhaustibleStaticEntity : public StaticEntity, public IWorkableStaticEntity {
 public:
  ExhaustibleStaticEntity(const Guid& serverGuid, TilePosition position, std::int32_t mapId,
                          std::int32_t staticObjectId, const Guid& entityInstanceId, float accurateRotationY,
                          std::optional<TilePositionF> accuratePosition);
  const ItemWorkDefinition* MinimumItem() const override;
  std::optional<StatValue> MinimumRequirement() const override;
};

// A resource that runs down in stages; the stage comes from its spawn message right after construction
// and later from its update message.
class DepletableStaticEntity : public StaticEntity, public IWorkableStaticEntity {
 public:
  DepletableStaticEntity(const Guid& serverGuid, TilePosition position, std::int32_t mapId,
                         std::int32_t staticObjectId, const Guid& entityInstanceId, float accurateRotationY,
                         std::optional<TilePositionF> accuratePosition);

  varnhold::ResourceStage ResourceStage = varnhold::ResourceStage::Unknown;

  // For the current stage.
  const ItemWorkDefinition* MinimumItem() const override;
  std::optional<StatValue> MinimumRequirement() const override;
};

}  // namespace varnhold
