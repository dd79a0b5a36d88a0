/*
 * Adds a player manager and body pool to a game client and takes it through sign-in to a spawned
 * local player. The constructor sets up the components and prefab for the spawn; PlayOn then runs
 * the steps in order, waiting with the client's frame loop and giving up at the first that fails.
 * The client is held by reference, so it must outlive this object.
 */
#pragma once

#include <memory>

#include "core/definitions/character_data_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pool.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/game_harness.h"
#include "support/standing_body.h"

namespace vhtest {

// The client's player manager and body pool beside a game client, so a sign-in ends with the local
// player spawned through the manager's composition, as in the app (bodies without a world grid).
class SpawnedLocalPlayer {
 public:
  static constexpr const char* kPlayerTemplate = "Assets/Prefabs/Player.prefab";

  explicit SpawnedLocalPlayer(GameClient& client) : _client(client) {
    engine::Engine& e = client.Engine();
    auto& core = e.CreateObject("core");
    core.AddComponent<varnhold::MainThreadDispatcher>();
    core.AddComponent<varnhold::EntityEventSystem>();
    // The factory builds a bare body in place of the real prefab. The creation data below names it
    // by the same path, so both must use the constant.
    e.assets().RegisterPrefab(kPlayerTemplate,
                              [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                                engine::SceneObject& body = scene.CreateObject("Player", parent);
                                body.AddComponent<varnhold::NetworkEntityComponent>();
                                body.AddComponent<StandingBody>();
                                return body;
                              });
    core.AddComponent<varnhold::CharacterCreationData>().PlayerTemplate = kPlayerTemplate;
    playerPool = &core.AddComponent<varnhold::PlayerPool>();
    players = &core.AddComponent<varnhold::PlayerManager>();
  }

  // Signed in, connected and spawned; false when any step does not happen in time.
  bool PlayOn() {
    if (!_client.SignIn() || !_client.CompletedWithPlayer) return false;
    // Collecting starts before Connect so that a spawn packet arriving early is not missed.
    auto spawns = _client.Collect<varnhold::ServerSpawnPlayerPacket>();
    if (!_client.Connect()) return false;
    varnhold::PacketObserver::Instance().HandlePacketQueue();
    _client.Manager().SetInitialLoadComplete();
    if (!_client.RunUntil([&] { return !spawns->empty(); })) return false;
    spawn = spawns->front();
    _client.World().LocalPlayer = spawn->ServerInstanceId;
    bool pooled = false, spawned = false;
    // Takes its inputs as parameters and captures nothing: parameters are copied into the
    // coroutine frame, whereas captures would live in the lambda object.
    auto run = [](engine::Routine routine, bool* done) -> engine::Routine {
      co_yield routine;
      *done = true;
    };
    playerPool->StartRoutine(run(playerPool->LoadPool(), &pooled));
    if (!_client.RunUntil([&] { return pooled; })) return false;
    players->StartRoutine(run(players->EnablePending(false), &spawned));
    if (!_client.RunUntil([&] { return spawned; })) return false;
    varnhold::PlayerEntity* local = players->LocalPlayerEntity();
    // Checks that the manager's local player is the one the server spawned, not just that some
    // player exists.
    if (!local || local->ServerGuid() != spawn->ServerInstanceId) return false;
    _client.Send(std::make_shared<varnhold::ClientLoadingCompletePacket>());
    return true;
  }

  // The spawn's bag stack of the item; none when the bag holds none.
  std::shared_ptr<varnhold::InventorySlot> BagItem(std::int32_t itemId) const {
    // Before PlayOn receives a spawn there is no bag to search. Slots may be null, and the first
    // match wins if the item fills several stacks.
    if (!spawn) return nullptr;
    for (const auto& slot : spawn->BagInventory)
      if (slot && slot->ItemId == itemId) return slot;
    return nullptr;
  }

  varnhold::PlayerManager* players = nullptr;
  varnhold::PlayerPool* playerPool = nullptr;
  std::shared_ptr<varnhold::ServerSpawnPlayerPacket> spawn;

 private:
  GameClient& _client;
};

}  // namespace vhtest
