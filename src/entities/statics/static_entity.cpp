/*
 * Builds the entities for static objects on a map and answers what is needed to work them. Each
 * public constructor passes its own class to the shared StaticEntity constructor, which hands it
 * to NetworkEntity and fills the common fields. The requirement queries read the definition
 * through ControllerDefinition and give an empty answer when there is none of the expected kind,
 * so they depend on more than the constructor arguments. Depletable objects also depend on their
 * current ResourceStage.
 */
#include "entities/statics/static_entity.h"

#include <utility>

namespace varnhold {

// The class is passed explicitly because typeid(*this) inside a base constructor would name the
// base, not the class being built.
StaticEntity::StaticEntity(const Guid& serverGuid, TilePosition position, std::int32_t mapId,
                           std::int32_t staticObjectId, const Guid& entityInstanceId, float accurateRotationY,
                           std::optional<TilePositionF> accuratePosition)
    : StaticEntity(typeid(StaticEntity), serverGuid, position, mapId, staticObjectId, entityInstanceId,
                   accurateRotationY, accuratePosition) {}

// Derived classes have to come through this overload with their own typeid; through the other one
// they would be recorded as plain StaticEntity. The tile position and the optional accurate
// position are stored side by side, and neither is derived from or checked against the other.
StaticEntity::StaticEntity(std::type_index entityClass, const Guid& serverGuid, TilePosition position,
                           std::int32_t mapId, std::int32_t staticObjectId, const Guid& entityInstanceId,
                           float accurateRotationY, std::optional<TilePositionF> accuratePosition)
    : NetworkEntity(serverGuid, entityClass),
      StaticObjectId(staticObjectId),
      AccuratePosition(accuratePosition),
      AccurateRotationY(accurateRotationY),
      EntityInstanceId(entityInstanceId) {
  _position = position;
  _mapId = mapId;
}

bool StaticEntity::Visible() const {
  // The controller test has to come first: an entity without a controller counts as not visible,
  // and the object is not touched.
  return StaticEntityController && StaticEntityController->object().activeInHierarchy();
}

WorkStaticEntity::WorkStaticEntity(const Guid& serverGuid, TilePosition position, std::int32_t mapId,
                                   std::int32_t staticObjectId, const Guid& entityInstanceId,
                                   float accurateRotationY, std::optional<TilePositionF> accuratePosition)
    : StaticEntity(typeid(WorkStaticEntity), serverGuid, position, mapId, staticObjectId, entityInstanceId,
                   accurateRotationY, accuratePosition) {}

const ItemWorkDefinition* WorkStaticEntity::MinimumItem() const {
  // The template argument has to match the data member read below. Null here means that no
  // WorkStaticObject definition is at hand, which the caller sees as no minimum item.
  const auto* definition = ControllerDefinition<WorkStaticObject>();
  return definition ? definition->WorkStaticObjectData.MinimumItem() : nullptr;
}

std::optional<StatValue> WorkStaticEntity::MinimumRequirement() const {
  const auto* definition = ControllerDefinition<WorkStaticObject>();
  // An empty result may mean a missing definition as well as a definition without a requirement,
  // so it is no proof that the object can be worked freely.
  return definition ? definition->WorkStaticObjectData.MinimumRequirement() : std::nullopt;
}

ExhaustibleStaticEntity::ExhaustibleStaticEntity(const Guid& serverGuid, TilePosition position,
                                                 std::int32_t mapId, std::int32_t staticObjectId,
                                                 const Guid& entityInstanceId, float accurateRotationY,
                                                 std::optional<TilePositionF> accuratePosition)
    : StaticEntity(typeid(ExhaustibleStaticEntity), serverGuid, position, mapId, staticObjectId,
                   entityInstanceId, accurateRotationY, accuratePosition) {}

// The same lookup as for work objects, but against the exhaustible definition; no stage is passed,
// so the entity's own state does not affect the answer.
const ItemWorkDefinition* ExhaustibleStaticEntity::MinimumItem() const {
  const auto* definition = ControllerDefinition<ExhaustibleStaticObject>();
  return definition ? definition->ExhaustibleStaticObjectData.MinimumItem() : nullptr;
}

std::optional<StatValue> ExhaustibleStaticEntity::MinimumRequirement() const {
  const auto* definition = ControllerDefinition<ExhaustibleStaticObject>();
  return definition ? definition->ExhaustibleStaticObjectData.MinimumRequirement() : std::nullopt;
}

// No ResourceStage is among the arguments, so the stage that the two queries below use is not
// chosen by the caller of this constructor.
DepletableStaticEntity::DepletableStaticEntity(const Guid& serverGuid, TilePosition position,
                                               std::int32_t mapId, std::int32_t staticObjectId,
                                               const Guid& entityInstanceId, float accurateRotationY,
                                               std::optional<TilePositionF> accuratePosition)
    : StaticEntity(typeid(DepletableStaticEntity), serverGuid, position, mapId, staticObjectId,
                   entityInstanceId, accurateRotationY, accuratePosition) {}

const ItemWorkDefinition* DepletableStaticEntity::MinimumItem() const {
  const auto* definition = ControllerDefinition<DepletableStaticObject>();
  // The stage is read anew on each call: once ResourceStage changes, the next call asks for the
  // item of the new stage, so a result kept from before may no longer fit.
  return definition ? definition->DepletableStaticObjectData.MinimumItem(ResourceStage) : nullptr;
}

std::optional<StatValue> DepletableStaticEntity::MinimumRequirement() const {
  const auto* definition = ControllerDefinition<DepletableStaticObject>();
  // Uses the same stage as MinimumItem, so the two answers belong together only if ResourceStage
  // has not changed between the calls.
  return definition ? definition->DepletableStaticObjectData.MinimumRequirement(ResourceStage) : std::nullopt;
}

}  // namespace varnhold
