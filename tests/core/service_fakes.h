/*
 * Test doubles for the services that client code finds through the engine's singleton slots or the
 * packet observer. The component fakes put themselves into their interface's slot in Awake, so
 * adding one to an object is enough to make it the current service. Outgoing packets only pile up
 * in a list; incoming ones go straight to the handlers subscribed under their exact type. The
 * player manager's spawn and despawn are fired by the test, and the remaining fakes record what
 * they were last told.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "support/stub_network_entity.h"
#include "core/services/inetwork_manager.h"
#include "core/events/ipacket_observer.h"
#include "core/services/iplayer_manager.h"
#include "core/services/iskybox_manager.h"
#include "engine/engine.h"

namespace varnhold {

// Records what the client sends; registered in the network manager's slot.
class RecordingNetworkManager : public engine::Component, public INetworkManager {
 public:
  // The slot is keyed by the interface, not by this class, so code asking for INetworkManager
  // finds the fake.
  void Awake() override {
    engine().singletons().Set(typeid(INetworkManager), engine::Ref<engine::Component>(this));
  }
  // Nothing answers a sent packet; a test that needs an answer feeds one to the packet observer
  // itself.
  void SendPacket(std::shared_ptr<ClientPacket> message) override { sent.push_back(std::move(message)); }
  std::string GetMasterAddress() const override { return "http://127.0.0.1/"; }

  // Picks the sent packets of one type, in sending order. The results share ownership with the
  // list, and classes derived from T match too.
  template <class T>
  std::vector<std::shared_ptr<T>> SentOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& p : sent) {
      if (auto t = std::dynamic_pointer_cast<T>(p)) out.push_back(t);
    }
    return out;
  }

  std::vector<std::shared_ptr<ClientPacket>> sent;
};

// A generic table that really calls its handlers, so answers reach their subscribers.
class DispatchingInstanceObserver : public IPacketInstanceObserver {
 public:
  using IPacketInstanceObserver::Subscribe;
  using IPacketInstanceObserver::Unsubscribe;
  // There is no check for duplicates: an action subscribed twice is called twice per packet.
  void Subscribe(std::type_index type, const PacketAction& action) override {
    _actions[type].push_back(action);
  }
  // Removes every entry equal to the action. For a type never subscribed the look-up leaves an
  // empty list behind, which Count still reports as 0.
  void Unsubscribe(std::type_index type, const PacketAction& action, bool) override {
    auto& list = _actions[type];
    std::erase(list, action);
  }
  // Looks up the packet's dynamic type, so a handler subscribed under a base class is not called.
  // The packet must not be null.
  void Invoke(const std::shared_ptr<ServerPacket>& packet) override {
    auto it = _actions.find(typeid(*packet));
    if (it == _actions.end()) return;
    // Handlers may subscribe or unsubscribe while they run, which would invalidate iterators into
    // the live list. The copy also means that a handler removed during the delivery still gets
    // this packet.
    auto copy = it->second;
    for (const auto& a : copy) a(packet);
  }
  std::size_t Count(std::type_index type) const {
    auto it = _actions.find(type);
    return it == _actions.end() ? 0 : it->second.size();
  }

 private:
  std::map<std::type_index, std::vector<PacketAction>> _actions;
};

// Delivers without a queue: HandleServerPacket returns after the generic handlers have run.
// Observers made for single instances are handed out but not kept, so no packet reaches them
// through this class.
class DispatchingPacketObserver : public IPacketObserver {
 public:
  IPacketInstanceObserver& GenericObserver() override { return generic; }
  void BeginQueuePackets() override {}
  void HandlePacketQueue() override {}
  std::shared_ptr<IPacketInstanceObserver> RegisterPacketInstanceObserver(
      const Guid&, const InstanceObserverFactory& make) override {
    return make();
  }
  void UnregisterPacketInstanceObserver(const Guid&) override {}
  void HandleServerPacket(std::shared_ptr<ServerPacket> packet) override { generic.Invoke(packet); }

  DispatchingInstanceObserver generic;
};

class FakeCombatSettings : public ICombatSettingsController {
 public:
  bool ShowHelmet() const override { return showHelmet; }
  void SetShowHelmet(bool value) override {
    // Counts changes, not calls: setting true twice from the initial false gives one send.
    if (value != showHelmet) ++sends;
    showHelmet = value;
  }
  bool showHelmet = false;
  int sends = 0;
};

// With a server id it has its own tables on both buses (the packet observer must be initialized).
class FakeEntity : public StubNetworkEntity {
 public:
  explicit FakeEntity(const Guid& id = Guid::Empty) : StubNetworkEntity(id) {
    if (id != Guid::Empty) RegisterObservers<DispatchingInstanceObserver>();
  }
  using StubNetworkEntity::StartEventObserver;
};

// The player manager's local-player hook, driven by the test.
class FakePlayerManager : public engine::Component, public IPlayerManager {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
  }
  // A late subscriber hears of an existing player at once, inside this call. Only the destroyed
  // callback may be empty; the spawned one is added and called unchecked.
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback spawned,
                                               LocalPlayerCallback destroyed) override {
    onSpawned += spawned;
    if (destroyed) onDestroyed += destroyed;
    if (localPlayer) spawned(*localPlayer);
  }
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback& spawned,
                                                 const LocalPlayerCallback& destroyed) override {
    onSpawned -= spawned;
    if (destroyed) onDestroyed -= destroyed;
  }
  INetworkEntity* LocalPlayerEntity() const override { return localPlayer.get(); }
  // The entity is ignored, so all share the one combat object. The cast is needed because this
  // const method hands out a pointer that callers may change settings through.
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override {
    return const_cast<FakeCombatSettings*>(&combat);
  }

  // The entity is stored before the event fires, so a handler that asks for LocalPlayerEntity
  // already gets it. Spawning again replaces the earlier entity without a destroyed event.
  void Spawn(const Guid& id = Guid::Empty) {
    localPlayer = std::make_unique<FakeEntity>(id);
    onSpawned.Invoke(*localPlayer);
  }
  // Handlers run while the entity still exists; it is freed only afterwards. Needs an earlier
  // Spawn, since the pointer is dereferenced unchecked.
  void Despawn() {
    onDestroyed.Invoke(*localPlayer);
    localPlayer.reset();
  }

  engine::Event<INetworkEntity&> onSpawned;
  engine::Event<INetworkEntity&> onDestroyed;
  std::unique_ptr<FakeEntity> localPlayer;
  FakeCombatSettings combat;
};

class RecordingSkybox : public engine::Component, public ISkyboxManager {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(ISkyboxManager), engine::Ref<engine::Component>(this));
  }
  void SetupFogAndSkybox(std::shared_ptr<engine::Material> skybox, engine::Color ambient,
                         bool immediate) override {
    ++calls;
    lastHadSky = skybox != nullptr;
    lastAmbient = ambient;
    lastImmediate = immediate;
  }
  int calls = 0;
  // Both flags start as true, so a test that expects false shows that a call really wrote them.
  bool lastHadSky = true;
  bool lastImmediate = true;
  engine::Color lastAmbient{};
};

}  // namespace varnhold
