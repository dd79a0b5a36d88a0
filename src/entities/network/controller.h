#pragma once

#include <optional>
#include <string>

namespace varnhold {

class NetworkEntity;

// One piece of an entity's logic (stats, health, inventories and so on): a plain object that the spawn
// code builds with its initial data and hands to the entity. Every controller of an entity is added before
// any is activated, so Activate may look up its siblings. Activate takes the entity's packet observer and
// subscribes the server messages it handles and its events; Deactivate undoes that. A controller that can
// serve an entity without server id (an inspected player) skips its subscriptions when the entity has no
// packet observer.
//
// Inside a subclass the accessor hides the class name: spell the type varnhold::NetworkEntity there.
class Controller {
 public:
  virtual ~Controller() = default;

  // The owning entity, set when the entity takes the controller; null before.
  varnhold::NetworkEntity* NetworkEntity() const { return _networkEntity; }

  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  // Runs while the body is still linked, so the controller can undo what it did to the body.
  virtual void OnPrepareDestroy() { IsDestroying = true; }

  bool IsDestroying = false;

 private:
  friend class varnhold::NetworkEntity;
  // The owner: it outlives its controllers.
  varnhold::NetworkEntity* _networkEntity = nullptr;
};

// A controller whose set-up finishes later than its activation (the equipment, applied to the body in a
// routine); the entity counts as initialized only once every such controller has finished.
class IControllerInitializeAsync {
 public:
  virtual ~IControllerInitializeAsync() = default;
  virtual bool FinishedInitialize() const = 0;
};

// The controller that keeps an entity's display name; the entity's Name reads it.
class INamedController {
 public:
  virtual ~INamedController() = default;
  // None when the character has no name yet.
  virtual std::optional<std::string> Name() const = 0;
};

}  // namespace varnhold
