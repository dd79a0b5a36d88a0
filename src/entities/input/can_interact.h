#pragma once

#include <memory>

#include "core/definitions/server_object.h"
#include "core/services/inetwork_entity.h"

namespace varnhold {

// An interaction rule: which world objects a tap may target while a tutorial step restricts it.
class ICanInteract {
 public:
  virtual ~ICanInteract() = default;
  virtual bool CanInteract(INetworkEntity* target) = 0;
};

// Refuses every target.
class DisallowInteract : public ICanInteract {
 public:
  bool CanInteract(INetworkEntity* target) override;
};

// Allows only the entities of one definition: those whose definition is Target, and chests of Target's
// item.
class ServerObjectCanInteract : public ICanInteract {
 public:
  std::shared_ptr<ServerObject> Target;

  // Anything else is logged ("Interaction target is null") and refused.
  bool CanInteract(INetworkEntity* target) override;
};

}  // namespace varnhold
