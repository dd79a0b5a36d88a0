/*
 * Shared test doubles for entities and controllers, with a fixture that sets up the buses they
 * need. The controllers write to a log owned by the test, so the order of calls across several of
 * them can be compared as one list.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/network/network_entity.h"
#include "net/client_packet_observer.h"

namespace varnhold {

// A concrete entity of no particular kind.
class TestEntity : public NetworkEntity {
 public:
  explicit TestEntity(const Guid& id = Guid::NewGuid()) : NetworkEntity(id, typeid(TestEntity)) {}
  bool Visible() const override { return Body() != nullptr; }
};

// Passes a different typeid from TestEntity and stays invisible even with a body.
class OtherTestEntity : public NetworkEntity {
 public:
  explicit OtherTestEntity(const Guid& id) : NetworkEntity(id, typeid(OtherTestEntity)) {}
  bool Visible() const override { return false; }
};

// Writes "activate:", "deactivate:" and "prepare:" with its name to a shared log; may fail on Deactivate.
class RecordingController : public Controller {
 public:
  RecordingController(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  void Activate() override { log->push_back("activate:" + name); }
  void Deactivate() override {
    // Logged before the throw, so a failed call still shows in the order.
    log->push_back("deactivate:" + name);
    if (failDeactivate) throw std::runtime_error("deactivate failed: " + name);
  }
  void OnPrepareDestroy() override {
    Controller::OnPrepareDestroy();
    log->push_back("prepare:" + name);
  }
  std::string name;
  // Not owned; the test's vector must outlive the controller.
  std::vector<std::string>* log;
  bool failDeactivate = false;
};

// Adds no behaviour, only a distinct type below RecordingController.
class DerivedRecordingController : public RecordingController {
 public:
  using RecordingController::RecordingController;
};

// Reports itself as unfinished until the test sets the flag, so a test decides when initialization
// ends.
class AsyncController : public Controller, public IControllerInitializeAsync {
 public:
  void Activate() override {}
  void Deactivate() override {}
  bool FinishedInitialize() const override { return finished; }
  bool finished = false;
};

// The buses an entity registers with, on a fresh engine.
class EntityFixture : public ::testing::Test {
 protected:
  EntityFixture() {
    // The observer is reached through a static Instance, so it is set up again for each test.
    PacketObserver::Instance().Initialize<ClientPacketObserver>();
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    bus = &common.AddComponent<EntityEventSystem>();
  }

  // An active body carrying the link component.
  engine::SceneObject& MakeBody(const std::string& name = "Body") {
    auto& body = e.CreateObject(name);
    body.AddComponent<NetworkEntityComponent>();
    return body;
  }

  engine::Engine e;
  // Points into an object that the engine above created, so it is valid only as long as that
  // engine.
  EntityEventSystem* bus = nullptr;
};

}  // namespace varnhold
