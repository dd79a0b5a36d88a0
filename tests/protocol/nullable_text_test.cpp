// Every text member that the wire writes "when not null" and that a new record leaves null: a new record
// writes nothing for it, a body without it reads as null, and an empty text is written as its key and a
// zero length, and reads back as empty, not null.

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/client/account_bodies_wire.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "protocol/client/map_file_codec.h"
#include "protocol/records/character_data_wire.h"
#include "protocol/records/guild_wire.h"
#include "protocol/records/marketplace_item_wire.h"
#include "protocol/records/party_wire.h"
#include "protocol/records/player_friend_wire.h"
#include "protocol/records/player_quest_wire.h"
#include "protocol/records/sign_in_records_wire.h"
#include "protocol/records/skill_leaderboard_wire.h"
#include "protocol/records/state_debug_information_wire.h"
#include "protocol/server/server_packet_wire.h"
#include "protocol/wire/wire_serializer.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One table row with its record type erased, so that members of unrelated records can share one
// array and one loop. The functions keep the type inside their lambdas and hand out only bytes or
// an optional text.
struct NullableText {
  std::string Name;
  // Written by hand in each row rather than asked of the serializer, so a member that moves to
  // another field number fails the test.
  std::uint32_t Tag;
  std::function<Bytes()> WriteNew;
  std::function<Bytes()> WriteEmpty;
  // Null and empty must stay apart here, which is why the result is an optional and not a plain
  // string.
  std::function<std::optional<std::string>(const Bytes&)> ReadBack;
};

// Taking the member as std::optional<std::string> keeps each row from compiling once it is plain text.
template <class T>
NullableText Row(std::string name, std::uint32_t tag, std::optional<std::string> T::*member) {
  // T follows from the member pointer alone. For a member inherited from a base class the
  // pointer's type names the base, so the row would test the base record. Serialize gives the
  // record's own body with no root around it; rows such as ClientDeviceAuthPacket.DeviceGuid rely
  // on that, since a root would put its type id in field 1.
  return {std::move(name), tag, [] { return Serialize(T{}); },
          [member] {
            // Everything but the one member stays as in a new record, so any difference from
            // WriteNew comes from that member.
            T value{};
            // Assigning an empty string makes the optional hold a value; it does not reset it to
            // null.
            value.*member = std::string();
            return Serialize(value);
          },
          [member](const Bytes& bytes) { return Deserialize<T>(bytes).*member; }};
}

// How many fields the body holds at tag, and whether every one of them is an empty text.
struct TagCount {
  int Count = 0;
  // Stays true when nothing was found at the tag, so it means something only together with Count.
  bool AllEmpty = true;
};
// Counts instead of stopping at the first hit, so that a text written twice is noticed. The parse
// is done by libprotobuf, which keeps an error shared by our writer and reader from hiding itself.
TagCount FieldsAt(const Bytes& body, std::uint32_t tag) {
  google::protobuf::UnknownFieldSet set;
  // An ASSERT macro cannot be used in a function that returns a value. After a failed parse the
  // test is marked failed and the count covers whatever was read.
  EXPECT_TRUE(set.ParseFromArray(body.data(), static_cast<int>(body.size())));
  TagCount found;
  for (int i = 0; i < set.field_count(); ++i) {
    const auto& f = set.field(i);
    if (static_cast<std::uint32_t>(f.number()) != tag) continue;
    ++found.Count;
    // The wire type is tested first because length_delimited() may be called only on a field of
    // that type; a number at this tag makes the result false.
    found.AllEmpty = found.AllEmpty && f.type() == google::protobuf::UnknownField::TYPE_LENGTH_DELIMITED &&
                     f.length_delimited().empty();
  }
  return found;
}

TEST(NullableTexts, NewRecordsWriteNothingAbsentReadsNullEmptyWritesKeyAndZeroLength) {
  // A new nullable text needs one row here: a name for the failure message, its field number and
  // the member pointer. Rows do not depend on each other or on their order.
  const NullableText rows[] = {
      Row("ServerStartQuestsPacket.QuestToTrack", 2, &ServerStartQuestsPacket::QuestToTrack),
      Row("ServerUserAuthenticatedPacket.BanUntilDate", 3, &ServerUserAuthenticatedPacket::BanUntilDate),
      Row("ServerUserAuthenticatedPacket.BanReason", 7, &ServerUserAuthenticatedPacket::BanReason),
      Row("ServerBoundAccountPacket.Email", 3, &ServerBoundAccountPacket::Email),
      Row("ServerChatMessagePacket.Message", 2, &ServerChatMessagePacket::Message),
      Row("ServerChatMessagePacket.Name", 3, &ServerChatMessagePacket::Name),
      Row("ServerChatMessagePacket.Room", 5, &ServerChatMessagePacket::Room),
      Row("ServerChatMessagePacket.SentAt", 9, &ServerChatMessagePacket::SentAt),
      Row("ServerChatMessagePacket.GuildPrefix", 14, &ServerChatMessagePacket::GuildPrefix),
      Row("ServerGuildNameUpdatePacket.Name", 1, &ServerGuildNameUpdatePacket::Name),
      Row("ServerGuildPrefixUpdatePacket.Prefix", 1, &ServerGuildPrefixUpdatePacket::Prefix),
      Row("ServerGuildDescriptionUpdatePacket.Description", 1, &ServerGuildDescriptionUpdatePacket::Description),
      Row("ServerHealthEntityPacket::PlayerChangeReason.Name", 1, &ServerHealthEntityPacket::PlayerChangeReason::Name),
      Row("ServerUpdateNamePacket.Name", 1, &ServerUpdateNamePacket::Name),
      Row("ServerCheckCharacterNameResultPacket.CharacterName", 2, &ServerCheckCharacterNameResultPacket::CharacterName),
      Row("PartyMember.Name", 4, &PartyMember::Name),
      Row("StateDebugInformation.NpcInfo", 1, &StateDebugInformation::NpcInfo),
      Row("StateDebugInformation.CurrentState", 2, &StateDebugInformation::CurrentState),
      Row("StateDebugInformation.NextState", 3, &StateDebugInformation::NextState),
      Row("StateDebugInformation.CurrentTarget", 4, &StateDebugInformation::CurrentTarget),
      Row("CharacterData.Name", 1, &CharacterData::Name),
      Row("GuildData.Name", 2, &GuildData::Name),
      Row("GuildData.Prefix", 3, &GuildData::Prefix),
      Row("GuildData.Description", 4, &GuildData::Description),
      Row("GuildMember.Name", 4, &GuildMember::Name),
      Row("GuildMember.LastLoginDateTime", 9, &GuildMember::LastLoginDateTime),
      Row("SearchGuild.Name", 2, &SearchGuild::Name),
      Row("SearchGuild.Prefix", 3, &SearchGuild::Prefix),
      Row("SearchGuild.Leader", 7, &SearchGuild::Leader),
      Row("AuthToken.Token", 1, &AuthToken::Token),
      Row("PlayerAuthIdentifier.Identifier", 1, &PlayerAuthIdentifier::Identifier),
      Row("ClientPlayerAuthData.Email", 2, &ClientPlayerAuthData::Email),
      Row("ChannelInstance.Address", 1, &ChannelInstance::Address),
      Row("ChannelInstance.ChannelName", 5, &ChannelInstance::ChannelName),
      Row("FactionInformation.FactionName", 2, &FactionInformation::FactionName),
      Row("FactionInformation.LaunchDate", 4, &FactionInformation::LaunchDate),
      Row("LeaderboardItem.Name", 2, &LeaderboardItem::Name),
      Row("PlayerFriend.Name", 3, &PlayerFriend::Name),
      Row("MarketplaceItem.SellerName", 2, &MarketplaceItem::SellerName),
      Row("PlayerQuest.QuestId", 1, &PlayerQuest::QuestId),
      Row("ClientProgressQuestPacket.QuestId", 1, &ClientProgressQuestPacket::QuestId),
      Row("ClientSendEventQuestPacket.Data", 2, &ClientSendEventQuestPacket::Data),
      Row("ClientDeviceAuthPacket.DeviceGuid", 1, &ClientDeviceAuthPacket::DeviceGuid),
      Row("ClientDeviceAuthPacket.ClientVersion", 2, &ClientDeviceAuthPacket::ClientVersion),
      Row("ClientGoogleAuthPacket.AuthToken", 1, &ClientGoogleAuthPacket::AuthToken),
      Row("ClientGoogleAuthPacket.ClientVersion", 2, &ClientGoogleAuthPacket::ClientVersion),
      Row("ClientGoogleAuthPacket.DeviceGuid", 3, &ClientGoogleAuthPacket::DeviceGuid),
      Row("ClientGoogleAuthPacket.ClientAccessToken", 4, &ClientGoogleAuthPacket::ClientAccessToken),
      Row("ClientAuthPacket.AuthToken", 1, &ClientAuthPacket::AuthToken),
      Row("ClientAuthPacket.ClientVersion", 3, &ClientAuthPacket::ClientVersion),
      Row("ClientAuthPacket.DeviceGuid", 4, &ClientAuthPacket::DeviceGuid),
      Row("ClientGoogleBindAccountPacket.AuthToken", 1, &ClientGoogleBindAccountPacket::AuthToken),
      Row("ClientUnbindAccountPacket.Identifier", 2, &ClientUnbindAccountPacket::Identifier),
      Row("ClientNewAccountAuthPacket.DeviceGuid", 1, &ClientNewAccountAuthPacket::DeviceGuid),
      Row("ClientNewAccountAuthPacket.ClientVersion", 2, &ClientNewAccountAuthPacket::ClientVersion),
      Row("ClientChatMessagePacket.ChatMessage", 2, &ClientChatMessagePacket::ChatMessage),
      Row("ClientChatMessagePacket.Room", 3, &ClientChatMessagePacket::Room),
      Row("PlayerAuthRequest.ClientVersion", 2, &PlayerAuthRequest::ClientVersion),
      Row("PlayerAuthRequest.DeviceGuid", 3, &PlayerAuthRequest::DeviceGuid),
      Row("PlayerAuthResponse.MinClientVersion", 7, &PlayerAuthResponse::MinClientVersion),
      Row("PlayerAuthResponse.ClientAccessToken", 13, &PlayerAuthResponse::ClientAccessToken),
      Row("PlayerAuthResponse.MinClientTcpVersion", 16, &PlayerAuthResponse::MinClientTcpVersion),
      Row("PlayerBindRequest.DeviceGuid", 3, &PlayerBindRequest::DeviceGuid),
      Row("ClientGuildCreatePacket.Name", 1, &ClientGuildCreatePacket::Name),
      Row("ClientGuildCreatePacket.Prefix", 2, &ClientGuildCreatePacket::Prefix),
      Row("ClientGuildNameUpdatePacket.Name", 1, &ClientGuildNameUpdatePacket::Name),
      Row("ClientGuildPrefixUpdatePacket.Prefix", 1, &ClientGuildPrefixUpdatePacket::Prefix),
      Row("ClientGuildDescriptionUpdatePacket.Description", 1, &ClientGuildDescriptionUpdatePacket::Description),
      Row("ClientCreatePlayerPacket.DeviceGuid", 2, &ClientCreatePlayerPacket::DeviceGuid),
      Row("ClientCheckCharacterNamePacket.CharacterName", 1, &ClientCheckCharacterNamePacket::CharacterName),
      Row("ClientNameUpdatePacket.Name", 1, &ClientNameUpdatePacket::Name),
      Row("ClientUseNameChangeBagItemPacket.Name", 2, &ClientUseNameChangeBagItemPacket::Name),
      Row("MapConfigData.MapName", 8, &MapConfigData::MapName),
      Row("GridInfo.FileName", 8, &GridInfo::FileName)
  };
  for (const auto& row : rows) {
    // Adds the row's name to each failure below; without it the loop would not tell which member
    // went wrong.
    SCOPED_TRACE(row.Name);
    // Not necessarily zero bytes long, since a record may write other members even when new. That
    // is why the checks look at one tag and later at the growth in size, not at the whole body.
    const Bytes fresh = row.WriteNew();
    EXPECT_EQ(FieldsAt(fresh, row.Tag).Count, 0) << ToHex(fresh);
    EXPECT_EQ(row.ReadBack(fresh), std::nullopt);
    // Covers a sender that leaves out every field: the reader must not turn the missing text into
    // an empty one.
    EXPECT_EQ(row.ReadBack(Bytes{}), std::nullopt);

    // The growth depends on the key's size. Tag 14 gives 14 * 8 + 2 = 114, one byte, so 72 00 adds
    // two bytes. Tag 16 gives 130, which needs two bytes as a varint, so 82 01 00 adds three;
    // PlayerAuthResponse.MinClientTcpVersion is the row that takes this path.
    const Bytes empty = row.WriteEmpty();
    const TagCount at = FieldsAt(empty, row.Tag);
    // Exactly one, because a second empty copy would still read back as empty and pass the last
    // check.
    EXPECT_EQ(at.Count, 1) << ToHex(empty);
    EXPECT_TRUE(at.AllEmpty) << ToHex(empty);
    // Only the key and the zero length were added.
    EXPECT_EQ(empty.size(), fresh.size() + (row.Tag < 16 ? 2u : 3u)) << ToHex(empty);
    // An optional holding "" is not equal to nullopt, so a reader that treats zero length as
    // absent fails here.
    EXPECT_EQ(row.ReadBack(empty), std::optional<std::string>(""));
  }
}

// Follows the null rule through two levels of nesting: a null name inside a record, inside a
// packet body, inside a root.
TEST(NullableTexts, AnAppearanceWithOnlyAHairStyleGoesOutWithoutAName) {
  auto message = std::make_shared<ClientUseChangeCharacterBagItemPacket>();
  message->ClientPacketType = ClientPacketType::ClientUseChangeCharacterBagItemPacket;
  // The record has to be attached before HairIndex is set through it on the next line.
  message->CharacterData = std::make_shared<CharacterData>();
  message->CharacterData->HairIndex = 2;
  // AA 51 is the key of field 1301 and 04 the body length. In the body, 12 02 opens field 2 with
  // two bytes, and 18 02 is HairIndex, field 3, with value 2. An empty name instead of a null one
  // would add 0A 00 there and raise both lengths by two. The closing 95 0A is 1301 as the type id.
  EXPECT_EQ(ToHex(ClientPacketSerializer().Serialize(*message)), "AA 51 04 12 02 18 02 08 95 0A");

  // Records carried whole: nothing at all when nothing is set.
  EXPECT_EQ(ToHex(Serialize(CharacterData{})), "");
  EXPECT_EQ(ToHex(Serialize(ChannelInstance{})), "");
}

}  // namespace
}  // namespace varnhold
