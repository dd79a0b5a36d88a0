// Every server message class, walked from the message list: with default members and with every member of
// its table set, it writes, reads back through the receive path as the same class and writes the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

#include "engine/type_name.h"
#include "protocol/server/server_message_test_util.h"
#include "protocol/server/server_packet_wire.h"
#include "protocol/wire_filler.h"
#include "shared/packets/packet_catalog.h"
#include "shared/packets/packet_list.h"

namespace varnhold {
namespace {

void ExpectReadsBackAsWritten(const ServerPacket& message) {
  ServerPacketSerializer codec;
  const Bytes bytes = codec.Serialize(message);
  const auto back = codec.ReadDatagram(bytes);
  ASSERT_NE(back, nullptr) << ToHex(bytes);
  const ServerPacket& read = *back;
  EXPECT_EQ(typeid(read), typeid(message));
  EXPECT_EQ(back->ServerPacketType, message.ServerPacketType);
  EXPECT_EQ(back->ServerInstanceId, message.ServerInstanceId);
  EXPECT_EQ(ToHex(codec.Serialize(*back)), ToHex(bytes));
}

TEST(ServerCatalogRoundTrip, EveryClassAtDefaults) {
  std::size_t checked = 0;
  ForEachClass(ServerPacketClasses{}, [&]<typename T>() {
    SCOPED_TRACE(engine::TypeName<T>());
    auto message = std::make_shared<T>();
    message->ServerPacketType = message->ClassPacketType();
    ExpectReadsBackAsWritten(*message);
    ++checked;
  });
  EXPECT_EQ(checked, ServerPacketClasses::Size);
}

TEST(ServerCatalogRoundTrip, EveryClassWithEveryMemberSet) {
  ForEachClass(ServerPacketClasses{}, [&]<typename T>() {
    SCOPED_TRACE(engine::TypeName<T>());
    auto message = std::make_shared<T>();
    WireFiller().FillRecord<T>(*message);
    message->ServerPacketType = message->ClassPacketType();
    message->ServerInstanceId = kAddressedEntity;

    const std::vector<int> written = FieldNumbersOf(BodyOf(*message));
    const std::set<int> present(written.begin(), written.end());
    for (int tag : UnconditionalTags<T>()) {
      EXPECT_TRUE(present.contains(tag)) << "field " << tag << " was not written";
    }
    ExpectReadsBackAsWritten(*message);
  });
}

// The datagram fuzz target starts from its seed corpus; every server message class has a seed there.
TEST(ServerCatalogRoundTrip, FuzzSeedsHoldEveryClass) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  const std::filesystem::path corpus = std::filesystem::path(source) / "tests/fuzz/corpus/game_datagram";
  std::set<ServerPacketType> seeded;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (const auto message = ServerPacketSerializer().ReadDatagram(bytes)) {
      seeded.insert(message->ClassPacketType());
    }
  }
  for (const auto& info : ServerPacketCatalog()) {
    EXPECT_TRUE(seeded.contains(info.Id)) << "no seed for " << engine::TypeName(*info.Type);
  }
}

}  // namespace
}  // namespace varnhold
