/*
 * Checks small rules of records carried by packets: channel identity, the text form of a sign-in
 * token, gender taken from the class number, and the minimum item count of a skinned slot.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "shared/characters/character_data.h"
#include "shared/packets/skinned_slot.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {
namespace {

TEST(PacketRecords, ChannelsAreTheSameChannelByRealmKindAndNumber) {
  // Both agree on kind, number 3 and realm 2; the address, port, name and the other numbers differ
  // and must not count.
  ChannelInstance a{"10.0.0.1", 7777, ChannelInstanceType::Open, 3, "Three", 120, 2, 8000};
  ChannelInstance b{"10.0.0.9", 1234, ChannelInstanceType::Open, 3, "Drei", 5, 2, 0};
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_EQ(std::unordered_set<ChannelInstance>({a, b}).size(), 1u);

  ChannelIdentifier id{ChannelInstanceType::Open, 3, 2};
  EXPECT_TRUE(a == id);
  // Equal across two types, so the hashes must agree too. Here 397 ^ 3 is 398, 398 * 397 is
  // 158006, and the xor with 2 gives 158004.
  EXPECT_EQ(a.GetHashCode(), id.GetHashCode());
  // (Open 1 * 397 ^ 3) * 397 ^ 2
  EXPECT_EQ(id.GetHashCode(), ((1 * 397) ^ 3) * 397 ^ 2);

  for (auto other : {ChannelIdentifier{ChannelInstanceType::Faction, 3, 2},
                     ChannelIdentifier{ChannelInstanceType::Open, 4, 2},
                     ChannelIdentifier{ChannelInstanceType::Open, 3, 1}}) {
    EXPECT_FALSE(a == other);
  }
}

TEST(PacketRecords, AuthTokenTextNamesTheProviderButNoCharacterOfTheToken) {
  AuthToken token{"s3cr3t-identity-token-XYZ", AuthType::Apple};
  const std::string text = token.ToString();
  EXPECT_NE(text.find("Apple"), std::string::npos);
  // Checking single characters also catches a shortened token. The text around it must avoid these
  // six characters as well.
  for (char c : std::string("s3XYZ-")) EXPECT_EQ(text.find(c), std::string::npos) << c;
}

TEST(PacketRecords, CharacterClassDoublesAsGender) {
  CharacterData data;
  EXPECT_EQ(data.GenderType(), GenderType::Male);
  EXPECT_EQ(data.UserLevel, UserLevel::Standard);
  data.ClassType = 1;
  EXPECT_EQ(data.GenderType(), GenderType::Female);
}

TEST(PacketRecords, SkinnedSlotRaisesTheHeldCountToOneWhenRead) {
  SkinnedSlot skinned;
  EXPECT_EQ(skinned.InventorySlot.Get(), nullptr);

  for (int count : {-5, 0, 1, 7}) {
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemCount = count;
    skinned.InventorySlot.Set(slot);
    EXPECT_EQ(skinned.InventorySlot.Get(), slot);
    // The count is read from the caller's own object, which shares the slot, so the raise is
    // visible there: -5 and 0 become 1, while 1 and 7 stay.
    EXPECT_EQ(slot->ItemCount, std::max(count, 1));
  }
}

}  // namespace
}  // namespace varnhold
