// Every slot member of the world messages goes out with a count of at least 1, raised in the very slot
// object that the sender handed over.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client_message_test_util.h"

namespace varnhold {
namespace {

using SlotSetter = std::function<std::shared_ptr<ClientPacket>(std::shared_ptr<InventorySlot>)>;

// Builds a message T with the slot stored in its member M.
template <typename T, ValidatedSlotMember T::*M>
SlotSetter Into() {
  // The lambda captures nothing, because the message type and the member are template arguments.
  // Each call makes a new message, so no slot is carried over from an earlier case.
  return [](std::shared_ptr<InventorySlot> slot) {
    auto message = std::make_shared<T>();
    ((*message).*M).Set(std::move(slot));
    // The cast to the base type gives the builders one common return type, which lets messages of
    // different classes share a table.
    return std::static_pointer_cast<ClientPacket>(message);
  };
}

// Tag is the field number under which the message writes this slot. If it does not match,
// SlotFieldOf finds nothing or the wrong field, and the comparison fails.
struct SlotMemberCase {
  const char* Name;
  SlotSetter Build;
  int Tag;
};

// A message with two slot members has two rows, as socketing has with tags 1 and 2 and enhancing
// with tags 2 and 3. Each row fills one member and leaves the other unset, so each member is
// checked on its own. A new slot member needs its own row here to be covered.
const SlotMemberCase kSlotMembers[] = {
    {"destroy", Into<ClientDestroyBagItemPacket, &ClientDestroyBagItemPacket::InventorySlot>(), 1},
    {"equip", Into<ClientEquipBagItemPacket, &ClientEquipBagItemPacket::InventorySlot>(), 1},
    {"use", Into<ClientUseBagItemPacket, &ClientUseBagItemPacket::InventorySlot>(), 1},
    {"use change character",
     Into<ClientUseChangeCharacterBagItemPacket, &ClientUseChangeCharacterBagItemPacket::InventorySlot>(), 1},
    {"use name change",
     Into<ClientUseNameChangeBagItemPacket, &ClientUseNameChangeBagItemPacket::InventorySlot>(), 1},
    {"use faction change",
     Into<ClientUseFactionChangeBagItemPacket, &ClientUseFactionChangeBagItemPacket::InventorySlot>(), 1},
    {"unequip", Into<ClientUnEquipBagItemPacket, &ClientUnEquipBagItemPacket::InventorySlot>(), 1},
    {"repair", Into<ClientRepairBagItemPacket, &ClientRepairBagItemPacket::InventorySlotToRepair>(), 2},
    {"dismantle",
     Into<ClientDismantleBagItemPacket, &ClientDismantleBagItemPacket::InventorySlotToDismantle>(), 1},
    {"socket gem", Into<ClientSocketItemPacket, &ClientSocketItemPacket::SocketItem>(), 1},
    {"socketable item", Into<ClientSocketItemPacket, &ClientSocketItemPacket::SocketableItem>(), 2},
    {"open", Into<ClientOpenBagItemPacket, &ClientOpenBagItemPacket::InventorySlot>(), 1},
    {"collect chest item", Into<ClientCollectChestItemPacket, &ClientCollectChestItemPacket::InventorySlot>(),
     1},
    {"buy", Into<ClientBuyNpcMerchantItemPacket, &ClientBuyNpcMerchantItemPacket::InventorySlot>(), 2},
    {"sell", Into<ClientSellItemToNpcMerchantPacket, &ClientSellItemToNpcMerchantPacket::InventorySlot>(), 2},
    {"withdraw", Into<ClientWithdrawNpcBankItemPacket, &ClientWithdrawNpcBankItemPacket::InventorySlot>(), 2},
    {"deposit", Into<ClientDepositItemToNpcBankPacket, &ClientDepositItemToNpcBankPacket::InventorySlot>(),
     2},
    {"speed up",
     Into<ClientSpeedupHiredWorkEntityPacket, &ClientSpeedupHiredWorkEntityPacket::InventorySlot>(), 2},
    {"recipe", Into<ClientRecipeWorkEntityPacket, &ClientRecipeWorkEntityPacket::RecipeItem>(), 2},
    {"enhance recipe",
     Into<ClientEnhanceRecipeWorkEntityPacket, &ClientEnhanceRecipeWorkEntityPacket::RecipeItem>(), 2},
    {"enhance target",
     Into<ClientEnhanceRecipeWorkEntityPacket, &ClientEnhanceRecipeWorkEntityPacket::TargetInventorySlot>(),
     3},
    {"combine", Into<ClientNpcCombineRecipePacket, &ClientNpcCombineRecipePacket::RecipeItem>(), 2},
};

// The slot field of a body, as written.
Bytes SlotFieldOf(const Bytes& body, int tag) {
  // Parses the body without a schema, so the fields are found by number alone and the project's
  // own reader plays no part in the check.
  google::protobuf::UnknownFieldSet set;
  // A body that cannot be parsed gives an empty result, as does a missing field. The test still
  // fails then, because the expected slot with item 42 is never empty.
  if (!set.ParseFromArray(body.data(), static_cast<int>(body.size()))) return {};
  for (int i = 0; i < set.field_count(); ++i) {
    if (set.field(i).number() == tag) {
      // The string belongs to the field set, so its bytes are copied out before the set goes away.
      const std::string& inner = set.field(i).length_delimited();
      return Bytes(inner.begin(), inner.end());
    }
  }
  return {};
}

TEST(ValidatedSlot, CountsBelowOneLeaveAsOneInTheSendersSlot) {
  struct Count {
    std::int32_t Held;
    std::int32_t Sent;
  };
  // Covers both sides of the limit: 0 and -5 are raised to 1, while 1 and 7 stay as they are.
  const Count counts[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}};
  for (const auto& member : kSlotMembers) {
    for (const auto& count : counts) {
      SCOPED_TRACE(std::string(member.Name) + " holding " + std::to_string(count.Held));
      // A new slot is needed for each pass, since serializing changes its count; a reused slot
      // would no longer hold the value under test. The test keeps its pointer to look at the slot
      // afterwards.
      auto slot = SlotOf(42, count.Held);
      const auto message = member.Build(slot);
      const Bytes inner = SlotFieldOf(BodyOf(*message), member.Tag);
      // The expected bytes come from a separate slot that already holds the raised count. The
      // whole slot is compared, so the raise must not disturb its other members.
      EXPECT_EQ(ToHex(inner), ToHex(ClientPacketSerializer().Serialize(*SlotOf(42, count.Sent))));
      // Checks the sender's own object: after sending a held count of -5 it reads 1, not -5.
      EXPECT_EQ(slot->ItemCount, count.Sent);
    }
  }
}

TEST(ValidatedSlot, ReadingMergesIntoTheHeldSlotAfterRaisingIt) {
  ClientPacketSerializer codec;
  // The held slot starts with item 0 and count 0, and gets a durability that the incoming data
  // does not mention. After the read, item 7 comes from the data, count 1 from the raise, and
  // durability 40 from the old slot.
  auto held = SlotOf(0, 0);
  held->Durability = 40;
  auto message = std::make_shared<ClientBuyNpcMerchantItemPacket>();
  message->InventorySlot.Set(held);

  // Field 2 names item 7 only: the count comes from the held slot, raised before the merge.
  codec.Deserialize(RootWithBody(ClientPacketType::ClientBuyNpcMerchantItemPacket, Hex("12 02 08 07")),
                    message);
  auto slot = message->InventorySlot.Get();
  // Comparing shared pointers compares addresses, so this shows that the read filled the held
  // object and did not put a new one in its place.
  ASSERT_EQ(slot, held);
  EXPECT_EQ(slot->ItemId, 7);
  EXPECT_EQ(slot->ItemCount, 1);
  EXPECT_EQ(slot->Durability, 40);

  // Without a held slot a new one is made; a count absent from the data reads as 0 and is raised when
  // the member is next read.
  auto fresh = std::dynamic_pointer_cast<ClientRepairBagItemPacket>(
      codec.Deserialize(RootWithBody(ClientPacketType::ClientRepairBagItemPacket, Hex("12 02 08 07"))));
  // The reader returns the base type, and the cast gives null if another class was built, so the
  // test stops here before it uses the pointer.
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh->InventorySlotToRepair.Get(), nullptr);
  EXPECT_EQ(fresh->InventorySlotToRepair.Get()->ItemId, 7);
  EXPECT_EQ(fresh->InventorySlotToRepair.Get()->ItemCount, 1);
}

// Raising the count must not invent a slot: a member that was never set still reads as null, so
// callers have to check before they use the result.
TEST(ValidatedSlot, NoSlotReadsAsNone) {
  ClientEnhanceRecipeWorkEntityPacket enhance;
  EXPECT_EQ(enhance.RecipeItem.Get(), nullptr);
  EXPECT_EQ(enhance.TargetInventorySlot.Get(), nullptr);
}

}  // namespace
}  // namespace varnhold
