/*
 * Checks the outer layer that wraps the server's messages: a body under the field number of its
 * class, then the type id in field 1, then the addressed entity in field 2. Tests compare written
 * bytes with hand-made ones and feed the reader reordered, repeated, unknown and broken fields.
 * The class of the result comes from the body's field number, while the type id is plain data kept
 * beside it. ReadDatagram sits on top of Deserialize: it logs an error and returns null for input
 * that is malformed or whose routed id does not fit its body.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/log.h"
#include "protocol/server/server_packet_serializer.h"
#include "protocol/wire/wire_error.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The sixteen bytes all differ, so a misplaced one shows. In the field below the first three
// groups are byte-reversed (00112233 becomes 33 22 11 00), and the last two keep their text order.
const Guid kEntity = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
// Field 2 holding kEntity in the Guid form.
const Bytes kEntityField{0x12, 0x12, 0x09, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77,
                         0x66, 0x11, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
// The tag is 600 * 8 + 2 = 4802, which as a varint is C2 25; the 00 is the length.
const Bytes kDeleteAccountBody{0xC2, 0x25, 0x00};  // field 600, empty body
// The varint D8 04 is 88 + 4 * 128 = 600.
const Bytes kType600{0x08, 0xD8, 0x04};

// GoogleTest builds a new fixture for each test, so the serializer carries nothing over from one
// test to the next.
class ServerRootTest : public ::testing::Test {
 protected:
  Bytes Write(const ServerPacket& message) { return serializer.Serialize(message); }
  std::shared_ptr<ServerPacket> Read(const Bytes& bytes) { return serializer.Deserialize(bytes); }

  ServerPacketSerializer serializer;
};

TEST_F(ServerRootTest, BodyComesFirstThenTheTypeIdThenTheEntity) {
  struct Case {
    const char* Name;
    std::shared_ptr<ServerPacket> Message;
    // Assigned to the message before writing. The type id is not derived from the class: left at
    // NotSet, it goes out as 08 00 even under a delete-account body.
    ServerPacketType Stamped;
    Guid Entity;
    Bytes Expected;
  };
  // The type id is written even at zero, whereas the entity is left out when it is empty. A plain
  // root has no body and starts with its type id.
  const Case cases[] = {
      {"delete account",
       std::make_shared<ServerDeleteAccountPacket>(),
       ServerPacketType::ServerDeleteAccountPacket,
       Guid::Empty,
       {0xC2, 0x25, 0x00, 0x08, 0xD8, 0x04}},
      {"invalid version",
       std::make_shared<ServerInvalidVersionPacket>(),
       ServerPacketType::ServerInvalidVersionPacket,
       Guid::Empty,
       {0xA2, 0x1F, 0x00, 0x08, 0xF4, 0x03}},
      {"type left unset",
       std::make_shared<ServerDeleteAccountPacket>(),
       ServerPacketType::NotSet,
       Guid::Empty,
       {0xC2, 0x25, 0x00, 0x08, 0x00}},
      {"addressed", std::make_shared<ServerDeleteAccountPacket>(),
       ServerPacketType::ServerDeleteAccountPacket, kEntity,
       Concat({kDeleteAccountBody, kType600, kEntityField})},
      {"plain root", std::make_shared<ServerPacket>(), ServerPacketType::ServerDeleteAccountPacket, kEntity,
       Concat({kType600, kEntityField})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Message->ServerPacketType = c.Stamped;
    c.Message->ServerInstanceId = c.Entity;
    const Bytes bytes = Write(*c.Message);
    EXPECT_EQ(bytes, c.Expected);
    auto back = Read(bytes);
    // typeid of the dereferenced pointers compares runtime classes; a plain root must come back as
    // a plain root.
    EXPECT_EQ(typeid(*back), typeid(*c.Message));
    EXPECT_EQ(back->ServerPacketType, c.Stamped);
    EXPECT_EQ(back->ServerInstanceId, c.Entity);
  }
}

TEST_F(ServerRootTest, ChestSpawnTravelsAtTheIdOfItsOlderEnumeratorName) {
  ServerSpawnChestObjectPacket chest;
  chest.ServerPacketType = ServerPacketType::ServerCreateChestObjectPacket;
  const Bytes bytes = Write(chest);
  // Six bytes are needed for the two three-byte slices below to stay inside the buffer without
  // overlapping.
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ((Bytes{bytes.begin(), bytes.begin() + 3}), (Bytes{0xA2, 0x83, 0x01}));  // field 2100
  // B4 10 is 52 + 16 * 128 = 2100, the same number as the body's field.
  EXPECT_EQ((Bytes{bytes.end() - 3, bytes.end()}), (Bytes{0x08, 0xB4, 0x10}));
  EXPECT_EQ(typeid(*Read(bytes)), typeid(ServerSpawnChestObjectPacket));
}

TEST_F(ServerRootTest, ResultDoesNotDependOnTheOrderOfTheFields) {
  struct Case {
    const char* Name;
    Bytes Input;
    const std::type_info* Type;
    std::int32_t Id;
    Guid Entity;
  };
  // Unknown fields are skipped by their wire type, so the known ones after them still count. In
  // the last case AA 25 is field 597, which selects no class; its two bytes are skipped, and the
  // result is a plain root with id 597. Without a type field the id stays 0.
  const Case cases[] = {
      {"body, 1, 2", Concat({kDeleteAccountBody, kType600, kEntityField}), &typeid(ServerDeleteAccountPacket),
       600, kEntity},
      {"1, 2, body", Concat({kType600, kEntityField, kDeleteAccountBody}), &typeid(ServerDeleteAccountPacket),
       600, kEntity},
      {"2, body, 1", Concat({kEntityField, kDeleteAccountBody, kType600}), &typeid(ServerDeleteAccountPacket),
       600, kEntity},
      {"unknown field, then body", Concat({{0x18, 0x07}, kDeleteAccountBody}),
       &typeid(ServerDeleteAccountPacket), 0, Guid::Empty},
      {"last type field wins", Concat({{0x08, 0x01}, kDeleteAccountBody, {0x08, 0x02}}),
       &typeid(ServerDeleteAccountPacket), 2, Guid::Empty},
      {"empty input", {}, &typeid(ServerPacket), 0, Guid::Empty},
      {"unknown fields only", {0x18, 0x07, 0x22, 0x01, 0xFF}, &typeid(ServerPacket), 0, Guid::Empty},
      {"fields 1 and 2 only", Concat({kType600, kEntityField}), &typeid(ServerPacket), 600, kEntity},
      // The quest-progress subtype tags are no messages: at root level they are unknown fields.
      {"progress tags",
       {0x82, 0xEA, 0x30, 0x00, 0xA2, 0xF0, 0x30, 0x00, 0xC2, 0xF6, 0x30, 0x00, 0x08, 0x05},
       &typeid(ServerPacket),
       5,
       Guid::Empty},
      {"unknown subtype number",
       {0xAA, 0x25, 0x02, 0x08, 0x01, 0x08, 0xD5, 0x04},
       &typeid(ServerPacket),
       597,
       Guid::Empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto read = Read(c.Input);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(typeid(*read), *c.Type);
    // Compared as a number, because an id from the wire can be any integer, whether or not it has
    // an enumerator.
    EXPECT_EQ(static_cast<std::int32_t>(read->ServerPacketType), c.Id);
    EXPECT_EQ(read->ServerInstanceId, c.Entity);
  }
}

// A line with everything stamped that the chat room test looks at. It is returned by value, and
// callers wrap a copy when they need a pointer.
ServerChatMessagePacket Line(std::string text, Guid entity = Guid::Empty) {
  ServerChatMessagePacket line;
  line.ServerPacketType = ServerPacketType::ServerChatMessagePacket;
  line.ServerInstanceId = entity;
  line.Channel = ChatChannel::Trade;
  line.Message = std::move(text);
  return line;
}

TEST_F(ServerRootTest, BodiesOfOneClassTwiceMergeIntoOneObject) {
  // Two bodies under field 10100: the first, 5 bytes long, sets the message to "old"; the second,
  // 7 bytes long, sets "new" and faction 9. The later value wins for a member given twice, and F4
  // 4E at the end is 10100 again.
  const Bytes input{0xA2, 0xF7, 0x04, 0x05, 0x12, 0x03, 'o',  'l',  'd',  0xA2, 0xF7, 0x04,
                    0x07, 0x12, 0x03, 'n',  'e',  'w',  0x68, 0x09, 0x08, 0xF4, 0x4E};
  auto read = Read(input);
  auto* line = dynamic_cast<ServerChatMessagePacket*>(read.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Message, "new");
  EXPECT_EQ(line->FactionId, 9);
  EXPECT_EQ(line->ServerPacketType, ServerPacketType::ServerChatMessagePacket);
}

TEST_F(ServerRootTest, BodiesOfTwoClassesEndInOneObjectOfTheLater) {
  // The type id and entity are read first, onto an object that the two bodies then replace in
  // turn. They must be carried over to the new object at each change of class, or the result would
  // lose the 600 and kEntity.
  auto read = Read(Concat({kType600, kEntityField, {0xA2, 0x1F, 0x00}, kDeleteAccountBody}));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(typeid(*read), typeid(ServerDeleteAccountPacket));
  EXPECT_EQ(static_cast<int>(read->ServerPacketType), 600);
  EXPECT_EQ(read->ServerInstanceId, kEntity);
}

TEST_F(ServerRootTest, ChatRoomCarriesWholeRootsOnePerLine) {
  ServerChatRoomPacket room;
  room.ServerPacketType = ServerPacketType::ServerChatRoomPacket;
  room.Messages.push_back(std::make_shared<ServerChatMessagePacket>(Line("hi")));
  room.Messages.push_back(std::make_shared<ServerChatMessagePacket>(Line("yo", kEntity)));

  // Each element is the line's own root: body at 10100, its own field 1, its own field 2 when addressed.
  const Bytes firstRoot = Write(*room.Messages[0]);
  const Bytes secondRoot = Write(*room.Messages[1]);
  ASSERT_EQ((Bytes{firstRoot.begin(), firstRoot.begin() + 3}), (Bytes{0xA2, 0xF7, 0x04}));
  // The 23 bytes are three for the type id and twenty for the entity field.
  ASSERT_EQ((Bytes{secondRoot.end() - 23, secondRoot.end()}), Concat({{0x08, 0xF4, 0x4E}, kEntityField}));
  // The lengths are cast to single bytes, which is a correct varint only below 128. The assertion
  // after it covers the whole body and with it both shorter roots.
  const Bytes body = Concat({{0x0A, static_cast<std::uint8_t>(firstRoot.size())},
                             firstRoot,
                             {0x0A, static_cast<std::uint8_t>(secondRoot.size())},
                             secondRoot});
  ASSERT_LT(body.size(), 128u);
  const Bytes expected =
      Concat({{0xC2, 0xFD, 0x04, static_cast<std::uint8_t>(body.size())}, body, {0x08, 0xD8, 0x4F}});
  const Bytes bytes = Write(room);
  EXPECT_EQ(bytes, expected);

  auto read = Read(bytes);
  auto* back = dynamic_cast<ServerChatRoomPacket*>(read.get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Messages.size(), 2u);
  EXPECT_EQ(back->Messages[0]->Message, "hi");
  EXPECT_EQ(back->Messages[0]->Channel, ChatChannel::Trade);
  EXPECT_TRUE(back->Messages[0]->ServerInstanceId.IsEmpty());
  EXPECT_EQ(back->Messages[1]->ServerInstanceId, kEntity);
  EXPECT_EQ(back->Messages[1]->ServerPacketType, ServerPacketType::ServerChatMessagePacket);
  EXPECT_EQ(back->ServerPacketType, ServerPacketType::ServerChatRoomPacket);

  // A line that reads as another class cannot be held.
  const Bytes foreign{0xC2, 0xFD, 0x04, 0x05, 0x0A, 0x03, 0xC2, 0x25, 0x00};
  try {
    Read(foreign);
    ADD_FAILURE() << "expected an invalid cast";
  } catch (const WireException& e) {
    EXPECT_EQ(e.Kind(), WireErrorKind::InvalidCast);
  }
}

TEST_F(ServerRootTest, CauseOfAHealthChangeTravelsAsItsSubtype) {
  ServerHealthEntityPacket health;
  health.Health = 0;
  // The static type of the member is the base, and the subtype is recognised from the object at
  // run time.
  auto cause = std::make_shared<ServerHealthEntityPacket::NpcChangeReason>();
  cause->NpcId = 7;
  health.HealthChangeReasonData = cause;
  // Health always, no field 3 for NpcDamage, field 4 holding field 20.
  const Bytes body{0x08, 0x00, 0x22, 0x05, 0xA2, 0x01, 0x02, 0x08, 0x07};
  const Bytes expected =
      Concat({{0x82, 0xD8, 0x04, static_cast<std::uint8_t>(body.size())}, body, {0x08, 0x00}});
  EXPECT_EQ(Write(health), expected);

  auto back = std::dynamic_pointer_cast<ServerHealthEntityPacket>(Read(expected));
  ASSERT_NE(back, nullptr);
  auto* npc = dynamic_cast<ServerHealthEntityPacket::NpcChangeReason*>(back->HealthChangeReasonData.get());
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->NpcId, 7);
  // No field 3 was sent, so the reason has to come from the member's default.
  EXPECT_EQ(back->ChangeReason, ServerHealthEntityPacket::Reason::NpcDamage);

  // An empty cause reads as the base, naming nobody.
  auto bare = std::dynamic_pointer_cast<ServerHealthEntityPacket>(Read({0x82, 0xD8, 0x04, 0x02, 0x22, 0x00}));
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(bare->HealthChangeReasonData, nullptr);
  EXPECT_EQ(typeid(*bare->HealthChangeReasonData), typeid(ServerHealthEntityPacket::ChangeReasonData));
}

// Adds nothing to its base; it exists to show that a class is looked up exactly and is not written
// as the nearest known base.
class DerivedDeleteAccountPacket : public ServerDeleteAccountPacket {};

TEST_F(ServerRootTest, ClassesOutsideTheTableAreRefused) {
  struct Case {
    std::shared_ptr<ServerPacket> Message;
    const char* Name;
  };
  const Case cases[] = {
      {std::make_shared<ServerAddCollectionItemPacket>(), "ServerAddCollectionItemPacket"},
      {std::make_shared<DerivedDeleteAccountPacket>(), "DerivedDeleteAccountPacket"},
  };
  for (const auto& c : cases) {
    try {
      Write(*c.Message);
      ADD_FAILURE() << "expected a refusal of " << c.Name;
    } catch (const WireException& e) {
      EXPECT_EQ(e.Kind(), WireErrorKind::InvalidOperation);
      // The message has to name the refused class, so that the log of a failed send points to it.
      EXPECT_NE(e.Message().find(std::string("Unexpected sub-type: ")), std::string::npos);
      EXPECT_NE(e.Message().find(c.Name), std::string::npos) << e.Message();
    }
  }
}

class ServerDatagramTest : public ServerRootTest {
 protected:
  // The log is shared beyond this fixture, so errors left by an earlier test must go before
  // counting starts.
  void SetUp() override { engine::CurrentLog().Clear(); }
};

TEST_F(ServerDatagramTest, MalformedDatagramIsLoggedAndDropped) {
  const Bytes cases[] = {
      {0xC2, 0x25, 0x05, 0x08},        // body runs past the end
      {0x08, 0xD8, 0x04, 0x00, 0x08},  // data after the zero key
      {0x07},                          // field number 0
      {0xC2, 0x25},                    // length missing
  };
  for (const auto& input : cases) {
    // Cleared for every input, so the count of 1 below belongs to this datagram alone.
    engine::CurrentLog().Clear();
    EXPECT_EQ(serializer.ReadDatagram(input), nullptr);
    EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
    EXPECT_TRUE(engine::CurrentLog().Contains("could not be read"));
  }
}

TEST_F(ServerDatagramTest, TypesRoutedByIdMustMatchTheirBody) {
  struct Case {
    const char* Name;
    Bytes Input;
    bool Delivered;
  };
  // Ids 100 and 500 are delivered only with the body of their own class; with another body or none
  // the datagram is dropped. Any other id passes even when it disagrees, as 5 does over a
  // delete-account body. Empty input is valid and gives a plain root with id 0.
  const Case cases[] = {
      {"authenticated", {0xA2, 0x06, 0x00, 0x08, 0x64}, true},
      {"invalid version", {0xA2, 0x1F, 0x00, 0x08, 0xF4, 0x03}, true},
      {"authentication claimed by another body", Concat({kDeleteAccountBody, {0x08, 0x64}}), false},
      {"authentication claimed without a body", {0x08, 0x64}, false},
      {"version rejection claimed without a body", {0x08, 0xF4, 0x03}, false},
      {"version rejection claimed by another body", Concat({kDeleteAccountBody, {0x08, 0xF4, 0x03}}), false},
      // Routed by class anyway: a mismatch elsewhere is delivered as it came.
      {"other mismatch", Concat({kDeleteAccountBody, {0x08, 0x05}}), true},
      {"empty datagram", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    engine::CurrentLog().Clear();
    auto message = serializer.ReadDatagram(c.Input);
    EXPECT_EQ(message != nullptr, c.Delivered);
    // A drop logs exactly one error, and a delivery logs none.
    EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), c.Delivered ? 0 : 1);
  }
}

}  // namespace
}  // namespace varnhold
