// Every client message class, walked from the message list: with default members and with every member of
// its table set, it writes, reads back as the same class and writes the same bytes.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

#include "engine/type_name.h"
#include "protocol/client/client_message_test_util.h"
#include "protocol/client/client_packet_wire.h"
#include "protocol/wire_filler.h"
#include "shared/packets/packet_list.h"

namespace varnhold {
namespace {

// Fatal assertions return only from the function they stand in, so a null read ends this helper
// but lets the caller's walk go on to the next class.
void ExpectReadsBackAsWritten(const std::shared_ptr<ClientPacket>& message) {
  ClientPacketSerializer codec;
  const Bytes bytes = codec.Serialize(message);
  const auto back = codec.Deserialize(bytes);
  ASSERT_NE(back, nullptr) << ToHex(bytes);
  // Binding references first gives typeid plain operands; ClientPacket is polymorphic, so the
  // comparison is between the dynamic classes, not the static base.
  const ClientPacket& read = *back;
  const ClientPacket& written = *message;
  EXPECT_EQ(typeid(read), typeid(written));
  EXPECT_EQ(back->ClientPacketType, message->ClientPacketType);
  EXPECT_EQ(ToHex(codec.Serialize(back)), ToHex(bytes));
}

TEST(ClientCatalogRoundTrip, EveryClassAtDefaults) {
  std::size_t checked = 0;
  ForEachClass(ClientPacketClasses{}, [&]<typename T>() {
    SCOPED_TRACE(engine::TypeName<T>());
    auto message = std::make_shared<T>();
    // The root carries this member in field 1 separately from the class's own id, so it is set by
    // hand before writing.
    message->ClientPacketType = message->ClassPacketType();
    ExpectReadsBackAsWritten(message);
    ++checked;
  });
  // Guards against a walk that visits nothing or stops short, which would otherwise pass without
  // checking a class.
  EXPECT_EQ(checked, ClientPacketClasses::Size);
}

TEST(ClientCatalogRoundTrip, EveryClassWithEveryMemberSet) {
  ForEachClass(ClientPacketClasses{}, [&]<typename T>() {
    SCOPED_TRACE(engine::TypeName<T>());
    auto message = std::make_shared<T>();
    WireFiller().FillRecord<T>(*message);
    // Assigned after the fill so that nothing the filler leaves here counts, and before BodyOf,
    // which compares both ids with the root.
    message->ClientPacketType = message->ClassPacketType();

    const std::vector<int> written = FieldNumbersOf(BodyOf(*message));
    // A repeated member gives its number once per element; the set folds those together. The check
    // runs one way: tags outside the unconditional list may appear without failing.
    const std::set<int> present(written.begin(), written.end());
    for (int tag : UnconditionalTags<T>()) {
      EXPECT_TRUE(present.contains(tag)) << "field " << tag << " was not written";
    }
    ExpectReadsBackAsWritten(message);
  });
}

}  // namespace
}  // namespace varnhold
