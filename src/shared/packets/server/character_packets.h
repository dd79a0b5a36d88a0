#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/characters/character_action.h"
#include "shared/characters/character_data.h"
#include "shared/combat/combat.h"
#include "shared/combat/combat_settings.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"
#include "shared/guilds/guild.h"
#include "shared/meta/player_eldrith_points_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/server_packet.h"
#include "shared/party/party.h"
#include "shared/combat/player_buff_data.h"
#include "shared/social/player_friend.h"
#include "shared/account/player_membership_data.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/inventory/player_task.h"
#include "shared/quests/player_quest.h"
#include "shared/quests/player_task_quest.h"
#include "shared/account/sign_in_records.h"
#include "shared/combat/skills.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Character, player, channel and remote-configuration messages, server to client.

// A player comes into view; it is the addressed entity, and the local player when that id is
// the one learnt at authentication. For the local player it carries the whole account state.
class ServerSpawnPlayerPacket
    : public ServerPacketOf<ServerSpawnPlayerPacket, ServerPacketType::ServerSpawnPlayerPacket> {
 public:
  std::shared_ptr<::varnhold::CharacterData> CharacterData;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> EquipmentItems;
  TilePosition Position;
  // The path it is walking, if any.
  std::vector<TilePosition> MoveOnPath;
  std::vector<std::shared_ptr<InventorySlot>> BagInventory;
  float MoveSpeed = 0.0f;
  std::shared_ptr<CharacterAction> CurrentCharacterAction;
  std::int32_t Health = 0;
  std::vector<Skill> Skills;
  // The persistent player id, distinct from the entity id.
  Guid PlayerGuid;
  std::shared_ptr<::varnhold::CombatSettings> CombatSettings;
  std::vector<std::shared_ptr<PlayerTask>> PlayerTasks;
  std::vector<std::shared_ptr<PlayerFriend>> PlayerFriends;
  // Obsolete: replaced by ClientAuthData; still read and written, used by nothing.
  std::vector<std::shared_ptr<PlayerAuthIdentifier>> PlayerAuthIdentifiers;
  std::int32_t MapId = 0;
  std::vector<std::shared_ptr<PlayerBuffData>> ActivePlayerBuffs;
  std::shared_ptr<::varnhold::PlayerMembershipData> PlayerMembershipData;
  std::vector<std::shared_ptr<PlayerQuest>> Quests;
  std::shared_ptr<::varnhold::Guild> Guild;
  // Pending guild applications and invitations.
  std::vector<std::shared_ptr<GuildMember>> GuildRequestsAndInvites;
  std::shared_ptr<::varnhold::PlayerEldrithPointsData> PlayerEldrithPointsData;
  // Marketplace sales or returns wait to be collected.
  bool HasMarketplaceUpdate = false;
  std::optional<DateTime> LastLoginDateTime;
  std::vector<std::shared_ptr<PlayerTaskQuest>> PlayerTaskQuests;
  std::shared_ptr<::varnhold::PlayerPvpData> PlayerPvpData;
  std::shared_ptr<::varnhold::Party> Party;
  // 0 when on foot.
  std::int32_t RidingMountId = 0;
  // The bound sign-in identities with their e-mail addresses.
  std::vector<std::shared_ptr<ClientPlayerAuthData>> ClientAuthData;
  std::int32_t MapConfigId = 0;
};

class ServerSkillsUpdatePacket
    : public ServerPacketOf<ServerSkillsUpdatePacket, ServerPacketType::ServerSkillsUpdatePacket> {
 public:
  std::vector<Skill> Skills;
};

// Another player's details, the answer to ClientPlayerInformationPacket.
class ServerPlayerInformationPacket
    : public ServerPacketOf<ServerPlayerInformationPacket, ServerPacketType::ServerPlayerInformationPacket> {
 public:
  std::shared_ptr<::varnhold::CharacterData> CharacterData;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> EquipmentItems;
  std::vector<Skill> Skills;
  Guid PlayerGuid;
  std::shared_ptr<::varnhold::Guild> Guild;
  std::shared_ptr<::varnhold::PlayerEldrithPointsData> PlayerEldrithPointsData;
  // The bag contents.
  std::vector<std::shared_ptr<InventorySlot>> InventorySlots;
  std::shared_ptr<::varnhold::PlayerPvpData> PlayerPvpData;
  std::shared_ptr<::varnhold::Party> Party;
};

class ServerSetAvatarPacket
    : public ServerPacketOf<ServerSetAvatarPacket, ServerPacketType::ServerSetAvatarPacket> {
 public:
  std::uint8_t AvatarId = 0;
};

class ServerSetCombatStylePacket
    : public ServerPacketOf<ServerSetCombatStylePacket, ServerPacketType::ServerSetCombatStylePacket> {
 public:
  CombatStyleType CombatStyle = CombatStyleType::Controlled;
};

class ServerShowHelmetPacket
    : public ServerPacketOf<ServerShowHelmetPacket, ServerPacketType::ServerShowHelmetPacket> {
 public:
  bool ShowHelmet = false;
};

class ServerSelectedWeaponSkillsPacket
    : public ServerPacketOf<ServerSelectedWeaponSkillsPacket,
                            ServerPacketType::ServerSelectedWeaponSkillsPacket> {
 public:
  // A bit set of Combat::WeaponClassSkillType values.
  std::int32_t SelectedWeaponSkills = 0;
};

class ServerUpdateNamePacket
    : public ServerPacketOf<ServerUpdateNamePacket, ServerPacketType::ServerUpdateNamePacket> {
 public:
  // Null and empty differ on the wire.
  std::optional<std::string> Name;
};

class ServerChannelListPacket
    : public ServerPacketOf<ServerChannelListPacket, ServerPacketType::ServerChannelListPacket> {
 public:
  std::vector<std::shared_ptr<ChannelInstance>> AvailableChannels;
};

// The answer to a channel-switch request.
class ServerDisconnectWaitPacket
    : public ServerPacketOf<ServerDisconnectWaitPacket, ServerPacketType::ServerDisconnectWaitPacket> {
 public:
  bool Allowed = false;
  // The channel to reconnect to.
  std::shared_ptr<ChannelInstance> NewChannel;
  // Seconds before a refused switch becomes possible.
  std::int32_t RemainingTimeToSwitch = 0;
  // Switch without the waiting popup.
  bool Silent = false;
};

class ServerRemoteConfigsPacket
    : public ServerPacketOf<ServerRemoteConfigsPacket, ServerPacketType::ServerRemoteConfigsPacket> {
 public:
  // Configuration key to value; a later entry with a key already read replaces it.
  std::map<std::string, std::string> Data;
};

class ServerCreateCharacterPacket
    : public ServerPacketOf<ServerCreateCharacterPacket, ServerPacketType::ServerCreateCharacterPacket> {
 public:
  bool Success = false;
};

class ServerUpdateCharacterPacket
    : public ServerPacketOf<ServerUpdateCharacterPacket, ServerPacketType::ServerUpdateCharacterPacket> {
 public:
  std::shared_ptr<::varnhold::CharacterData> CharacterData;
};

class ServerCheckCharacterNameResultPacket
    : public ServerPacketOf<ServerCheckCharacterNameResultPacket,
                            ServerPacketType::ServerCheckCharacterNameResultPacket> {
 public:
  bool NameExists = false;
  // The name that was checked; null and empty differ on the wire.
  std::optional<std::string> CharacterName;
};

}  // namespace varnhold
