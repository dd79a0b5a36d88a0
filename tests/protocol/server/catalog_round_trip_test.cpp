// Every server message class, walked from the message list: with default members and with every member of
// its table set, it writes, reads back through the receive path as the same class and writes the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

#include "engine/type_name.h"
#include "protocol/server/server_message_test_util.h"
#include "protocol/server/server_packet_wire.h"
#include "protocol/wire_filler.h"
#include "shared/packets/packet_list.h"

namespace varnhold {
namespace {

template <typename... T, typename F>
void ForEachClass(PacketClassList<T...>, F&& check) {
  (check.template operator()<T>(), ...);
}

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

}  // namespace
}  // namespace varnhold
