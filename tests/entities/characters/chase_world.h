#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "entities/characters/character_world.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "net/network_manager.h"
#include "shared/packets/client/entity_packets.h"
#include "support/recording_network.h"
#include "world/path_manager.h"

namespace varnhold {

// The character world with a path manager whose searches finish inside the request (the pool is shut
// down), a network manager that records what is sent, and players and NPCs listed in the directory.
class ChaseWorld : public CharacterWorld {
 public:
  ChaseWorld() {
    e.pool().Shutdown();
    auto& services = e.CreateObject("Paths");
    paths = &services.AddComponent<PathManager>();
    network = &services.AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
  }
  ~ChaseWorld() override {
    for (auto& c : made) c.entity->Destroy();
  }

  struct Made {
    std::unique_ptr<CharacterEntity> entity;
    engine::SceneObject* body = nullptr;
    CharacterActionsController* actions = nullptr;
  };

  // A player (or an NPC) standing on tile (x, z) of map 0, spawned and listed in the directory.
  CharacterActionsController& Player(int x, int z) { return *Spawn<PlayerEntity>(x, z).actions; }
  CharacterActionsController& Npc(int x, int z) { return *Spawn<NpcEntity>(x, z).actions; }

  template <class E>
  Made& Spawn(int x, int z, const std::function<void(engine::SceneObject&)>& addParts = {},
              const std::function<void(engine::SceneObject&)>& addAfterActions = {}) {
    Made m;
    m.body = &MakeBody(typeid(E) == typeid(PlayerEntity) ? "Player" : "Npc");
    m.body->AddComponent<engine::Animator>();
    m.body->AddComponent<CharacterAnimationController>();
    if (addParts) addParts(*m.body);
    m.actions = &m.body->AddComponent<CharacterActionsController>();
    if (addAfterActions) addAfterActions(*m.body);
    std::unique_ptr<E> entity;
    if constexpr (std::is_same_v<E, PlayerEntity>) {
      auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
      spawn->ServerInstanceId = Guid::NewGuid();
      spawn->PlayerGuid = Guid::NewGuid();
      spawn->CharacterData = std::make_shared<CharacterData>();
      entity = std::make_unique<E>(spawn);
      directory->players[entity->ServerGuid()] = entity.get();
    } else {
      auto spawn = std::make_shared<ServerSpawnNpcPacket>();
      spawn->ServerInstanceId = Guid::NewGuid();
      entity = std::make_unique<E>(spawn);
      directory->npcs[entity->ServerGuid()] = entity.get();
    }
    entity->SetPosition({x, z});
    entity->SetBody(m.body);
    entity->CharacterActionsController = m.actions;
    entity->Activate();
    m.entity = std::move(entity);
    made.push_back(std::move(m));
    return made.back();
  }

  // The paths of the move messages sent so far, in map-local tiles.
  std::vector<std::vector<TilePosition>> SentPaths() const {
    std::vector<std::vector<TilePosition>> found;
    for (const auto& m : client->Sent) {
      if (auto p = std::dynamic_pointer_cast<ClientMoveEntityPacket>(m)) found.push_back(p->Path);
    }
    return found;
  }
  template <class T>
  std::size_t CountSent() const {
    std::size_t n = 0;
    for (const auto& m : client->Sent) n += std::dynamic_pointer_cast<T>(m) != nullptr;
    return n;
  }

  // The server's answer to the last move message: the walk along its path at speed 5.
  void AnswerLastMove(CharacterActionsController& walker) {
    const auto sent = SentPaths();
    if (!sent.empty()) walker.SetMovePath(sent.back(), 5);
  }

  PathManager* paths = nullptr;
  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  std::deque<Made> made;  // stable references
};

}  // namespace varnhold
