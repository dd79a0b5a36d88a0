/*
 * Checks the table of integer keys through which ServerPacketSerializer picks a codec for a type.
 * GetKeyImpl maps a type to its key, with subtypes sharing the key of their base, and Serialize
 * and Deserialize then take the key and a value wrapped in std::any. The tests cover the mapping,
 * writing by key and reading by key, together with what happens for keys outside the table and for
 * values of the wrong type.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/server/server_packet_serializer.h"
#include "protocol/wire/wire_error.h"
#include "shared/social/chat_types.h"
#include "shared/guilds/guild.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/meta/marketplace_item.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/packet_catalog.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/combat/player_buff_data.h"
#include "shared/social/player_friend.h"
#include "shared/quests/player_quest.h"
#include "shared/map/tile_position.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ServerRootModelKeys, FamiliesAndMessagesShareTheirBaseKey) {
  // A message class asked for by type yields the root's key, so it is written as a whole root with
  // its type id and not as a bare body.
  for (const auto& info : ServerPacketCatalog()) {
    EXPECT_EQ(ServerPacketSerializer::GetKeyImpl(*info.Type), ServerPacketSerializer::RootKey);
  }
  struct Case {
    const std::type_info* Type;
    std::int32_t Key;
  };
  // Subtypes repeat the number of their base, as 125 and 182 show. The last three types have no
  // key and give -1; ServerAddCollectionItemPacket is among them in spite of its name.
  const Case cases[] = {
      {&typeid(ServerPacket), 124},
      {&typeid(NodeProgressData), 125},
      {&typeid(WaitForEventProgress), 125},
      {&typeid(BuffData), 182},
      {&typeid(EffectBuffData), 182},
      {&typeid(ServerPacketType), 126},
      {&typeid(ChatChannel), 158},
      {&typeid(Guild), 143},
      {&typeid(MarketplaceItemIdentifier), 191},
      {&typeid(PlayerFriend), 139},
      {&typeid(PlayerFriendState), 179},
      {&typeid(ClientPacket), -1},
      {&typeid(int), -1},
      {&typeid(ServerAddCollectionItemPacket), -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ServerPacketSerializer::GetKeyImpl(*c.Type), c.Key) << TypeFullName(*c.Type);
  }
}

// The writer's scope closes before the buffer is copied, so whatever it does on destruction is
// already in the result.
Bytes WriteKeyed(std::int32_t key, const std::any& value) {
  WireBuffer buffer;
  {
    ProtoWriter w(buffer);
    ServerPacketSerializer().Serialize(key, value, w);
  }
  return buffer.ToVector();
}

TEST(ServerRootModelKeys, DispatchRunsTheCodecOfTheKey) {
  EXPECT_EQ(WriteKeyed(158, ChatChannel::Trade), (Bytes{0x08, 0x03}));
  EXPECT_EQ(WriteKeyed(124, std::shared_ptr<ServerPacket>(std::make_shared<ServerDeleteAccountPacket>())),
            (Bytes{0xC2, 0x25, 0x00, 0x08, 0x00}));
  auto line = std::make_shared<ServerChatMessagePacket>();
  line->FactionId = 4;
  // A message key writes the bare body; the root's pointer is taken when it holds that class.
  const auto chatKey = static_cast<std::int32_t>(FindServerPacket(10100) - ServerPacketCatalog().data());
  EXPECT_EQ(WriteKeyed(chatKey, std::shared_ptr<ServerPacket>(line)),
            (Bytes{0x08, 0x00, 0x68, 0x04}));
  EXPECT_EQ(WriteKeyed(chatKey, line),
            (Bytes{0x08, 0x00, 0x68, 0x04}));

  // Keys without a codec write nothing and do not throw.
  for (std::int32_t outside : {-1, 199, 1000}) {
    EXPECT_TRUE(WriteKeyed(outside, ChatChannel::Trade).empty());
  }

  // A value of another type than the key's is a cast error.
  for (const std::any& wrong : {std::any(std::make_shared<InventorySlot>()), std::any(5), std::any()}) {
    try {
      WriteKeyed(143, wrong);
      ADD_FAILURE() << "expected a cast error";
    } catch (const WireException& e) {
      EXPECT_EQ(e.Kind(), WireErrorKind::InvalidCast);
    }
  }
  try {
    // The static type fits here, as the key accepts a root pointer, but the object behind it is of
    // another class, so the check has to look at the object.
    WriteKeyed(chatKey, std::shared_ptr<ServerPacket>(std::make_shared<ServerDeleteAccountPacket>()));
    ADD_FAILURE() << "expected a cast error";
  } catch (const WireException& e) {
    EXPECT_EQ(e.Kind(), WireErrorKind::InvalidCast);
  }
}

// An empty start value makes the codec create the record; a filled one is read into.
std::any ReadKeyed(std::int32_t key, const Bytes& body, std::any start = {}) {
  ProtoReader r(body);
  return ServerPacketSerializer().Deserialize(key, std::move(start), r);
}

TEST(ServerRootModelKeys, ReadersStartFromTheRecordHandedInOrANewOne) {
  auto guild = std::any_cast<std::shared_ptr<Guild>>(ReadKeyed(143, {}));
  ASSERT_NE(guild, nullptr);
  EXPECT_TRUE(guild->GuildMembers.empty());
  EXPECT_FALSE(guild->GuildSkills.has_value());

  auto progress =
      std::any_cast<std::shared_ptr<NodeProgressData>>(ReadKeyed(125, {0xA2, 0xF0, 0x30, 0x02, 0x08, 0x01}));
  auto* waiting = dynamic_cast<WaitForEventProgress*>(progress.get());
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(waiting->EventReceived);

  auto root =
      std::any_cast<std::shared_ptr<ServerPacket>>(ReadKeyed(124, {0xC2, 0x25, 0x00, 0x08, 0xD8, 0x04}));
  EXPECT_EQ(typeid(*root), typeid(ServerDeleteAccountPacket));

  auto existing = std::make_shared<GuildData>();
  existing->Level = 3;
  // 50 07 is field 10 with value 7. The result is the same object that was handed in, and Level
  // keeps its 3 because the input does not mention it.
  auto merged = std::any_cast<std::shared_ptr<GuildData>>(ReadKeyed(185, {0x50, 0x07}, existing));
  EXPECT_EQ(merged, existing);
  EXPECT_EQ(merged->Level, 3);
  EXPECT_EQ(merged->FactionId, 7);

  // An enum reader takes the value after its field header.
  const Bytes enumField{0x08, 0x06};
  ProtoReader r(enumField);
  // Unlike the record readers, which read headers themselves, the enum reader expects the header
  // to be consumed already.
  ASSERT_TRUE(r.ReadFieldHeader());
  EXPECT_EQ(std::any_cast<ChatChannel>(ServerPacketSerializer().Deserialize(158, {}, r)),
            ChatChannel::Faction);

  EXPECT_EQ(std::any_cast<TilePosition>(ReadKeyed(131, {})), TilePosition(0, 0));
  // Structures merge like records: 08 02 replaces X, and Z keeps the 7 it started with.
  EXPECT_EQ(std::any_cast<TilePosition>(ReadKeyed(131, {0x08, 0x02}, TilePosition(5, 7))),
            TilePosition(2, 7));
  EXPECT_EQ(WriteKeyed(131, TilePosition(0, 0)), (Bytes{0x08, 0x00}));

  // An unknown key hands back an empty std::any, so callers must test has_value before casting.
  EXPECT_FALSE(ReadKeyed(199, {}).has_value());
  EXPECT_FALSE(ReadKeyed(-1, {}).has_value());
  EXPECT_FALSE(ServerPacketSerializer::SerializeDateTimeKind());
}

}  // namespace
}  // namespace varnhold
