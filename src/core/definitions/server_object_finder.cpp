/*
 * Turns an entity id and its kind into the definition behind it, by picking the singleton table
 * that serves that kind.
 */
#include "core/definitions/server_object_finder.h"

#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"

namespace varnhold {

std::shared_ptr<ServerObject> ServerObjectFinder::Find(std::int32_t entityId, EntityType entityType) {
  switch (entityType) {
    case EntityType::Npc:
      return GetNpcServerObject(entityId);
    // Five kinds share one id table, and the definition found is not checked against the kind
    // asked for.
    case EntityType::AdminTeleportPosition:
    case EntityType::StaticEntity:
    case EntityType::TeleportPosition:
    case EntityType::EntitySpawner:
    case EntityType::Label:
      return GetStaticServerObject(entityId);
    default:
      return nullptr;
  }
}

std::shared_ptr<ServerObject> ServerObjectFinder::GetNpcServerObject(std::int32_t entityId) {
  // Without a manager instance the lookup gives null instead of dereferencing it.
  auto* manager = NpcDefinitionManager::Instance();
  return manager ? std::static_pointer_cast<ServerObject>(manager->GetNpcDefinition(entityId)) : nullptr;
}

std::shared_ptr<ServerObject> ServerObjectFinder::GetStaticServerObject(std::int32_t entityId) {
  auto* manager = StaticObjectDefinitionManager::Instance();
  // An upcast to the common base; the result shares ownership with the manager's entry.
  return manager ? std::static_pointer_cast<ServerObject>(manager->GetStaticObjectDefinition(entityId)) : nullptr;
}

}  // namespace varnhold
