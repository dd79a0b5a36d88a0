/*
 * Builds the client's entity objects from the two kinds of spawn message. For the plain message
 * the object's definition decides the class, but the definition itself is not stored in the entity
 * here; the manager fills it in once a body has been loaded.
 */
#include "entities/statics/static_entity_factory.h"

#include <optional>

#include "core/definitions/static_object_definition_manager.h"

namespace varnhold {

std::shared_ptr<StaticEntity> StaticEntityFactory::Create(const ServerSpawnStaticEntityPacket& message) {
  StaticObjectDefinitionManager* definitions = StaticObjectDefinitionManager::Instance();
  std::shared_ptr<StaticObject> definition =
      definitions ? definitions->GetStaticObjectDefinition(message.StaticObjectId) : nullptr;
  // Without the flag the message's exact position is ignored, and the entity is later placed by
  // its tile.
  const std::optional<TilePositionF> accurate =
      message.UseAccuratePosition ? std::optional<TilePositionF>(message.AccuratePosition) : std::nullopt;
  const Guid& id = message.ServerInstanceId;
  // An unknown object id gives a null definition; both casts then fail and the result is a plain
  // StaticEntity.
  if (std::dynamic_pointer_cast<WorkStaticObject>(definition)) {
    return std::make_shared<WorkStaticEntity>(id, message.Position, message.MapId, message.StaticObjectId,
                                              message.EntityInstanceId, message.AccurateRotationY, accurate);
  }
  if (std::dynamic_pointer_cast<ExhaustibleStaticObject>(definition)) {
    return std::make_shared<ExhaustibleStaticEntity>(id, message.Position, message.MapId,
                                                     message.StaticObjectId, message.EntityInstanceId,
                                                     message.AccurateRotationY, accurate);
  }
  return std::make_shared<StaticEntity>(id, message.Position, message.MapId, message.StaticObjectId,
                                        message.EntityInstanceId, message.AccurateRotationY, accurate);
}

std::shared_ptr<DepletableStaticEntity> StaticEntityFactory::Create(
    const ServerSpawnDepletableStaticEntityPacket& message) {
  auto entity = std::make_shared<DepletableStaticEntity>(
      message.ServerInstanceId, message.Position, message.MapId, message.StaticObjectId,
      message.EntityInstanceId, message.AccurateRotationY, message.AccuratePosition);
  // Set before the entity is handed out, so it already carries its stage while it waits for a
  // body.
  entity->ResourceStage = message.ResourceStage;
  return entity;
}

}  // namespace varnhold
