#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/startup_services.h"
#include "core/events/ipacket_observer.h"
#include "engine/scene_object.h"
#include "shared/util/guid.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {

// The player manager's start-up part until the entities exist: waits for the local player's spawn
// message, loads the remote configuration and the player's map definition, and reports the map entered.
class StartupPlayerLoader : public IStartupPlayerManager {
 public:
  // Map definition addresses searched for the spawned player's map id.
  std::vector<std::string> MapAddresses;
  std::string EnteredMap;
  std::int32_t EnteredMapId = -1;
  bool Spawned = false;
  std::function<void(const std::string&)> OnEnteredMap;

  std::optional<Guid> LocalPlayerGuid;
  // The local player's spawn, kept from the moment it arrives (the start-up may release it before the
  // loader asks).
  std::shared_ptr<ServerSpawnPlayerPacket> PendingSpawn;

  engine::Routine LoadAfterPlayerDataReceived() override;
};

// Keeps the local player's spawn message for the player loader of the start-up.
class StartupSpawnListener : public engine::Component {
 public:
  std::shared_ptr<StartupPlayerLoader> Loader;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSpawn(const std::shared_ptr<ServerPacket>& packet);
  IPacketInstanceObserver* _observer = nullptr;
};

// Puts the client's answers to the definitions' questions in place (loading text, atlases, updates,
// shader state, random numbers).
void InstallDefinitionHooks(engine::Engine& engine);

}  // namespace varnhold
