#include "protocol/records/player_pvp_data_wire.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/wire/wire_serializer.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PlayerPvpDataWireTest, ExactBytes) {
  // Threat is written even when 0; no skull and no revenge targets write nothing.
  EXPECT_EQ(Serialize(PlayerPvpData{}), (Bytes{0x08, 0x00}));

  PlayerPvpData data;
  data.Threat = 300;
  data.SkullUntilDate = DateTime::UnixEpoch;  // a value that is there, even at the epoch
  data.RevengeTargets = {PvpRevengeTarget{Guid(), DateTime(1970, 1, 1, 0, 0, 1, DateTimeKind::Utc)}};
  EXPECT_EQ(Serialize(data), (Bytes{0x08, 0xAC, 0x02,           // threat
                                    0x12, 0x00,                 // skull at 0 s: empty timestamp
                                    0x1A, 0x06, 0x0A, 0x00,     // empty Guid, written (req)
                                    0x1A, 0x02, 0x08, 0x01}));  // started at 1 s, tag 3
}

TEST(PlayerPvpDataWireTest, RoundTrip) {
  PlayerPvpData data;
  data.Threat = -7;
  data.SkullUntilDate = DateTime(2026, 12, 27, 16, 0, 0, 123, DateTimeKind::Utc);
  data.RevengeTargets = {PvpRevengeTarget{Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"),
                                          DateTime(2026, 1, 2, DateTimeKind::Utc)},
                         PvpRevengeTarget{Guid(), DateTime(2025, 6, 30, 23, 59, 59, DateTimeKind::Utc)}};
  EXPECT_EQ(Deserialize<PlayerPvpData>(Serialize(data)), data);

  // Retired field 2 of a revenge target is skipped.
  const auto target = Deserialize<PvpRevengeTarget>(Bytes{0x10, 0x05, 0x1A, 0x02, 0x08, 0x01});
  EXPECT_EQ(target.RevengeStartAt, DateTime(1970, 1, 1, 0, 0, 1));
}

TEST(PlayerPvpDataWireTest, TruncatedListElementIsAFormatError) {
  EXPECT_FALSE(TryDeserialize<PlayerPvpData>(Bytes{0x1A, 0x06, 0x0A, 0x00}));
}

}  // namespace
}  // namespace varnhold
