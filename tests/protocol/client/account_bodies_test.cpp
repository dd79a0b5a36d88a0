#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/client/account_bodies_wire.h"
#include "protocol/client/client_message_test_util.h"
#include "protocol/client/general_serializer.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {
namespace {

const GeneralSerializer kCodec;

template <typename T>
std::string Body(const T& value) {
  return ToHex(kCodec.Serialize(value));
}

std::shared_ptr<AuthToken> Token(const char* text, AuthType type) {
  auto token = std::make_shared<AuthToken>();
  if (text) token->Token = text;
  token->Type = type;
  return token;
}

std::shared_ptr<LeaderboardItem> Item(std::int64_t value) {
  auto item = std::make_shared<LeaderboardItem>();
  item->Value = value;
  return item;
}

struct ExampleCase {
  const char* Name;
  std::function<std::string()> Write;
  const char* Expected;
};

TEST(AccountBodies, BodiesHaveTheAgreedBytes) {
  const ExampleCase cases[] = {
      {"leaderboard request, faction 3, global",
       [] {
         LeaderboardRequest r;
         r.Faction = 3;
         r.Global = true;
         return Body(r);
       },
       "08 03 18 01"},
      {"leaderboard request, nothing set", [] { return Body(LeaderboardRequest{}); }, "08 00"},
      {"new auth response", [] { return Body(PlayerAuthResponse{}); }, "08 00"},
      {"device token without text", [] { return Body(*Token(nullptr, AuthType::Device)); }, "10 00"},
      {"equipment slot at zero", [] { return Body(EquipmentInventorySlot{}); }, "08 00"},
      {"equipment slot -1",
       [] {
         EquipmentInventorySlot slot;
         slot.SlotId = -1;
         return Body(slot);
       },
       "08 00 28 FF FF FF FF FF FF FF FF FF 01"},
      {"leaderboard row with value only", [] { return Body(*Item(1500)); }, "0A 00 18 DC 0B"},
      {"one category with one row",
       [] {
         SkillLeaderboard board;
         board.Data["Fishing"] = SkillLeaderboard::Rows{Item(1500)};
         return Body(board);
       },
       "0A 10 0A 07 46 69 73 68 69 6E 67 12 05 0A 00 18 DC 0B"},
      {"one category, empty list",
       [] {
         SkillLeaderboard board;
         board.Data["Fishing"] = SkillLeaderboard::Rows{};
         return Body(board);
       },
       "0A 09 0A 07 46 69 73 68 69 6E 67"},
      {"one category, no list",
       [] {
         SkillLeaderboard board;
         board.Data["Fishing"] = std::nullopt;
         return Body(board);
       },
       "0A 09 0A 07 46 69 73 68 69 6E 67"},
      {"rank under the empty key",
       [] {
         SkillLeaderboard board;
         board.IndividualRank.emplace();
         (*board.IndividualRank)[""] = std::make_shared<IndividualRank>();
         return Body(board);
       },
       "12 02 12 00"},
      {"bind answer with code 0",
       [] {
         PlayerBindResponse r;
         r.Information = InfoTypes::InvalidName;
         return Body(r);
       },
       "08 00"},
      {"bind answer without code", [] { return Body(PlayerBindResponse{}); }, ""},
      {"wrapper with empty data",
       [] {
         RSAPacket p;
         p.EncryptedData.emplace();
         return Body(p);
       },
       "0A 00"},
      {"info code by itself", [] { return Body(InfoTypes::Success); }, "08 3C"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Write(), ToHex(Hex(c.Expected))) << c.Name;
}

TEST(AccountBodies, FullyPopulatedBodiesSurviveARoundTrip) {
  PlayerAuthRequest auth;
  auth.AuthToken = Token("google-id-token", AuthType::Google);
  auth.ClientVersion = "1.9.3";
  auth.DeviceGuid = "device-1";
  auth.DeviceType = DeviceType::IOS;

  PlayerAuthResponse response;
  response.PlayerExists = response.Maintenance = response.AuthTokenOutDated = response.Legacy = true;
  auto faction = std::make_shared<FactionInformation>();
  faction->FactionId = 5;
  faction->FactionName = "Thornmere";
  faction->InstanceType = ChannelInstanceType::FactionGroup;
  faction->LaunchDate = "05/03/2021";
  faction->MinChannelCount = 2;
  faction->FactionCount = 300;
  faction->ActiveFactionCount = 30;
  faction->GroupedFactionIds = {1, 3, 4};
  faction->CountsUpdatedAt = "never on the wire";
  response.Factions = {faction, std::make_shared<FactionInformation>()};
  response.MinClientVersion = "1.2.0";
  response.FactionId = 5;
  response.Channel = std::make_shared<ChannelInstance>(
      ChannelInstance{"play.test", 7777, ChannelInstanceType::Open, 2, "Two", 12, 5, 7778});
  response.AuthType = AuthType::Apple;
  response.ClientAccessToken = "access";
  response.CharacterData = FullCharacter();
  auto slot = std::make_shared<EquipmentInventorySlot>();
  slot->ItemId = 90;
  slot->SlotId = 4;
  slot->Secondary = true;
  response.EquipmentInventory = {slot};
  response.MinClientTcpVersion = "1.0";

  PlayerBindRequest bind;
  bind.NewAuthToken = Token("apple-token", AuthType::Apple);
  bind.ExistingAuthToken = Token("device-1", AuthType::Device);
  bind.DeviceGuid = "device-1";
  bind.DeviceType = DeviceType::IOS;

  PlayerBindResponse bound;
  bound.Information = InfoTypes::Success;
  bound.RequireNewToken = true;
  bound.AuthIdentifier =
      std::make_shared<PlayerAuthIdentifier>(PlayerAuthIdentifier{"sub-1", AuthType::Apple});

  LeaderboardRequest ask{4, TestGuid(1), true, true};

  LeaderboardResponse boards;
  boards.SkillLeaderboard = std::make_shared<SkillLeaderboard>();
  auto row = std::make_shared<LeaderboardItem>();
  *row = LeaderboardItem{TestGuid(9), "Ann", 1500, LeaderboardItem::LeaderboardItemType::Guild, 20, 5};
  boards.SkillLeaderboard->Data = {{"Fishing", SkillLeaderboard::Rows{row, Item(3)}},
                                   {"Mining", std::nullopt}};
  boards.SkillLeaderboard->IndividualRank.emplace();
  (*boards.SkillLeaderboard->IndividualRank)["Fishing"] =
      std::make_shared<IndividualRank>(IndividualRank{41});
  boards.SkillLeaderboard->Global = boards.SkillLeaderboard->IncludeInactive = true;

  RSAPacket wrapped;
  wrapped.EncryptedData = Bytes{1, 2, 3};
  wrapped.Key = Bytes{4, 5};

  struct Case {
    const char* Name;
    std::function<Bytes()> Write;
    std::function<Bytes(const Bytes&)> Rewrite;
    std::vector<int> Tags;
  };
  auto rewrite = [](auto sample) {
    return [](const Bytes& bytes) { return kCodec.Serialize(kCodec.Deserialize<decltype(sample)>(bytes)); };
  };
  const Case cases[] = {
      {"auth request", [&] { return kCodec.Serialize(auth); }, rewrite(auth), {1, 2, 3, 4}},
      {"auth response",
       [&] { return kCodec.Serialize(response); },
       rewrite(response),
       {1, 4, 5, 6, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"bind request", [&] { return kCodec.Serialize(bind); }, rewrite(bind), {1, 2, 3, 4}},
      {"bind response", [&] { return kCodec.Serialize(bound); }, rewrite(bound), {1, 2, 3}},
      {"leaderboard request", [&] { return kCodec.Serialize(ask); }, rewrite(ask), {1, 2, 3, 4}},
      {"leaderboard response", [&] { return kCodec.Serialize(boards); }, rewrite(boards), {1}},
      {"leaderboards",
       [&] { return kCodec.Serialize(*boards.SkillLeaderboard); },
       rewrite(*boards.SkillLeaderboard),
       {1, 1, 2, 3, 4}},
      {"faction",
       [&] { return kCodec.Serialize(*faction); },
       rewrite(*faction),
       {1, 2, 3, 4, 5, 6, 7, 8, 8, 8}},
      {"wrapper", [&] { return kCodec.Serialize(wrapped); }, rewrite(wrapped), {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bytes bytes = c.Write();
    EXPECT_EQ(FieldNumbersOf(bytes), c.Tags) << ToHex(bytes);
    EXPECT_EQ(ToHex(c.Rewrite(bytes)), ToHex(bytes));
  }

  const auto back = kCodec.Deserialize<PlayerAuthResponse>(kCodec.Serialize(response));
  ASSERT_EQ(back.Factions.size(), 2u);
  EXPECT_EQ(*back.Factions[0], *faction);
  EXPECT_TRUE(back.Factions[0]->CountsUpdatedAt.empty());
  EXPECT_EQ(back.Factions[0]->FactionCount, 300);
  EXPECT_EQ(back.FindFaction(5), back.Factions[0]);
  ASSERT_NE(back.Channel, nullptr);
  EXPECT_EQ(back.Channel->Address, "play.test");
  EXPECT_EQ(back.Channel->TcpPort, 7778);
  EXPECT_EQ(back.ClientAccessToken, "access");
  ASSERT_EQ(back.EquipmentInventory.size(), 1u);
  EXPECT_TRUE(back.EquipmentInventory[0]->Secondary);
  EXPECT_EQ(back.CharacterData->AvatarId, 200);

  const auto ranks = kCodec.Deserialize<LeaderboardResponse>(kCodec.Serialize(boards));
  ASSERT_NE(ranks.SkillLeaderboard, nullptr);
  EXPECT_EQ(ranks.SkillLeaderboard->RankIn("Fishing"), 41);
  EXPECT_FALSE(ranks.SkillLeaderboard->Data.at("Mining").has_value());
  EXPECT_EQ(ranks.SkillLeaderboard->Data.at("Fishing")->at(0)->Name, "Ann");
}

TEST(AccountBodies, ReadersFollowTheMergeRules) {
  // An empty answer: PlayerExists false, an empty (not missing) realm list, no channel.
  const auto empty = kCodec.Deserialize<PlayerAuthResponse>(Bytes{});
  EXPECT_FALSE(empty.PlayerExists);
  EXPECT_TRUE(empty.Factions.empty());
  EXPECT_EQ(empty.Channel, nullptr);
  EXPECT_FALSE(empty.MinClientVersion.has_value());

  // Grouped realms arrive one by one and packed; the second run is appended.
  const auto faction = kCodec.Deserialize<FactionInformation>(Hex("40 01 08 05 42 02 03 04"));
  EXPECT_EQ(faction.FactionId, 5);
  EXPECT_EQ(faction.GroupedFactionIds, (std::vector<std::int32_t>{1, 3, 4}));

  // Code 0 is a value; an answer without field 1 has none.
  EXPECT_EQ(kCodec.Deserialize<PlayerBindResponse>(Hex("08 00")).Information, InfoTypes::InvalidName);
  EXPECT_FALSE(kCodec.Deserialize<PlayerBindResponse>(Bytes{}).Information.has_value());

  // A leaderboard answer without ranks has no rank map; a rank under the empty key reads back.
  const auto noRanks = kCodec.Deserialize<SkillLeaderboard>(Hex("0A 09 0A 07 46 69 73 68 69 6E 67"));
  EXPECT_FALSE(noRanks.IndividualRank.has_value());
  ASSERT_EQ(noRanks.Data.count("Fishing"), 1u);
  EXPECT_FALSE(noRanks.Data.at("Fishing").has_value());
  const auto emptyKey = kCodec.Deserialize<SkillLeaderboard>(Hex("12 02 12 00"));
  ASSERT_TRUE(emptyKey.IndividualRank.has_value());
  ASSERT_EQ(emptyKey.IndividualRank->count(""), 1u);
  EXPECT_EQ(emptyKey.IndividualRank->at("")->Rank, 0);
  // Two rank entries of one key keep the later; two data entries of one key (or one without a key) fail.
  const auto twice =
      kCodec.Deserialize<SkillLeaderboard>(Hex("12 05 0A 01 41 12 00  12 07 0A 01 41 12 02 08 07"));
  EXPECT_EQ(twice.RankIn("A"), 7);
  EXPECT_THROW(kCodec.Deserialize<SkillLeaderboard>(Hex("0A 03 0A 01 41  0A 03 0A 01 41")), WireException);
  EXPECT_THROW(kCodec.Deserialize<SkillLeaderboard>(Hex("0A 02 12 00")), WireException);

  // Repeated wrapper fields join their bytes.
  const auto wrapped = kCodec.Deserialize<RSAPacket>(Hex("0A 02 01 02 0A 01 03 12 01 09"));
  EXPECT_EQ(wrapped.EncryptedData, (Bytes{1, 2, 3}));
  EXPECT_EQ(wrapped.Key, (Bytes{9}));

  // A list and a data entry by themselves.
  const LeaderboardItemList rows{Item(1500)};
  EXPECT_EQ(ToHex(kCodec.Serialize(rows)), "0A 05 0A 00 18 DC 0B");
  EXPECT_EQ(kCodec.Deserialize<LeaderboardItemList>(kCodec.Serialize(rows)).size(), 1u);
  const LeaderboardDataEntry entry{"Fishing", SkillLeaderboard::Rows{Item(1500)}};
  EXPECT_EQ(ToHex(kCodec.Serialize(entry)), "0A 07 46 69 73 68 69 6E 67 12 05 0A 00 18 DC 0B");
  const auto entryBack = kCodec.Deserialize<LeaderboardDataEntry>(kCodec.Serialize(entry));
  EXPECT_EQ(entryBack.first, "Fishing");
  ASSERT_TRUE(entryBack.second.has_value());
  EXPECT_EQ(entryBack.second->at(0)->Value, 1500);

  // Types the codec does not know, and null rows, are refused.
  EXPECT_THROW(kCodec.Serialize(ChannelIdentifier{}), WireException);
  const LeaderboardItemList withNull{nullptr};
  EXPECT_THROW(kCodec.Serialize(withNull), WireException);
}

}  // namespace
}  // namespace varnhold
