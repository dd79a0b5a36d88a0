#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "entities/characters/character_entity.h"
#include "shared/account/sign_in_records.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {

class PlayerActionsController;

// The controller that holds a player's character record; PlayerEntity::CharacterData reads it.
class ICharacterDataSource {
 public:
  virtual ~ICharacterDataSource() = default;
  virtual std::shared_ptr<varnhold::CharacterData> CharacterData() const = 0;
};

class PlayerEntity : public CharacterEntity {
 public:
  // From the spawn message (which must be given); the home faction is looked up from its character data.
  explicit PlayerEntity(std::shared_ptr<ServerSpawnPlayerPacket> spawnPlayerData);
  // An entity made only to inspect another player: empty server id, so no observers and no spawn message.
  PlayerEntity(const Guid& playerGuid, std::int32_t factionId);

  // None for an inspection entity.
  std::shared_ptr<ServerSpawnPlayerPacket> SpawnPlayerData;
  // The body's player actions component, set at spawn and cleared before the body goes back to its pool.
  varnhold::PlayerActionsController* PlayerActionsController = nullptr;
  // The account-level id, distinct from the server id; finds a player across spawns.
  Guid PlayerGuid;
  std::optional<DateTime> LastOnlineDateTIme;
  // The player's home realm, or none when the realm list does not hold it.
  std::shared_ptr<FactionInformation> HomeFaction;

  // The record of the entity's character data controller, none without one.
  std::shared_ptr<varnhold::CharacterData> CharacterData() const;
  // At home on the current realm: the same realm or one grouped with it. False when either realm is
  // unknown.
  bool IsHome() const;
  // This very object is the player manager's local player (not merely one with its server id).
  bool IsLocalPlayer() const;
  // The main camera's orbit camera follows the body.
  void FocusCamera() const;

  // The body first (spawn teleport, action, path), then the queued events.
  void Activate() override;

 private:
  static std::shared_ptr<FactionInformation> FindHomeFaction(std::int32_t factionId);
};

}  // namespace varnhold
