#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "shared/characters/character_data.h"
#include "shared/util/guid.h"
#include "shared/packets/info_types.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/account/rsa_encrypted_attribute.h"
#include "shared/account/sign_in_records.h"
#include "shared/meta/skill_leaderboard.h"

namespace varnhold {

// Request and answer bodies of the account service (api/Auth, api/Bind, api/Leaderboard). A body travels
// without root, type id or length prefix. Text members are null until set and null ones stay off the wire.

// Body of api/Auth; travels only inside an RSAPacket.
class PlayerAuthRequest {
 public:
  std::shared_ptr<::varnhold::AuthToken> AuthToken;
  std::optional<std::string> ClientVersion;
  // The device's identifier: the credential of a device login.
  std::optional<std::string> DeviceGuid;
  ::varnhold::DeviceType DeviceType = ::varnhold::DeviceType::Android;

  // The token's provider, the client version and the platform; no credential.
  std::string ToString() const;
};

// Answer of api/Auth.
class PlayerAuthResponse {
 public:
  bool PlayerExists = false;
  // The service is in maintenance: the client stops and shows it.
  bool Maintenance = false;
  // The provider's token has expired: fetch a fresh one and sign in again.
  bool AuthTokenOutDated = false;
  // Every realm the player may choose; empty, never missing, on a new or read answer.
  std::vector<std::shared_ptr<FactionInformation>> Factions;
  // The oldest accepted app version; null or empty means no check.
  std::optional<std::string> MinClientVersion;
  // The account's realm, one of Factions.
  std::int32_t FactionId = 0;
  std::shared_ptr<ChannelInstance> Channel;
  ::varnhold::AuthType AuthType = ::varnhold::AuthType::Device;
  // Carried, not acted on.
  bool Legacy = false;
  // Handed back for a silent provider sign-in when the game connection authenticates. A credential.
  std::optional<std::string> ClientAccessToken;
  // The character and its equipment, for the login-screen preview.
  std::shared_ptr<::varnhold::CharacterData> CharacterData;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> EquipmentInventory;
  // Kept, not acted on.
  std::optional<std::string> MinClientTcpVersion;

  // The realm of FactionId among Factions, or null.
  std::shared_ptr<FactionInformation> FindFaction(std::int32_t factionId) const;

  // The flags, the minimum version, the auth type and the channel's address, ports, kind, number and realm;
  // never the access token.
  std::string ToString() const;
};

// Body of api/Bind, binding a provider sign-in while no game connection is open; travels only inside an
// RSAPacket.
class PlayerBindRequest {
 public:
  std::shared_ptr<AuthToken> NewAuthToken;
  std::shared_ptr<AuthToken> ExistingAuthToken;
  std::optional<std::string> DeviceGuid;
  ::varnhold::DeviceType DeviceType = ::varnhold::DeviceType::Android;

  // The two providers and the platform; no credential.
  std::string ToString() const;
};

// Answer of api/Bind.
class PlayerBindResponse {
 public:
  // Success when bound, else the reason to show. An answer without it is invalid (which differs from
  // code 0).
  std::optional<InfoTypes> Information;
  // Start the binding again with a freshly fetched provider token.
  bool RequireNewToken = false;
  std::shared_ptr<PlayerAuthIdentifier> AuthIdentifier;
};

// Body of api/Leaderboard; travels plain.
class LeaderboardRequest {
 public:
  std::int32_t Faction = 0;
  // The asking player, for the individual ranks.
  Guid PlayerGuid;
  // Boards over all realms instead of one.
  bool Global = false;
  bool IncludeInactive = false;
};

class LeaderboardResponse {
 public:
  std::shared_ptr<::varnhold::SkillLeaderboard> SkillLeaderboard;
};

// Takes the place of an RSA-marked body: the encrypted, masked bytes and the session key in transmission
// form.
class RSAPacket {
 public:
  std::optional<std::vector<std::uint8_t>> EncryptedData;
  std::optional<std::vector<std::uint8_t>> Key;
};

template <>
struct RSAEncryptedAttribute<PlayerAuthRequest> : std::true_type {};
template <>
struct RSAEncryptedAttribute<PlayerBindRequest> : std::true_type {};

}  // namespace varnhold
