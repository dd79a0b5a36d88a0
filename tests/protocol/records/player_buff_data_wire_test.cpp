/*
 * Pins the wire form of player buffs, whose payload can be one of several classes. The payload
 * sits in field 4, and inside it a further field number names the subclass; reading uses that
 * number to rebuild the right type behind the base pointer. StatDrink() supplies a fresh, equal
 * buff on each call, so tests can compare a read result with a new copy.
 */
#include "protocol/records/player_buff_data_wire.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/wire/wire_serializer.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 2026-05-01T12:00:00Z: 1,777,636,800 seconds since 1970.
const Bytes kTimestamp{0x0A, 0x06, 0x08, 0xC0, 0xAB, 0xD2, 0xCF, 0x06};

PlayerBuffData StatDrink() {
  auto payload = std::make_shared<StatEffectBuffData>();
  payload->Type = StatType::Attack;
  // Both values are exact in binary floating point, so bytes and equality can be compared without
  // a tolerance.
  payload->BuffItems = {{StatType::Attack, EffectStatCategory::Value, 7.5f},
                        {StatType::HealthPercent, EffectStatCategory::Percent, -2.5f}};
  PlayerBuffData buff;
  buff.BuffUntilDate = DateTime(2026, 5, 1, 12, 0, 0, DateTimeKind::Utc);
  buff.BuffType = BuffType::StatDrink;
  buff.BuffData = payload;
  return buff;
}

TEST(PlayerBuffDataWireTest, ExactBytes) {
  // The end date is always written; the default date-time is far before 1970.
  EXPECT_EQ(Serialize(PlayerBuffData{}),
            (Bytes{0x0A, 0x0B, 0x08, 0x80, 0x92, 0xB8, 0xC3, 0x98, 0xFE, 0xFF, 0xFF, 0xFF, 0x01}));

  PlayerBuffData effect;
  effect.BuffUntilDate = DateTime(2026, 5, 1, 12, 0, 0, DateTimeKind::Utc);
  effect.BuffType = BuffType::BoostCombatXp;
  // The buff and its payload each have a percent. Different values, 50 and 25, show that they land
  // in different fields.
  effect.BuffPercent = 50;
  auto payload = std::make_shared<EffectBuffData>();
  payload->BuffPercent = 25;
  effect.BuffData = payload;
  Bytes expected = kTimestamp;
  // 10 14 is the buff type and 18 32 the 50 percent. A2 01 is 34 + 128 = 162, or field 20 with a
  // length, and it marks the payload's subclass.
  expected.insert(expected.end(), {0x10, 0x14, 0x18, 0x32, 0x22, 0x05, 0xA2, 0x01, 0x02, 0x08, 0x19});
  EXPECT_EQ(Serialize(effect), expected);

  Bytes drink = kTimestamp;
  drink.insert(drink.end(), {0x10, 0xC8, 0x10, 0x22, 0x1B, 0x52, 0x19, 0x08, 0x64,              // field 10
                             0x12, 0x09, 0x08, 0x64, 0x10, 0x02, 0x1D, 0x00, 0x00, 0xF0, 0x40,  // 7.5
                             0x12, 0x0A, 0x08, 0xBE, 0x01, 0x10, 0x03, 0x1D, 0x00, 0x00, 0x20, 0xC0});
  // The payload's 1B is 27 bytes: tag and length of field 10, then 25 for the type and two items
  // of 11 and 12 bytes.
  EXPECT_EQ(Serialize(StatDrink()), drink);
}

TEST(PlayerBuffDataWireTest, RoundTripRebuildsTheSubtype) {
  const auto back = Deserialize<PlayerBuffData>(Serialize(StatDrink()));
  EXPECT_EQ(back.BuffUntilDate, StatDrink().BuffUntilDate);
  EXPECT_EQ(back.BuffType, BuffType::StatDrink);
  // A null result here would mean that the subclass was lost and just the base was rebuilt.
  const auto payload = std::dynamic_pointer_cast<StatEffectBuffData>(back.BuffData);
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->Type, StatType::Attack);
  EXPECT_EQ(payload->BuffItems,
            std::dynamic_pointer_cast<StatEffectBuffData>(StatDrink().BuffData)->BuffItems);
  // The time passed in is midnight, twelve hours before the buff ends, so it still counts as
  // running.
  const auto buff = PlayerStatBuff::AsPlayerStatBuff(&back, DateTime(2026, 5, 1, DateTimeKind::Utc));
  ASSERT_TRUE(buff.has_value());
  EXPECT_EQ(buff->StatBuffs.size(), 2u);

  // A payload of exactly the base class is an empty message, and an unknown subtype reads as the base.
  PlayerBuffData base;
  base.BuffData = std::make_shared<BuffData>();
  const auto bytes = Serialize(base);
  // The end date is written first, so just the last two bytes are of interest: field 4 with length
  // 0.
  EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{0x22, 0x00}));
  Bytes unknown{0x22, 0x03, 0xF2, 0x01, 0x00};  // field 30
  const auto read = Deserialize<PlayerBuffData>(unknown);
  EXPECT_NE(read.BuffData, nullptr);
  EXPECT_FALSE(read.BuffData->IsValid());
}

TEST(PlayerBuffDataWireTest, MalformedPayloadIsAFormatError) {
  // Field 4 announces five bytes and three follow.
  EXPECT_FALSE(TryDeserialize<PlayerBuffData>(Bytes{0x22, 0x05, 0x52, 0x09, 0x08}));
  // 1D is 3 * 8 + 5, field 3 with wire type 5.
  EXPECT_FALSE(TryDeserialize<PlayerBuffData>(Bytes{0x1D, 0x00}));  // fixed32 for an int member
}

}  // namespace
}  // namespace varnhold
