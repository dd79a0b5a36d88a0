#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/events/packet_action.h"
#include "core/scenes/scene_singleton.h"
#include "core/services/iplayer_manager.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "entities/characters/character_services.h"
#include "entities/characters/player_entity.h"
#include "world/maps/ispawn_manager.h"
#include "world/streaming/istreaming_player.h"

namespace varnhold {

// Turns the server's player messages into player entities with pooled bodies, and offers the hook
// through which views and controllers learn that the local player exists. This class holds the local
// player's side: the local spawn message, the local spawn, the hook, the map load that brings the player
// into the world, and the teardown on a reconnect or when the manager goes. SpawnPlayer gives a player a
// pooled body; the player composition adds the controllers, and remote players join with it.
class PlayerManager : public SceneSingleton<PlayerManager>,
                      public IPlayerManager,
                      public ISpawnManager,
                      public IStreamingPlayer,
                      public ILocalPlayerMapLoader {
 public:
  using PlayerTable = std::map<Guid, std::shared_ptr<PlayerEntity>>;
  using AfterLoadAction = std::function<void()>;
  using SceneSingleton<PlayerManager>::Instance;

  static constexpr const char* kGameScene = "GameScene";
  static constexpr const char* kLoadingPlayerText = "Loading Player..";
  static constexpr const char* kLoadedPlayerText = "Loaded Player..";

  // Also registers under IPlayerManager, IStreamingPlayer, ILocalPlayerMapLoader and as the players' spawn
  // manager.
  void Awake() override;
  // Takes the generic packet observer and subscribes the spawn handler.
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

  // Every player entity known: the local one once spawned.
  const PlayerTable& AllPlayers() const { return _allPlayers; }

 protected:
  // A player-pool body linked to the entity, then the entity activated (which places the body); false,
  // logged, when the pool has no body to give.
  virtual bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player);
  // A body that served a player goes back to the player pool.
  virtual void ReleasePlayerBody(engine::SceneObject& body);

 private:
  void OnServerSpawnPlayerPacket(const std::shared_ptr<ServerPacket>& packet);
  void StartListening();
  void Teardown();
  bool IsLocalPlayerMessage(const ServerSpawnPlayerPacket& message) const;
  void PutOnGround(PlayerEntity& player);
  void AfterFirstMapLoad();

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
  PlayerTable _allPlayers;
  IPacketInstanceObserver* _genericObserver = nullptr;
  // This component is the instance (a duplicate removes itself and must not tear the real one down).
  bool _registered = false;
};

}  // namespace varnhold
