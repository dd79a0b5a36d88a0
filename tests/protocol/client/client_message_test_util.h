#pragma once

// Shared checks of the client-message tests: the body a message writes under its root, a round trip
// through the client codec, and fully populated records to fill messages with.

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "protocol/message_test_util.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {

using MessageFactory = std::function<std::shared_ptr<ClientPacket>()>;

// The body that a message writes under the root, after checking that the root holds exactly the body at
// the class's type id followed by field 1 (a client root has no field 2).
inline Bytes BodyOf(const ClientPacket& message) {
  const Bytes bytes = ClientPacketSerializer().Serialize(message);
  const RootParts parts = SplitRoot(bytes);
  EXPECT_TRUE(parts.Valid && !parts.HasEntity) << ToHex(bytes);
  EXPECT_EQ(parts.BodyNumber, static_cast<std::uint32_t>(message.ClassPacketType()));
  EXPECT_EQ(parts.TypeField,
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(message.ClientPacketType)));
  return parts.Body;
}

struct RoundTripCase {
  const char* Name;
  MessageFactory Make;
  // Every field number of the body, in tag order: a fully populated message writes them all.
  std::vector<int> Tags;
};

// Written, read back through the root and written again: the class and every byte survive.
inline void ExpectRoundTrip(const RoundTripCase& c) {
  SCOPED_TRACE(c.Name);
  ClientPacketSerializer codec;
  const auto message = c.Make();
  message->ClientPacketType = message->ClassPacketType();
  const Bytes bytes = codec.Serialize(message);
  EXPECT_EQ(FieldNumbersOf(BodyOf(*message)), c.Tags) << ToHex(bytes);

  const auto back = codec.Deserialize(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(typeid(*back), typeid(*message));
  EXPECT_EQ(back->ClientPacketType, message->ClientPacketType);
  EXPECT_EQ(ToHex(codec.Serialize(back)), ToHex(bytes));
}

struct BodyCase {
  const char* Name;
  MessageFactory Make;
  const char* Body;  // hex
};

inline void ExpectBody(const BodyCase& c) {
  SCOPED_TRACE(c.Name);
  EXPECT_EQ(ToHex(BodyOf(*c.Make())), ToHex(Hex(c.Body)));
}

// The body wrapped in its root, as the server would receive it (field 1 left 0).
inline Bytes RootWithBody(ClientPacketType id, const Bytes& body) {
  return BodyInRoot(static_cast<std::uint32_t>(id), body, 0);
}

inline std::shared_ptr<InventorySlot> SlotOf(std::int32_t itemId, std::int32_t count) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->ItemCount = count;
  return slot;
}

}  // namespace varnhold
