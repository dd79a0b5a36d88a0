#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "core/scenes/scene_singleton.h"
#include "core/services/iplayer_manager.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "entities/characters/character_services.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_composition.h"
#include "entities/players/player_info_screen_data.h"
#include "shared/packets/server/character_packets.h"
#include "world/maps/ispawn_manager.h"
#include "world/streaming/istreaming_player.h"

namespace varnhold {

// Turns the server's player messages into player entities with pooled bodies, and offers the hook
// through which views and controllers learn that the local player exists. It holds the local player and
// every remote player in view; remote players arriving while a map loads (or on another map than the
// local body) are held back (pending), kept up to date from their messages, and spawned when the map is
// ready. SpawnPlayer gives a player a pooled body; the player composition, in the module above every
// controller it builds, adds the controllers to it and to the inspected players.
class PlayerManager : public SceneSingleton<PlayerManager>,
                      public IPlayerManager,
                      public ISpawnManager,
                      public IStreamingPlayer,
                      public ILocalPlayerMapLoader,
                      public IEntityDirectory {
 public:
  using PlayerTable = std::map<Guid, std::shared_ptr<PlayerEntity>>;
  using AfterLoadAction = std::function<void()>;
  using SceneSingleton<PlayerManager>::Instance;
  // The local player of the scene's player manager; null without either.
  static PlayerEntity* LocalPlayer() {
    PlayerManager* players = Instance();
    return players ? players->LocalPlayerEntity() : nullptr;
  }

  static constexpr const char* kGameScene = "GameScene";
  static constexpr const char* kLoadingPlayerText = "Loading Player..";
  static constexpr const char* kLoadedPlayerText = "Loaded Player..";
  static constexpr const char* kRemotePlayerTag = "RemotePlayer";
  static constexpr const char* kPlayerInfoWindow = "PlayerInfoWindow";

  engine::Event<const RemotePlayerSpawnedEventData&> OnRemotePlayerSpawned;
  engine::Event<const RemotePlayerDestroyedEventData&> OnRemotePlayerDestroyed;
  // The controllers SpawnPlayer and the inspection build, in their order; this module's rows are in place
  // from Awake on.
  PlayerComposition Composition;

  // Also registers under IPlayerManager, IStreamingPlayer, ILocalPlayerMapLoader, IEntityDirectory and as
  // the players' spawn manager.
  void Awake() override;
  // Takes the generic packet observer and subscribes the spawn, destroy and inspection handlers and,
  // while held back, the six pending handlers.
  void Start() override;
  void OnDestroy() override;

  // The local player, set when its spawn message arrives; null before.
  PlayerEntity* LocalPlayerEntity() const override { return _localPlayerEntity.get(); }
  // The local player exists, is initialized and not destroyed.
  bool LocalPlayerIsReady() const;

  // Calls spawned at once when the local player is ready, and after every local spawn; destroyed when the
  // manager drops its players (teardown, Reset).
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback spawned,
                                               LocalPlayerCallback destroyed = {}) override;
  // Removes spawned; removes destroyed too and calls it once with the local player, when there is one to
  // hand over.
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback& spawned,
                                                 const LocalPlayerCallback& destroyed = {}) override;
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity& entity) const override;
  engine::Transform* LocalPlayerActionsTransform() const override;

  // From the local player's spawn message: a new entity in the message's place and state becomes the
  // local player. Nothing is spawned here; the map load spawns it.
  void AddLocalPlayer(const std::shared_ptr<ServerSpawnPlayerPacket>& message);
  // Spawns the announced local player once: composition, camera, streaming follows the body, then the
  // spawned event.
  void SpawnLocalPlayer() override;
  // From a remote player's spawn message: spawned at once when spawning on the local body's map, else
  // held back. A second message for a player already spawned or held back is ignored.
  void AddRemotePlayer(const std::shared_ptr<ServerSpawnPlayerPacket>& message);
  // Composition, then the remote tag and layer and OnRemotePlayerSpawned; a failed composition leaves the
  // player in no table.
  void SpawnRemotePlayer(const std::shared_ptr<PlayerEntity>& player);
  // Subscribes (true) or unsubscribes (false) the handlers that keep held-back players up to date.
  void EnableListenWhilePendingSpawns(bool enable);
  // Spawns the held-back players that are on the local body's map; the others are torn down.
  engine::Routine SpawnPending();

  // Any player the manager holds (local, spawned or held back) by server id; null for none.
  INetworkEntity* GetPlayerData(const Guid& serverId) const override;
  INetworkEntity* GetNpc(const Guid& serverId) const override;
  INetworkEntity* GetEntity(const Guid& serverId) const override;
  // The first spawned remote player with that account-level id; null for none.
  PlayerEntity* TryGetRemotePlayerByPlayerGuid(const Guid& playerGuid) const;
  // Shows a player's profile: the live entity when the player is in view, else asks the server, and the
  // inspection handler shows the answer.
  void GetPlayerInformation(const Guid& playerGuid);

  // The map change as the game asks for it: one at a time (a request while one runs is dropped), the
  // scene black and every spawn held back meanwhile. worldPosition is where the player stands.
  engine::Routine LoadMap(engine::Vector3 worldPosition, std::int32_t mapId, std::int32_t configId,
                          bool fadeInOnComplete, AfterLoadAction onLoading = {}) override;
  // The first map entry after login: waits for the local player's spawn message, loads the remote
  // configuration, then the player's map.
  engine::Routine LoadAfterPlayerDataReceived();
  bool BusyLoading() const { return _busyLoading; }
  bool SafeToSpawn() const { return _safeToSpawn; }

  // Held back (pending) or spawning; spawning first spawns the local player.
  engine::Routine EnablePending(bool pending) override;
  // Every player on the active map stands on a tile the grid has ready (its body's tile once spawned).
  bool AreEntitiesInSafePositions() const override;
  // The other spawned players on the ground, then the local one.
  void FixHeights() override;
  void FixLocalPlayerHeight() override;

  bool LocalPositionSet() const override { return _localPositionSet; }
  void SetLocalPositionSet(bool value) override { _localPositionSet = value; }
  engine::Transform* LocalPlayerActiveTransform() const override;
  bool SetLocalPlayerMapPosition(engine::Vector3 position, std::int32_t mapId) override;

  // On reconnect: every player is torn down and the manager starts afresh; the hook's listeners stay.
  void Reset();

  // Every player entity known: the local one once spawned, spawned and held-back remote ones.
  const PlayerTable& AllPlayers() const { return _allPlayers; }
  const PlayerTable& RemotePlayers() const { return _remotePlayers; }
  const PlayerTable& PendingPlayers() const { return _pendingPlayers; }

  void OnServerDestroyEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerPlayerInformationPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPendingMoveEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPendingStartAttackEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPendingCancelActionPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPendingStartWorkEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPendingUpdateMountPacket(const std::shared_ptr<ServerPacket>& packet);

 protected:
  // A player-pool body linked to the entity, then the entity activated (which places the body); false,
  // logged, when the pool has no body to give.
  virtual bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player);
  // A body that served a player goes back to the player pool.
  virtual void ReleasePlayerBody(engine::SceneObject& body);
  // The entity through which the profile screen shows a player out of view: no server id, no body,
  // controllers active, never activated itself; none when it cannot be built. Here without controllers;
  // the composition adds them.
  virtual std::shared_ptr<PlayerEntity> ComposeInspectedPlayer(const ServerPlayerInformationPacket& message);
  // Closes every popup and opens the profile screen on the player.
  virtual void ShowPlayerInfo(std::shared_ptr<PlayerEntity> player);

 private:
  void OnServerSpawnPlayerPacket(const std::shared_ptr<ServerPacket>& packet);
  void StartListening();
  void Teardown();
  bool IsLocalPlayerMessage(const ServerSpawnPlayerPacket& message) const;
  void PutOnGround(PlayerEntity& player);
  PlayerEntity* PendingOf(const ServerPacket& message) const;
  // Tears a player down that never got (or no longer has) a body, out of every table.
  void DropPlayer(const std::shared_ptr<PlayerEntity>& player);

  void AfterFirstMapLoad();
  // Where the introduction plays: the tutorial map, or a map that holds a new-player spawn position. Throws
  // for a map or configuration the map collection does not know.
  static bool IsIntroductionMap(std::int32_t mapId, std::int32_t configId);
  void AddOwnCompositionRows();

  engine::Event<INetworkEntity&> _localPlayerSpawned;
  engine::Event<INetworkEntity&> _localPlayerDestroyed;

  std::shared_ptr<PlayerEntity> _localPlayerEntity;
  bool _localPlayerHasSpawned = false;
  bool _safeToSpawn = false;
  bool _busyLoading = false;
  bool _localPositionSet = false;
  // Local players replaced by a later spawn message: kept, not destroyed, since they share their server
  // id's observers with the current one and destroying them would cut it off.
  std::vector<std::shared_ptr<PlayerEntity>> _replacedLocalPlayers;
  PlayerTable _pendingPlayers;
  PlayerTable _remotePlayers;
  PlayerTable _allPlayers;
  std::int32_t _remoteLayer = 0;
  IPacketInstanceObserver* _genericObserver = nullptr;
  // This component is the instance (a duplicate removes itself and must not tear the real one down).
  bool _registered = false;
};

}  // namespace varnhold
