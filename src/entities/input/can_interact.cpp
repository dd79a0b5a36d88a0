/*
 * Judges a tapped entity against a tutorial restriction, either by refusing it outright or by
 * comparing it with the one wanted definition.
 */
#include "entities/input/can_interact.h"

#include "entities/chests/chest_entity.h"
#include "entities/network/iserver_object.h"
#include "shared/util/logger.h"

namespace varnhold {

bool DisallowInteract::CanInteract(INetworkEntity*) { return false; }

bool ServerObjectCanInteract::CanInteract(INetworkEntity* target) {
  if (auto* withDefinition = dynamic_cast<IServerObject*>(target)) {
    const std::shared_ptr<varnhold::ServerObject> definition = withDefinition->ServerObject();
    // Once Target is set, an entity with a definition is settled here, match or not.
    if (definition && Target) return definition->Equals(Target.get());
  }
  if (auto* chest = dynamic_cast<ChestEntity*>(target); chest && Target) {
    return chest->ItemId == Target->ServerData().ServerId;
  }
  Logger::Instance().LogError("Interaction target is null");
  return false;
}

}  // namespace varnhold
