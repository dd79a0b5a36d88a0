#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "protocol/records/character_data_wire.h"
#include "protocol/records/collection_item_wire.h"
#include "protocol/records/inventory_slot_wire.h"
#include "protocol/records/marketplace_item_wire.h"
#include "protocol/records/player_task_quest_wire.h"
#include "protocol/records/sign_in_records_wire.h"
#include "protocol/records/skinned_slot_wire.h"
#include "protocol/records/tile_position_wire.h"
#include "protocol/wire/codec_type_list.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_serializer.h"
#include "shared/characters/character_data.h"
#include "shared/social/chat_types.h"
#include "shared/combat/combat.h"
#include "shared/map/game_zone.h"
#include "shared/guilds/guild_types.h"
#include "shared/items/item_types.h"
#include "shared/meta/marketplace_item.h"
#include "shared/packets/client_packet.h"
#include "shared/inventory/player_task.h"
#include "shared/quests/player_task_quest.h"
#include "shared/quests/quest_node_data.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// The records that travel inside client messages and can also be written and read on their own. Exact
// classes only: a class derived from one of them is not known to the codec.
using ClientCodecRecords =
    CodecTypeList<AuthToken, InventorySlot, CharacterData, TilePosition, TilePositionF, ChannelInstance,
                  MarketplaceItemIdentifier, SkinnedSlot, CollectionItem, TaskQuestDefinition, SkinSlot,
                  SocketSlot>;

// The enums that can be written and read on their own (field 1, always).
using ClientCodecEnums =
    CodecTypeList<ClientPacketType, AuthType, DeviceType, PlayerTaskSlotType, ChatChannel, CombatStyleType,
                  Combat::WeaponClassSkillType, GameZone, QuestEvent, GuildMemberRank, GuildSkillType,
                  ItemSubCategory, PlayerTaskQuestSlotType, UserLevel, ChannelInstanceType,
                  MarketplaceItemSlotType>;

// The client codec: every client message is written and read through the root, never as a bare body; the
// records and enums above are written and read by themselves. Holds no state, so one instance serves every
// send. Failures throw WireException and leave the output as it was.
class ClientPacketSerializer {
 public:
  // Appends the root form of a message (body at its type id, then field 1 as the message holds it; the
  // codec never stamps the id), or the form of a known record or enum.
  template <typename T>
  void Serialize(WireBuffer& out, const T& value) const {
    Write(out, value, false);
  }

  // The same behind its 4-byte little-endian length; what the buffer already holds stays in front (the
  // transport's "rsa_encoding" header).
  template <typename T>
  void SerializeWithLengthPrefix(WireBuffer& out, const T& value) const {
    Write(out, value, true);
  }

  template <typename T>
  std::vector<std::uint8_t> Serialize(const T& value) const {
    return WriteToVector([&](WireBuffer& out) { Serialize(out, value); });
  }

  // Reads a root: an object of the class whose body the data carries, merged into `existing` when that is
  // a plain root or already of that class; a plain root when the data carries no body.
  std::shared_ptr<ClientPacket> Deserialize(std::span<const std::uint8_t> data,
                                            std::shared_ptr<ClientPacket> existing = nullptr) const;

  // Reads a known record (merged into `existing`) or enum (`existing` is not used).
  template <typename T>
  T DeserializeAs(std::span<const std::uint8_t> data, T existing = T{}) const {
    if constexpr (ClientCodecEnums::Contains<T>) {
      T value{};
      DeserializeInto(data, value);
      return value;
    } else if constexpr (ClientCodecRecords::Contains<T>) {
      DeserializeInto(data, existing);
      return existing;
    } else {
      ThrowTypeNotExpected(typeid(T));
    }
  }

 private:
  template <typename T>
  static void Write(WireBuffer& out, const T& value, bool lengthPrefix) {
    if constexpr (IsSharedPtr<T>::value) {
      if (!value) ThrowNullValue();
      Write(out, *value, lengthPrefix);
    } else if constexpr (std::is_base_of_v<ClientPacket, T>) {
      EmitRoot(out, static_cast<const ClientPacket&>(value), lengthPrefix);
    } else if constexpr (ClientCodecRecords::Contains<T> || ClientCodecEnums::Contains<T>) {
      Emit(out, value, lengthPrefix);
    } else {
      ThrowTypeNotExpected(typeid(T));
    }
  }

  // The root's writer walks every message class's table: instantiated once, in the codec's own source.
  static void EmitRoot(WireBuffer& out, const ClientPacket& message, bool lengthPrefix);

  template <typename T>
  static void Emit(WireBuffer& out, const T& value, bool lengthPrefix) {
    if (lengthPrefix) {
      SerializeWithLengthPrefixTo(value, out);
    } else {
      SerializeTo(value, out);
    }
  }
};

}  // namespace varnhold
