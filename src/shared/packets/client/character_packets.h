/*
 * Plain data carriers for what a client asks or reports about its character, name, channel and
 * configuration. Each class hands itself and a type id to ClientPacketOf, which gives it
 * kPacketType and a ClassPacketType that answers with that id. A sender fills the public fields;
 * the inherited ClientPacketType field may stay NotSet, because it is stamped from the registry on
 * send. The classes check no values, so an unfilled packet carries the defaults written here.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/characters/character_data.h"
#include "shared/combat/combat.h"
#include "shared/time/date_time.h"
#include "shared/map/game_zone.h"
#include "shared/util/guid.h"
#include "shared/packets/client_packet.h"
#include "shared/account/sign_in_records.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Character, player, channel and remote-configuration messages, client to server.

class ClientCreatePlayerPacket
    : public ClientPacketOf<ClientCreatePlayerPacket, ClientPacketType::ClientCreatePlayerPacket> {
 public:
  // The type is written with its namespace because the member takes the same name and hides it
  // inside the class. The pointer starts null.
  std::shared_ptr<::varnhold::CharacterData> CharacterData;
  // The device identity, as text.
  std::optional<std::string> DeviceGuid;
};

class ClientTeleportPlayerPacket
    : public ClientPacketOf<ClientTeleportPlayerPacket, ClientPacketType::ClientTeleportPlayerPacket> {
 public:
  // The world entity to travel through.
  Guid EntityInstanceGuid;
};

// No fields of its own: the type id is the whole message.
class ClientLoadingCompletePacket
    : public ClientPacketOf<ClientLoadingCompletePacket, ClientPacketType::ClientLoadingCompletePacket> {};

class ClientCheckCharacterNamePacket
    : public ClientPacketOf<ClientCheckCharacterNamePacket,
                            ClientPacketType::ClientCheckCharacterNamePacket> {
 public:
  // No value and an empty text are different states, so test for a value before using the name.
  std::optional<std::string> CharacterName;
};

class ClientPlayerInformationPacket
    : public ClientPacketOf<ClientPlayerInformationPacket, ClientPacketType::ClientPlayerInformationPacket> {
 public:
  Guid PlayerGuid;
};

class ClientSetAvatarPacket
    : public ClientPacketOf<ClientSetAvatarPacket, ClientPacketType::ClientSetAvatarPacket> {
 public:
  std::uint8_t AvatarId = 0;
};

class ClientSetCombatStylePacket
    : public ClientPacketOf<ClientSetCombatStylePacket, ClientPacketType::ClientSetCombatStylePacket> {
 public:
  CombatStyleType CombatStyle = CombatStyleType::Controlled;
};

// Bound to the id ClientAutomationDetectedPacket, which differs from the class name; look for both
// names when tracing this message.
class ClientActionFinishedPacket
    : public ClientPacketOf<ClientActionFinishedPacket, ClientPacketType::ClientAutomationDetectedPacket> {
 public:
  // The client's UTC time of the report.
  std::optional<DateTime> Date;
  // The screen position of the taps: x in X, y in Z.
  TilePositionF Position;
};

class ClientSetShowHelmetPacket
    : public ClientPacketOf<ClientSetShowHelmetPacket, ClientPacketType::ClientSetShowHelmetPacket> {
 public:
  bool ShowHelmet = false;
};

class ClientSetSelectedWeaponSkillPacket
    : public ClientPacketOf<ClientSetSelectedWeaponSkillPacket,
                            ClientPacketType::ClientSetSelectedWeaponSkillPacket> {
 public:
  // The braces value-initialise the field, so an unfilled packet does not hold an indeterminate
  // value.
  Combat::WeaponClassSkillType WeaponClassSkillType{};
  bool Enabled = false;
};

class ClientNameUpdatePacket
    : public ClientPacketOf<ClientNameUpdatePacket, ClientPacketType::ClientNameUpdatePacket> {
 public:
  std::optional<std::string> Name;
};

class ClientHelpStuckPlayerPacket
    : public ClientPacketOf<ClientHelpStuckPlayerPacket, ClientPacketType::ClientHelpStuckPlayerPacket> {};

class ClientGetChannelListPacket
    : public ClientPacketOf<ClientGetChannelListPacket, ClientPacketType::ClientGetChannelListPacket> {};

// SwitchChannel starts null, so a packet that leaves it unset names no channel to move to.
class ClientSafeDisconnectPacket
    : public ClientPacketOf<ClientSafeDisconnectPacket, ClientPacketType::ClientSafeDisconnectPacket> {
 public:
  // The channel to move to.
  std::shared_ptr<ChannelInstance> SwitchChannel;
};

class ClientCancelDisconnectPacket
    : public ClientPacketOf<ClientCancelDisconnectPacket, ClientPacketType::ClientCancelDisconnectPacket> {};

class ClientGetRemoteConfigsPacket
    : public ClientPacketOf<ClientGetRemoteConfigsPacket, ClientPacketType::ClientGetRemoteConfigsPacket> {
 public:
  // One request can hold several keys; the list starts empty and then names none.
  std::vector<std::string> Keys;
};

class ClientTriggerActivatedPacket
    : public ClientPacketOf<ClientTriggerActivatedPacket, ClientPacketType::ClientTriggerActivatedPacket> {
 public:
  Guid TriggerInstanceGuid;
};

class ClientEnteredZonePacket
    : public ClientPacketOf<ClientEnteredZonePacket, ClientPacketType::ClientEnteredZonePacket> {
 public:
  ::varnhold::GameZone GameZone = ::varnhold::GameZone::Intro;
};

class ClientReturnHomePacket
    : public ClientPacketOf<ClientReturnHomePacket, ClientPacketType::ClientReturnHomePacket> {};

}  // namespace varnhold
