/*
 * Checks the info packet, which carries a list of codes, one optional code and text arguments. The
 * tests cover the round trip, the exact bytes for zero and empty values, both ways a code list can
 * arrive, and the popup texts built from the codes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/server/info_packets_wire.h"
#include "protocol/server/server_message_test_util.h"
#include "protocol/wire/wire_error.h"

namespace varnhold {
namespace {

TEST(ServerInfoPackets, FullyPopulatedMessageSurvivesARoundTrip) {
  ExpectServerRoundTrip({"info",
                         [] {
                           auto p = std::make_shared<ServerInfoPacket>();
                           // -1 has no named code; it is here to show that negative and unknown
                           // values come back unchanged.
                           p->Informations = {InfoTypes::ItemsCollected, static_cast<InfoTypes>(-1)};
                           p->Information = InfoTypes::PlayerSkillToLow;
                           p->Arguments = {"Mining", "30"};
                           return p;
                         },
                         {1, 1, 2, 3, 3}});
}

// Code 0 is InvalidName, so it must be told apart from no code: 10 00 against nothing. In the list
// case each code has its own tag, 08 00 and 08 3C (60), and an empty argument is still an element,
// 1A 00.
TEST(ServerInfoPackets, CodeZeroIsAValueAndEmptyListsWriteNothing) {
  const ServerBodyCase cases[] = {
      {"code 0 is written",
       [] {
         auto p = std::make_shared<ServerInfoPacket>();
         p->Information = InfoTypes::InvalidName;
         return p;
       },
       "10 00"},
      {"no code, empty lists", [] { return std::make_shared<ServerInfoPacket>(); }, ""},
      {"codes repeat, never packed",
       [] {
         auto p = std::make_shared<ServerInfoPacket>();
         p->Informations = {InfoTypes::InvalidName, InfoTypes::Success};
         p->Arguments = {""};
         return p;
       },
       "08 00 08 3C 1A 00"},
  };
  for (const auto& c : cases) ExpectServerBody(c);

  const auto zero = ReadBodyAs<ServerInfoPacket>(Hex("10 00"));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->Information, InfoTypes::InvalidName);
  const auto none = ReadBodyAs<ServerInfoPacket>(Bytes{});
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->Information.has_value());
  EXPECT_TRUE(none->Informations.empty());
  EXPECT_TRUE(InfoPopupTexts(*none).empty());
}

TEST(ServerInfoPackets, CodesReadPackedAndSeparateInArrivalOrder) {
  // 0A 02 03 05 is a packed block with codes 3 and 5, and 08 07 adds 7 on its own. Both forms
  // append to one list in arrival order.
  const auto info = ReadBodyAs<ServerInfoPacket>(Hex("0A 02 03 05 08 07 1A 01 41 1A 01 42"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Informations,
            (std::vector<InfoTypes>{InfoTypes::CantOpenChest, InfoTypes::EntityDoesntExist,
                                    InfoTypes::OutOfRange}));
  EXPECT_EQ(info->Arguments, (std::vector<std::string>{"A", "B"}));
  // Gives one text per code in list order. The last check below sends 4294967296, the first value
  // past 32 bits, which must throw instead of being cut to 0.
  EXPECT_EQ(InfoPopupTexts(*info),
            (std::vector<std::string>{"Another player is currently looting this", "The entity is no longer available",
                                      "You're too far away"}));
  // A code outside 32 bits does not fit.
  EXPECT_THROW(ServerPacketSerializer().Deserialize(
                   ServerRootWithBody(ServerPacketType::ServerInfoPacket, Hex("08 80 80 80 80 10"))),
               WireException);
}

}  // namespace
}  // namespace varnhold
