/*
 * Pins down the byte layout of a client root and how the serializer finds the class behind it. A
 * root is the body as a length-delimited field, whose number selects the class, followed by field
 * 1 with the type id. The two are independent: the body field decides what object is built, and
 * the type field is only carried along. Tests go both ways through one fixture, comparing literal
 * bytes on writing and the dynamic type on reading, and then cover merging, length prefixes,
 * refused classes, broken input and records written without a root.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ClientRootTest : public ::testing::Test {
 protected:
  // T may be a message, a record, an enum or a shared_ptr to the root; in the pointer case the
  // object's dynamic type decides the body field.
  template <typename T>
  Bytes Write(const T& value) {
    return serializer.Serialize(value);
  }
  // The result may be a different object from the one handed in, so callers must go on with the
  // returned pointer.
  std::shared_ptr<ClientPacket> Read(const Bytes& bytes, std::shared_ptr<ClientPacket> existing = nullptr) {
    return serializer.Deserialize(bytes, std::move(existing));
  }

  // The fixture is built anew for each test, so no serializer state passes from one test to the
  // next.
  ClientPacketSerializer serializer;
};

// Key 82 E8 07 is 128002, that is field 16000 with wire type 2; the 00 is the body length, and 80
// 7D is 16000 again as the type id.
TEST_F(ClientRootTest, MessageWithoutMembersIsItsKeyAnEmptyBodyAndTheTypeId) {
  ClientGetSkinsPacket skins;
  skins.ClientPacketType = ClientPacketType::ClientGetSkinsPacket;
  const Bytes expected{0x82, 0xE8, 0x07, 0x00, 0x08, 0x80, 0x7D};
  EXPECT_EQ(Write(skins), expected);

  auto read = Read(expected);
  ASSERT_NE(dynamic_cast<ClientGetSkinsPacket*>(read.get()), nullptr);
  EXPECT_EQ(typeid(*read), typeid(ClientGetSkinsPacket));
  EXPECT_EQ(read->ClientPacketType, ClientPacketType::ClientGetSkinsPacket);
}

// Each tile is its own field 1 entry. Tile (3, 0) takes 2 bytes because the zero is dropped. Tile
// (-1, 5) takes 13: a key, ten bytes for -1 widened to 64 bits, and 10 05. With a key and a length
// for each tile the body is 4 + 15 = 19 bytes, hex 13.
TEST_F(ClientRootTest, MoveRequestCarriesItsPathAsRepeatedTiles) {
  ClientMoveEntityPacket move;
  move.Path = {TilePosition(3, 0), TilePosition(-1, 5)};
  move.ClientPacketType = ClientPacketType::ClientMoveEntityPacket;
  const Bytes expected{0xE2, 0xBB, 0x03, 0x13, 0x0A, 0x02, 0x08, 0x03, 0x0A, 0x0D, 0x08, 0xFF, 0xFF,
                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x10, 0x05, 0x08, 0xBC, 0x37};
  EXPECT_EQ(Write(move), expected);
  auto back = std::dynamic_pointer_cast<ClientMoveEntityPacket>(Read(expected));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Path, move.Path);

  EXPECT_EQ(Write(TilePosition(3, 0)), (Bytes{0x08, 0x03}));
  // Reading starts from the value passed in, so the coordinate absent from the bytes keeps its 7.
  EXPECT_EQ(serializer.DeserializeAs<TilePosition>(Bytes{0x08, 0x02}, TilePosition(5, 7)),
            TilePosition(2, 7));
}

TEST_F(ClientRootTest, TypeFieldIsWrittenAsHeldWhateverTheClass) {
  struct Case {
    const char* Name;
    std::shared_ptr<ClientPacket> Message;
    ClientPacketType Stamped;
    Bytes Expected;
  };
  // A zero type is still written, as 08 00. The fourth row keeps body field 4300 for its class
  // while the type field says 300, which shows that the writer neither corrects nor checks the id.
  const Case cases[] = {
      {"plain root", std::make_shared<ClientPacket>(), ClientPacketType::NotSet, {0x08, 0x00}},
      {"plain root with an id",
       std::make_shared<ClientPacket>(),
       ClientPacketType::ClientAuthPacket,
       {0x08, 0xAC, 0x02}},
      {"unstamped message",
       std::make_shared<ClientGetSkinsPacket>(),
       ClientPacketType::NotSet,
       {0x82, 0xE8, 0x07, 0x00, 0x08, 0x00}},
      {"id of another class",
       std::make_shared<ClientLoadingCompletePacket>(),
       ClientPacketType::ClientAuthPacket,
       {0xE2, 0x8C, 0x02, 0x00, 0x08, 0xAC, 0x02}},
      {"negative id",
       std::make_shared<ClientPacket>(),
       static_cast<ClientPacketType>(-1),
       {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Message->ClientPacketType = c.Stamped;
    const Bytes bytes = Write(c.Message);
    EXPECT_EQ(bytes, c.Expected);
    auto back = Read(bytes);
    // The class must survive even where the stamped id belongs to another one.
    EXPECT_EQ(typeid(*back), typeid(*c.Message));
    EXPECT_EQ(back->ClientPacketType, c.Stamped);
  }
}

TEST_F(ClientRootTest, ReaderBuildsTheClassTheBodyFieldNamesInAnyFieldOrder) {
  struct Case {
    const char* Name;
    Bytes Input;
    const std::type_info* Type;
    std::int32_t Id;
  };
  // Without a known body field the result is a plain root, even when the type field holds some id.
  // In the 301 row the skipped body contains 08 01; had the reader stepped into it instead of over
  // it, those bytes would look like a type field.
  const Case cases[] = {
      {"empty input", {}, &typeid(ClientPacket), 0},
      {"type field only", {0x08, 0xE4, 0x07}, &typeid(ClientPacket), 996},
      {"type field before the body",
       {0x08, 0x80, 0x7D, 0x82, 0xE8, 0x07, 0x00},
       &typeid(ClientGetSkinsPacket),
       16000},
      {"unknown field first, then the body",
       {0x10, 0x05, 0x82, 0xE8, 0x07, 0x00, 0x08, 0x80, 0x7D},
       &typeid(ClientGetSkinsPacket),
       16000},
      {"repeated type field keeps the last",
       {0x08, 0x01, 0x82, 0xE8, 0x07, 0x00, 0x08, 0x02},
       &typeid(ClientGetSkinsPacket),
       2},
      // 301 names no client message: skipped like any unknown field.
      {"unknown subtype number",
       {0xEA, 0x12, 0x02, 0x08, 0x01, 0x08, 0xAD, 0x02},
       &typeid(ClientPacket),
       301},
      {"zero key ends the message", {0x08, 0x05, 0x00}, &typeid(ClientPacket), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto read = Read(c.Input);
    ASSERT_NE(read, nullptr);
    // Compares the exact dynamic type; a dynamic_cast to ClientPacket would succeed for every row.
    EXPECT_EQ(typeid(*read), *c.Type);
    EXPECT_EQ(static_cast<std::int32_t>(read->ClientPacketType), c.Id);
  }
}

// A plain root cannot hold a body, so the reader replaces it with the class that the body field
// selects and carries its members over. The input has no type field, so the id can only come from
// the object handed in.
TEST_F(ClientRootTest, ObjectHandedInIsConvertedOrMergedInto) {
  auto plain = std::make_shared<ClientPacket>();
  plain->ClientPacketType = ClientPacketType::ClientRSAPacket;
  auto converted = Read({0xC2, 0xA3, 0x09, 0x02, 0x12, 0x00}, plain);
  auto* rsa = dynamic_cast<ClientRSAPacket*>(converted.get());
  ASSERT_NE(rsa, nullptr);
  EXPECT_EQ(rsa->ClientPacketType, ClientPacketType::ClientRSAPacket);  // taken over from the plain root
  ASSERT_TRUE(rsa->Key.has_value());
  // Field 2 arrived with length 0 and reads as present but empty, while field 1 never arrived and
  // stays null.
  EXPECT_TRUE(rsa->Key->empty());
  EXPECT_FALSE(rsa->EncryptedData.has_value());

  // The same body twice merges into one object; bytes append.
  auto merged = Read({0xC2, 0xA3, 0x09, 0x03, 0x0A, 0x01, 0xAA, 0xC2, 0xA3, 0x09, 0x03, 0x0A, 0x01, 0xBB});
  auto* twice = dynamic_cast<ClientRSAPacket*>(merged.get());
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->EncryptedData, (Bytes{0xAA, 0xBB}));
}

TEST_F(ClientRootTest, RsaWrapperGoesOutLengthPrefixedBehindWhatTheBufferHolds) {
  ClientRSAPacket rsa;
  rsa.EncryptedData = Bytes{0x01, 0x02, 0x03};
  rsa.Key = Bytes{0x04, 0x05};
  rsa.ClientPacketType = ClientPacketType::ClientRSAPacket;

  // The transport's header is already in the buffer.
  const std::string rsaHeader = "rsa_encoding";
  WireBuffer buffer;
  {
    ProtoWriter header(buffer);
    // Each character is below 0x80, so its varint is a single byte and the header lands as plain
    // text.
    for (char ch : rsaHeader) header.WriteVarint(static_cast<std::uint8_t>(ch));
  }
  serializer.SerializeWithLengthPrefix(buffer, rsa);

  Bytes expected(rsaHeader.begin(), rsaHeader.end());
  // The prefix is four bytes, low byte first, and counts the root alone: 4 for key and body
  // length, 9 for the body and 4 for the type field make 17, hex 11. Neither the prefix itself nor
  // the 12 header bytes are included.
  const Bytes frame{0x11, 0x00, 0x00, 0x00, 0xC2, 0xA3, 0x09, 0x09, 0x0A, 0x03, 0x01,
                    0x02, 0x03, 0x12, 0x02, 0x04, 0x05, 0x08, 0xB8, 0x94, 0x01};
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(buffer.ToVector(), expected);

  // A 6-byte root behind its length.
  ClientGetSkinsPacket skins;
  WireBuffer plain;
  serializer.SerializeWithLengthPrefix(plain, skins);
  EXPECT_EQ(plain.ToVector(), (Bytes{0x06, 0x00, 0x00, 0x00, 0x82, 0xE8, 0x07, 0x00, 0x08, 0x00}));
}

// Adds nothing to its base, yet must be refused: the lookup goes by exact class, not by the
// nearest known base.
class DerivedGetSkinsPacket : public ClientGetSkinsPacket {};
class UnregisteredClientPacket : public ClientPacket {};
struct UnknownRecord {};

TEST_F(ClientRootTest, ClassesOutsideTheTableAreRefusedAndNothingIsWritten) {
  WireBuffer buffer;
  // A byte already in the buffer makes a partial write or a wrongly cleared buffer visible after
  // each refusal.
  ProtoWriter(buffer).WriteVarint(0x2A);

  struct Case {
    const char* Name;
    std::shared_ptr<ClientPacket> Message;
    std::string Text;
  };
  // The texts hold the full class names, so renaming a class or its namespace means changing them
  // too.
  const Case cases[] = {
      {"derived from a message class", std::make_shared<DerivedGetSkinsPacket>(),
       "Unexpected sub-type: varnhold::(anonymous namespace)::DerivedGetSkinsPacket"},
      {"derived from the root", std::make_shared<UnregisteredClientPacket>(),
       "Unexpected sub-type: varnhold::(anonymous namespace)::UnregisteredClientPacket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      serializer.Serialize(buffer, c.Message);
      ADD_FAILURE() << "expected a refusal";
    } catch (const WireException& e) {
      EXPECT_EQ(e.Kind(), WireErrorKind::InvalidOperation);
      EXPECT_EQ(e.Message(), c.Text);
    }
    EXPECT_EQ(buffer.ToVector(), Bytes{0x2A});
  }

  try {
    // A type unrelated to the root compiles here and is refused at run time, with a different
    // error kind from an unknown subclass.
    serializer.Serialize(buffer, UnknownRecord{});
    ADD_FAILURE() << "expected a refusal";
  } catch (const WireException& e) {
    EXPECT_EQ(e.Kind(), WireErrorKind::TypeNotExpected);
    EXPECT_NE(e.Message().find("Type is not expected, and no contract can be inferred: "), std::string::npos);
  }
  EXPECT_THROW(serializer.Serialize(buffer, std::shared_ptr<ClientPacket>()), WireException);
}

TEST_F(ClientRootTest, MalformedInputFailsWithTheRuntimeErrors) {
  // The fourth input differs from the accepted zero-key case only in the bytes that follow the
  // key. The last has field 16000 with wire type 0: a known field with the wrong wire type is an
  // error, whereas an unknown field is skipped.
  const Bytes cases[] = {
      {0x82, 0xE8, 0x07, 0x05, 0x08},  // body runs past the end
      {0x82, 0xE8},                    // key cut short
      {0x08},                          // value missing
      {0x08, 0x05, 0x00, 0x08, 0x01},  // data after the zero key
      {0x80, 0xE8, 0x07, 0x00},        // body as a varint
  };
  for (const auto& input : cases) {
    EXPECT_THROW(Read(input), WireException);
  }
}

// A bare enum is wrapped as field 1, zero included. Inside a record the rule belongs to the
// member: AuthToken writes its zero type as 10 00, while CharacterData leaves out its zero
// members.
TEST_F(ClientRootTest, RecordsAndEnumsAreWrittenByThemselves) {
  EXPECT_EQ(Write(AuthType::Apple), (Bytes{0x08, 0x03}));
  EXPECT_EQ(Write(ClientPacketType::NotSet), (Bytes{0x08, 0x00}));
  EXPECT_EQ(serializer.DeserializeAs<AuthType>(Bytes{0x08, 0x03}), AuthType::Apple);

  AuthToken token{"tok", AuthType::Device};
  EXPECT_EQ(Write(token), (Bytes{0x0A, 0x03, 't', 'o', 'k', 0x10, 0x00}));

  CharacterData data;
  data.Name = "Ann";
  data.ClassType = 200;
  data.UserLevel = UserLevel::Admin;
  const Bytes characterBytes{0x0A, 0x03, 'A', 'n', 'n', 0x10, 0xC8, 0x01, 0x50, 0x0A};
  EXPECT_EQ(Write(data), characterBytes);  // an empty PlayerGuid is left out
  data.PlayerGuid = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  auto withGuid = Write(data);
  // Key 5A is field 11 with a length, and hex 12 is 18 bytes: two 8-byte halves, each behind a
  // one-byte key. It comes after all the other fields, so the earlier bytes must stay as they
  // were.
  const Bytes guidField{0x5A, 0x12, 0x09, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77,
                        0x66, 0x11, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  ASSERT_EQ(withGuid.size(), characterBytes.size() + guidField.size());
  EXPECT_TRUE(std::equal(guidField.begin(), guidField.end(), withGuid.begin() + characterBytes.size()));
  auto back = serializer.DeserializeAs<CharacterData>(withGuid);
  EXPECT_EQ(back.ClassType, 200);
  EXPECT_EQ(back.PlayerGuid, data.PlayerGuid);
  EXPECT_EQ(back.UserLevel, UserLevel::Admin);
  // A byte member above 255 cannot be held.
  EXPECT_THROW(serializer.DeserializeAs<CharacterData>(Bytes{0x10, 0x80, 0x02}), WireException);
}

}  // namespace
}  // namespace varnhold
