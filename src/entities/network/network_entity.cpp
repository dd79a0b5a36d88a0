#include "entities/network/network_entity.h"

#include <exception>

#include "core/services/network_entity_component.h"
#include "core/threading/routine_utils.h"
#include "net/client_packet_observer.h"
#include "shared/util/logger.h"

namespace varnhold {

NetworkEntity::NetworkEntity(const Guid& serverGuid, std::type_index entityClass)
    : INetworkEntity(serverGuid) {
  RegisterObservers<ClientPacketInstanceObserver>(entityClass);
}

NetworkEntity::~NetworkEntity() {
  if (IsDestroyed()) return;
  try {
    Destroy();
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
  }
}

Controller* NetworkEntity::Find(std::type_index key) const {
  for (const auto& [k, controller] : _controllers) {
    if (k == key) return controller.get();
  }
  return nullptr;
}

void NetworkEntity::ActivateControllers() {
  // A snapshot: an activation may add a controller of its own.
  const ControllerTable controllers = _controllers;
  for (const auto& entry : controllers) entry.second->Activate();
}

void NetworkEntity::Activate() {
  StartEventObserver();
  _initialized = true;
}

void NetworkEntity::PrepareDestroy() {
  const ControllerTable controllers = _controllers;
  for (const auto& entry : controllers) {
    try {
      entry.second->OnPrepareDestroy();
    } catch (...) {
      Logger::Instance().LogError(std::current_exception());
    }
  }
}

void NetworkEntity::Destroy() {
  _initialized = false;
  MarkDestroyed();
  *_destroyedFlag = true;

  // Over a snapshot, with the table still in place: a controller may look up its siblings to undo
  // its subscriptions.
  const ControllerTable controllers = _controllers;
  for (const auto& entry : controllers) {
    try {
      entry.second->Deactivate();
    } catch (...) {
      Logger::Instance().LogError(std::current_exception());
    }
  }
  _controllers.clear();

  if (engine::SceneObject* body = _body.get()) {
    // The body outlives this object until the end of the frame; it must not point back at it meanwhile.
    if (NetworkEntityComponent* component = BodyComponent()) component->ClearNetworkEntity();
    _body = nullptr;
    try {
      engine::Destroy(body);
    } catch (...) {
      Logger::Instance().LogError(std::current_exception());
    }
  }

  UnregisterObservers();
}

NetworkEntityComponent* NetworkEntity::BodyComponent() const {
  engine::SceneObject* body = _body.get();
  return body ? body->GetComponent<NetworkEntityComponent>() : nullptr;
}

void NetworkEntity::SetBody(engine::SceneObject* body) {
  if (!body) {
    if (NetworkEntityComponent* component = BodyComponent()) {
      if (component->NetworkEntity() == this) component->ClearNetworkEntity();
    }
    _body = nullptr;
    return;
  }
  _body = body;
  if (NetworkEntityComponent* component = BodyComponent()) component->SetNetworkEntity(this);
}

engine::Transform* NetworkEntity::ActiveTransform() const {
  engine::SceneObject* body = _body.get();
  return body ? &body->transform() : nullptr;
}

bool NetworkEntity::Initialized() const {
  if (!_initialized) return false;
  for (const auto& entry : _controllers) {
    const auto* async = dynamic_cast<const IControllerInitializeAsync*>(entry.second.get());
    if (async && !async->FinishedInitialize()) return false;
  }
  return true;
}

std::string NetworkEntity::Name() const {
  for (const auto& entry : _controllers) {
    if (const auto* named = dynamic_cast<const INamedController*>(entry.second.get())) {
      return named->Name().value_or(std::string());
    }
  }
  return {};
}

engine::RoutineHandle NetworkEntity::StartRoutine(engine::Routine routine) {
  NetworkEntityComponent* component = BodyComponent();
  if (!component) return {};
  std::shared_ptr<bool> destroyed = _destroyedFlag;
  return component->StartRoutine(RoutineUtils::RunThrowingIterator(
      std::move(routine), RoutineUtils::Done(RoutineUtils::OnRoutineComplete),
      [destroyed] { return *destroyed; }));
}

}  // namespace varnhold
