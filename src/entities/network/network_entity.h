#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/services/inetwork_entity.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/network/controller.h"
#include "shared/map/tile_position.h"

namespace varnhold {

class NetworkEntityComponent;

// A client-side object that stands for one object the server put into view. It holds what the server
// reported, at most one controller per key type, its own packet and event observers (only with a non-empty
// server id) and, once spawned, a link to its pooled body.
//
// Lifecycle, kept by every spawn manager: construct (observers registered; events queue), link the body,
// AddController for each controller, ActivateControllers, Activate (queued events delivered). Teardown:
// PrepareDestroy, unlink the body when it is to survive, Destroy, body back to its pool.
class NetworkEntity : public INetworkEntity {
 public:
  using ControllerTable = std::vector<std::pair<std::type_index, std::shared_ptr<Controller>>>;

  // An entity dropped without teardown is destroyed here.
  ~NetworkEntity() override;

  // Stores the controller under the key T (the type the caller names, not its runtime class) and links
  // it; when T is already taken, the held controller is returned and the given one is left unlinked.
  template <class T>
  T* AddController(std::shared_ptr<T> controller) {
    static_assert(std::is_base_of_v<Controller, T>, "controllers derive from Controller");
    const std::type_index key(typeid(T));
    if (Controller* held = Find(key)) return CastController<T>(held);
    T* added = controller.get();
    if (!added) return nullptr;
    static_cast<Controller*>(added)->_networkEntity = this;
    _controllers.emplace_back(key, std::move(controller));
    return added;
  }

  // Exactly the key T, never a base class or interface of what is stored; null when absent.
  template <class T>
  T* GetController() const {
    Controller* held = Find(std::type_index(typeid(T)));
    return held ? CastController<T>(held) : nullptr;
  }

  const ControllerTable& Controllers() const { return _controllers; }
  // The first controller, in table order, that implements the interface I, whatever its key; null when
  // none does. For the controllers another module reaches through a small interface.
  template <class I>
  I* FindController() const {
    for (const auto& entry : _controllers) {
      if (auto* found = dynamic_cast<I*>(entry.second.get())) return found;
    }
    return nullptr;
  }

  // Activates every controller in table order.
  void ActivateControllers();
  // Delivers the events queued since construction, then the entity counts as activated.
  virtual void Activate();

  // Every controller's OnPrepareDestroy, in table order.
  void PrepareDestroy() override;
  // Deactivates and drops every controller, destroys a still-linked body and unregisters both observers.
  // A controller whose Deactivate fails is logged and the teardown goes on, so that a dead entity never
  // keeps receiving messages. Running it again only sets the flags again.
  void Destroy() override;

  engine::SceneObject* Body() const override { return _body.get(); }
  // Unlinking (null) clears the old body's link without an event; linking gives the new body's
  // NetworkEntityComponent this entity, which raises its OnNetworkEntitySet. A body replaced by another
  // directly keeps its link: unlink first.
  void SetBody(engine::SceneObject* body);
  // The linked body's transform; null without a body.
  engine::Transform* ActiveTransform() const override;
  // Activated, not destroyed since, and every controller with a later set-up has finished it.
  bool Initialized() const override;

  virtual bool Visible() const = 0;
  virtual TilePosition Position() const { return _position; }
  virtual void SetPosition(const TilePosition& position) { _position = position; }
  virtual std::int32_t MapId() const { return _mapId; }
  virtual void SetMapId(std::int32_t mapId) { _mapId = mapId; }
  virtual std::int32_t MapConfigId() const { return _mapConfigId; }
  virtual void SetMapConfigId(std::int32_t mapConfigId) { _mapConfigId = mapConfigId; }

  // The name held by the entity's name controller; empty without one or without a name.
  std::string Name() const;

  // Runs the routine on the body's NetworkEntityComponent, ending it at its next step once the entity is
  // destroyed and logging a failure instead of letting it escape. An empty handle (nothing runs) without a
  // body or without that component.
  engine::RoutineHandle StartRoutine(engine::Routine routine);

 protected:
  // Registers both observers when the id is not empty; the entity is keyed on the event bus by
  // entityClass, which each kind passes as its own class.
  explicit NetworkEntity(const Guid& serverGuid, std::type_index entityClass = typeid(NetworkEntity));

  // Stored as they are, bypassing the overridable writes.
  TilePosition _position;
  std::int32_t _mapId = 0;
  std::int32_t _mapConfigId = 0;

 private:
  Controller* Find(std::type_index key) const;
  template <class T>
  static T* CastController(Controller* held) {
    T* typed = dynamic_cast<T*>(held);
    if (!typed) throw std::bad_cast();
    return typed;
  }
  NetworkEntityComponent* BodyComponent() const;

  bool _initialized = false;
  ControllerTable _controllers;
  engine::Ref<engine::SceneObject> _body;
  // Read by the routines this entity started, which may outlive the entity object.
  std::shared_ptr<bool> _destroyedFlag = std::make_shared<bool>(false);
};

}  // namespace varnhold
