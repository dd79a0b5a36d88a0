#include <any>
#include <array>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "protocol/records/character_action_wire.h"
#include "protocol/records/character_data_wire.h"
#include "protocol/records/collection_item_wire.h"
#include "protocol/records/combat_settings_wire.h"
#include "protocol/records/guild_wire.h"
#include "protocol/records/inventory_slot_wire.h"
#include "protocol/records/item_links_wire.h"
#include "protocol/records/marketplace_item_wire.h"
#include "protocol/records/party_wire.h"
#include "protocol/records/player_buff_data_wire.h"
#include "protocol/records/player_eldrith_points_data_wire.h"
#include "protocol/records/player_friend_wire.h"
#include "protocol/records/player_membership_data_wire.h"
#include "protocol/records/player_pvp_data_wire.h"
#include "protocol/records/player_quest_wire.h"
#include "protocol/records/player_task_quest_wire.h"
#include "protocol/records/player_task_wire.h"
#include "protocol/records/sign_in_records_wire.h"
#include "protocol/records/skills_wire.h"
#include "protocol/records/state_debug_information_wire.h"
#include "protocol/records/tile_position_wire.h"
#include "protocol/server/entity_packets_wire.h"
#include "protocol/server/server_model_codecs.h"
#include "protocol/server/server_model_dispatch.h"
#include "protocol/server/server_packet_serializer.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_serializer.h"
#include "shared/social/chat_types.h"
#include "shared/combat/combat.h"
#include "shared/combat/effect_types.h"
#include "shared/inventory/inventory_error_type.h"
#include "shared/items/item_types.h"
#include "shared/account/membership_type.h"
#include "shared/packets/packet_catalog.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/static_objects/static_object_data.h"
#include "shared/stats/stats.h"

namespace varnhold {
namespace {

// One key of the model: the type its codec serves and the other types (a family's subtypes) that share it.
template <std::int32_t K, typename T, typename... Also>
struct ModelKey {
  static constexpr std::int32_t Value = K;
  using Type = T;
};

// Types the type table returns. The root (124) and its messages are added from the message list.
using ModelKeys = std::tuple<
    ModelKey<125, NodeProgressData, KillEnemiesQuestProgress, WaitForEventProgress,
             CollectStaticObjectsQuestProgress>,
    ModelKey<126, ServerPacketType>, ModelKey<127, AuthType>, ModelKey<128, PlayerAuthIdentifier>,
    ModelKey<129, InventorySlot>, ModelKey<130, InventoryErrorType>, ModelKey<131, TilePosition>,
    ModelKey<132, ItemRarity>, ModelKey<133, EquipmentInventorySlot>, ModelKey<134, CharacterData>,
    ModelKey<135, CharacterAction>, ModelKey<136, Skill>, ModelKey<137, CombatSettings>,
    ModelKey<138, PlayerTask>, ModelKey<139, PlayerFriend>, ModelKey<140, PlayerBuffData>, ModelKey<141, PlayerMembershipData>,
    ModelKey<142, PlayerQuest>, ModelKey<143, Guild>, ModelKey<144, GuildMember>,
    ModelKey<145, PlayerEldrithPointsData>, ModelKey<146, PlayerTaskQuest>, ModelKey<147, PlayerPvpData>,
    ModelKey<148, Party>, ModelKey<149, ClientPlayerAuthData>, ModelKey<150, CombatStyleType>,
    ModelKey<151, ChannelInstance>, ModelKey<153, ServerHealthEntityPacket::Reason>,
    ModelKey<154, ServerHealthEntityPacket::ChangeReasonData, ServerHealthEntityPacket::PlayerChangeReason,
             ServerHealthEntityPacket::NpcChangeReason>,
    ModelKey<155, TilePositionF>, ModelKey<156, ResourceStage>, ModelKey<157, StateDebugInformation>,
    ModelKey<158, ChatChannel>, ModelKey<159, ChatMessageType>, ModelKey<160, UserLevel>,
    ModelKey<161, MembershipType>, ModelKey<162, PlayerTaskSlotType>, ModelKey<163, BuffType>,
    ModelKey<164, SearchGuild>, ModelKey<165, GuildSkillType>, ModelKey<166, MarketplaceItem>,
    ModelKey<167, MarketplaceItemSlotType>, ModelKey<168, SkinSlot>, ModelKey<169, CollectionItem>,
    ModelKey<170, TaskQuestDefinition>, ModelKey<171, PlayerTaskQuestSlotType>, ModelKey<172, PartyMember>,
    ModelKey<173, EnemyQuantityQuestData>, ModelKey<174, StaticObjectQuantityQuestData>,
    ModelKey<175, SocketSlot>, ModelKey<176, CharacterState>, ModelKey<177, SkillType>,
    ModelKey<178, ItemWorkInstance>, ModelKey<179, PlayerFriendState>, ModelKey<180, PlayerOnlineStatusType>, ModelKey<181, ChannelIdentifier>,
    ModelKey<182, BuffData, StatEffectBuffData, EffectBuffData>, ModelKey<184, QuestData>,
    ModelKey<185, GuildData>, ModelKey<187, GuildMemberRank>, ModelKey<188, PvpRevengeTarget>,
    ModelKey<189, PartyData>, ModelKey<190, ChannelInstanceType>, ModelKey<191, MarketplaceItemIdentifier>,
    ModelKey<192, MarketplaceItemState>, ModelKey<193, ItemSubCategory>, ModelKey<194, PartyMemberRank>,
    ModelKey<195, StatType>, ModelKey<196, BuffStatEffectDataItem>, ModelKey<198, EffectStatCategory>>;

// The family subtypes keep keys of their own for direct dispatch; the type table never returns them.
using SubtypeKeys = std::tuple<ModelKey<117, KillEnemiesQuestProgress>, ModelKey<118, WaitForEventProgress>,
                               ModelKey<119, CollectStaticObjectsQuestProgress>,
                               ModelKey<120, ServerHealthEntityPacket::PlayerChangeReason>,
                               ModelKey<121, ServerHealthEntityPacket::NpcChangeReason>,
                               ModelKey<122, StatEffectBuffData>, ModelKey<123, EffectBuffData>>;

using KeyCodec = ServerModelKeyCodec;
using CodecTable = ServerModelCodecTable;

void WriteRoot(const std::any& boxed, ProtoWriter& w) {
  auto message = UnboxServerModelClass<ServerPacket>(boxed);
  if (!message) ThrowNullValue();
  WriteServerRootBody(w, *message);
}

std::any ReadRoot(std::any boxed, ProtoReader& r) {
  std::shared_ptr<ServerPacket> message =
      boxed.has_value() ? UnboxServerModelClass<ServerPacket>(boxed) : nullptr;
  ReadServerRootBody(r, message);
  return message;
}

template <typename... K>
void AddCodecs(CodecTable& table, std::tuple<K...>*) {
  ((table[K::Value] =
        KeyCodec{&WriteServerModelKey<typename K::Type>, &ReadServerModelKey<typename K::Type>}),
   ...);
}

const CodecTable& Codecs() {
  static const CodecTable table = [] {
    CodecTable t{};
    AddServerMessageKeyCodecs(t);
    AddCodecs(t, static_cast<SubtypeKeys*>(nullptr));
    t[ServerPacketSerializer::RootKey] = KeyCodec{&WriteRoot, &ReadRoot};
    AddCodecs(t, static_cast<ModelKeys*>(nullptr));
    return t;
  }();
  return table;
}

template <std::int32_t K, typename T, typename... Also>
void AddKeys(std::unordered_map<std::type_index, std::int32_t>& map, ModelKey<K, T, Also...>*) {
  map.emplace(typeid(T), K);
  (map.emplace(typeid(Also), K), ...);
}

template <typename... K>
void AddAllKeys(std::unordered_map<std::type_index, std::int32_t>& map, std::tuple<K...>*) {
  (AddKeys(map, static_cast<K*>(nullptr)), ...);
}

const std::unordered_map<std::type_index, std::int32_t>& TypeKeys() {
  static const auto map = [] {
    std::unordered_map<std::type_index, std::int32_t> m;
    m.emplace(typeid(ServerPacket), ServerPacketSerializer::RootKey);
    for (const auto& info : ServerPacketCatalog()) m.emplace(*info.Type, ServerPacketSerializer::RootKey);
    AddAllKeys(m, static_cast<ModelKeys*>(nullptr));
    return m;
  }();
  return map;
}

}  // namespace

std::int32_t ServerPacketSerializer::GetKeyImpl(const std::type_info& type) {
  const auto& keys = TypeKeys();
  auto it = keys.find(type);
  return it == keys.end() ? -1 : it->second;
}

void ServerPacketSerializer::Serialize(std::int32_t key, const std::any& value, ProtoWriter& writer) const {
  if (key < 0 || key > MaxKey) return;
  const KeyCodec& codec = Codecs()[static_cast<std::size_t>(key)];
  if (codec.Write == nullptr) return;
  codec.Write(value, writer);
}

std::any ServerPacketSerializer::Deserialize(std::int32_t key, std::any value, ProtoReader& reader) const {
  if (key < 0 || key > MaxKey) return {};
  const KeyCodec& codec = Codecs()[static_cast<std::size_t>(key)];
  if (codec.Read == nullptr) return {};
  return codec.Read(std::move(value), reader);
}

}  // namespace varnhold
