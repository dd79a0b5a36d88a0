/*
 * Represents a player, either spawned from a server message or made just for inspection with an
 * empty server id. The home realm is resolved once at construction from the network manager's
 * realm list, and IsHome later compares it with the current realm. The character record is not
 * taken from the spawn message but read from a controller on each call.
 */
#include "entities/characters/player_entity.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/services/iplayer_manager.h"
#include "net/network_manager.h"
#include "shared/util/logger.h"
#include "world/icamera_orbit.h"

namespace varnhold {
namespace {

const Guid& ServerIdOf(const std::shared_ptr<ServerSpawnPlayerPacket>& message) {
  if (!message) throw std::invalid_argument("A player entity needs its spawn message");
  return message->ServerInstanceId;
}

}  // namespace

// The base takes its id before the message is moved into SpawnPlayerData. The later members read
// from that member, so it must stay declared ahead of them.
PlayerEntity::PlayerEntity(std::shared_ptr<ServerSpawnPlayerPacket> spawnPlayerData)
    : CharacterEntity(ServerIdOf(spawnPlayerData), typeid(PlayerEntity)),
      SpawnPlayerData(std::move(spawnPlayerData)),
      PlayerGuid(SpawnPlayerData->PlayerGuid),
      LastOnlineDateTIme(SpawnPlayerData->LastLoginDateTime) {
  if (SpawnPlayerData->CharacterData) {
    HomeFaction = FindHomeFaction(SpawnPlayerData->CharacterData->FactionId);
  } else {
    // A message without character data still yields an entity; HomeFaction stays null and IsHome
    // then answers false.
    Logger::Instance().LogError(
        "Spawn message of player " + ServerGuid().ToString() + " has no character data", false, false);
  }
}

PlayerEntity::PlayerEntity(const Guid& playerGuid, std::int32_t factionId)
    : CharacterEntity(Guid::Empty, typeid(PlayerEntity)), PlayerGuid(playerGuid) {
  HomeFaction = FindHomeFaction(factionId);
}

std::shared_ptr<FactionInformation> PlayerEntity::FindHomeFaction(std::int32_t factionId) {
  NetworkManager* network = NetworkManager::Instance();
  // A missing network manager or realm list gives none silently; the warning below is for a list
  // that was searched without a match.
  if (!network || !network->Factions) return nullptr;
  const FactionList* realms = network->Factions->Find(ChannelInstanceType::Faction);
  if (!realms) return nullptr;
  for (const auto& realm : *realms) {
    if (realm && realm->FactionId == factionId) return realm;
  }
  // The player is still shown, with no realm name.
  Logger::Instance().LogWarn("Realm " + std::to_string(factionId) + " is not in the realm list");
  return nullptr;
}

std::shared_ptr<varnhold::CharacterData> PlayerEntity::CharacterData() const {
  const auto* source = FindController<const ICharacterDataSource>();
  return source ? source->CharacterData() : nullptr;
}

bool PlayerEntity::IsHome() const {
  NetworkManager* network = NetworkManager::Instance();
  const std::shared_ptr<FactionInformation> current = network ? network->CurrentFaction : nullptr;
  if (!HomeFaction || !current) return false;
  if (HomeFaction->FactionId == current->FactionId) return true;
  const std::vector<std::int32_t>& grouped = current->GroupedFactionIds;
  // The grouping is read from the current realm: home 7 on current realm 12 with group {5, 7}
  // counts as home.
  return std::find(grouped.begin(), grouped.end(), HomeFaction->FactionId) != grouped.end();
}

bool PlayerEntity::IsLocalPlayer() const {
  IPlayerManager* players = IPlayerManager::Instance();
  // The cast selects the INetworkEntity base of this object, so that both sides compare addresses
  // of the same base type.
  return players && players->LocalPlayerEntity() == static_cast<const INetworkEntity*>(this);
}

void PlayerEntity::FocusCamera() const {
  ICameraOrbit* orbit = ICameraOrbit::OfMainCamera();
  if (!orbit) {
    Logger::Instance().LogWarn("The main camera has no orbit camera to follow the player");
    return;
  }
  // Without a body the camera is given a null target instead of keeping its previous one.
  orbit->SetTarget(CharacterActionsController ? CharacterActionsController->ActiveTransform() : nullptr);
}

void PlayerEntity::Activate() {
  PlaceBodyForSpawn();
  NetworkEntity::Activate();
}

}  // namespace varnhold
