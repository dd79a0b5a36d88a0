// Values from the server reach checked arithmetic (stat formulas, the guild curve) inside message
// handlers; an absurd value costs that one update and the client carries on.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "net/client_packet_observer.h"
#include "shared/guilds/guild_experiance.h"
#include "shared/packets/server/guild_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/combat/player_buff_data.h"
#include "shared/stats/stat_calculator.h"

namespace varnhold {
namespace {

// Handlers shaped like the managers': each turns a server value into a shown number.
struct Screen {
  // Each line is added only after its number has been worked out, so a calculation that throws
  // adds no line of its own.
  std::vector<std::string> shown;

  void OnGuildEp(const std::shared_ptr<ServerPacket>& p) {
    const auto& ep = static_cast<const ServerGuildEpUpdatePacket&>(*p);
    shown.push_back("skill level " + std::to_string(GuildExperiance::ToLevel(ep.GuildSkillXp)));
  }

  // One buff gives two lines, Health before SpeedPercent. If only the second calculation throws,
  // the Health line is already in shown, which is why the test looks at the last line and not at
  // the number of lines.
  void OnBuff(const std::shared_ptr<ServerPacket>& p) {
    const auto& update = static_cast<const ServerUpdatePlayerBuffPacket&>(*p);
    const auto buff = PlayerStatBuff::AsPlayerStatBuff(update.PlayerBuff.get(), DateTime());
    ExtraStats extra;
    if (buff) {
      // Amounts of the same stat add up; operator[] starts a stat not seen yet at zero.
      for (const auto& [type, amount] : buff->StatBuffs) extra[type] += amount;
    }
    const SkillLevels skills{{SkillType::Vitality, 10}};
    for (StatType stat : {StatType::Health, StatType::SpeedPercent}) {
      shown.push_back(EnumName(stat) + " " +
                      std::to_string(StatCalculator::Instance().Calculate(
                          stat, &skills, &extra, WeaponTypes::None, std::nullopt, 1.0f, 1, nullptr)));
    }
  }
};

std::shared_ptr<ServerPacket> GuildEp(std::int64_t skillXp) {
  auto p = std::make_shared<ServerGuildEpUpdatePacket>();
  // The packet never crosses the wire here, so its type field is filled in by hand from the class.
  p->ServerPacketType = p->ClassPacketType();
  p->GuildSkillXp = skillXp;
  return p;
}

std::shared_ptr<ServerPacket> StatDrink(StatType stat, float amount) {
  auto payload = std::make_shared<StatEffectBuffData>();
  payload->Type = stat;
  payload->BuffItems.push_back({stat, EffectStatCategory::None, amount});
  auto p = std::make_shared<ServerUpdatePlayerBuffPacket>();
  p->ServerPacketType = p->ClassPacketType();
  p->PlayerBuff = std::make_shared<PlayerBuffData>();
  p->PlayerBuff->BuffType = BuffType::StatDrink;
  p->PlayerBuff->BuffData = payload;
  return p;
}

TEST(HostileServerValues, AreLoggedOnceAndSkippedWhileLaterMessagesArrive) {
  engine::Engine e;
  PacketObserver& facade = PacketObserver::Instance();
  facade.Initialize<ClientPacketObserver>();
  Screen screen;
  facade.GenericObserver().Subscribe<ServerGuildEpUpdatePacket>(PacketAction(&screen, &Screen::OnGuildEp));
  facade.GenericObserver().Subscribe<ServerUpdatePlayerBuffPacket>(PacketAction(&screen, &Screen::OnBuff));

  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // Floats just below 2^31 are 128 apart, so 2147483648 - 128 = 2147483520 is the largest float
  // that still fits an int32.
  constexpr float kLargestConvertible = 2147483520.0f;
  struct Case {
    const char* what;
    std::shared_ptr<ServerPacket> hostile;
  };
  const Case cases[] = {
      {"guild experience below the curve", GuildEp(-2000)},
      {"guild experience at the bottom of int64", GuildEp(std::numeric_limits<std::int64_t>::min())},
      // The largest bonus that still converts: the formulas overflow on it.
      {"health bonus near int32's largest value", StatDrink(StatType::Health, kLargestConvertible)},
      {"speed bonus near int32's largest value", StatDrink(StatType::SpeedPercent, kLargestConvertible)},
      // int32's largest value itself rounds to 2^31 as a float and fails the conversion.
      {"health bonus of int32's largest value", StatDrink(StatType::Health, static_cast<float>(kMax))},
      {"bonus that is not a number", StatDrink(StatType::Health, std::numeric_limits<float>::quiet_NaN())},
  };
  // The same run live and held back during a load.
  for (bool queued : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (queued ? " (queued)" : " (live)"));
      // Both records start empty for each case, so the single error and the last line checked
      // below belong to this case alone.
      e.log().Clear();
      screen.shown.clear();
      if (queued) {
        facade.BeginQueuePackets();
      } else {
        // Draining the queue also ends any holding back, so in the live run both packets reach
        // their handlers inside HandleServerPacket.
        facade.HandlePacketQueue();
      }
      facade.HandleServerPacket(c.hostile);
      // The harmless follow-up: no experience is skill level 1. It arrives only if the failure
      // before it stayed inside its own message.
      facade.HandleServerPacket(GuildEp(0));
      if (queued) {
        // Both packets are delivered by this one drain. An exception leaving it would take the
        // second message down with the first.
        EXPECT_NO_THROW(facade.HandlePacketQueue());
      }

      // Exactly one error: the bad message is reported once, and the good one after it adds none.
      EXPECT_EQ(e.log().Count(engine::LogType::Error), 1);
      EXPECT_TRUE(e.log().Contains("could not be handled"));
      EXPECT_TRUE(e.log().Contains("overflow"));
      ASSERT_FALSE(screen.shown.empty());
      EXPECT_EQ(screen.shown.back(), "skill level 1");
    }
  }
}

}  // namespace
}  // namespace varnhold
