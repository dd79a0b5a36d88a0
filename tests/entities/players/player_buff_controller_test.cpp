/*
 * Drives a buff controller attached to a bare entity and checks the list it holds, the events it
 * raises and the stat bonuses it derives. Update and remove packets go in through the entity's
 * observer; the controller changes its list and, where a valid stat drink is concerned, raises a
 * stats event before the general update event. Attach records both in order of arrival. The
 * bonuses come from the held list and a clock fixed at kNow, so an expired drink stays in the list
 * and yields nothing.
 */
#include "entities/players/player_buff_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/entity_fixture.h"
#include "shared/packets/server/work_packets.h"
#include "shared/time/clock.h"

namespace varnhold {
namespace {

constexpr BuffType kDrink = BuffType::StatDrink;
constexpr BuffType kCombatXp = BuffType::BoostCombatXp;
constexpr BuffType kLoot = BuffType::PartyLootDropBoost;

const DateTime kNow(2026, 3, 1, DateTimeKind::Utc);

PlayerBuffData Buff(BuffType type, std::int32_t percent = 5) {
  PlayerBuffData buff;
  buff.BuffType = type;
  buff.BuffPercent = percent;
  return buff;
}

// A stat drink with the given items; untilSeconds from kNow (0: no expiry).
PlayerBuffData Drink(std::vector<BuffStatEffectDataItem> items, double untilSeconds = 0) {
  PlayerBuffData buff = Buff(kDrink);
  auto payload = std::make_shared<StatEffectBuffData>();
  // The payload's type stays Attack whatever the items say; the Defence bonus expected further
  // down shows that the bonuses come from the items.
  payload->Type = StatType::Attack;
  payload->BuffItems = std::move(items);
  buff.BuffData = payload;
  // Zero leaves the expiry date unset, so a drink that ends exactly at kNow cannot be built here.
  // Negative values give one that has already run out.
  if (untilSeconds != 0) buff.BuffUntilDate = kNow + TimeSpan::FromSeconds(untilSeconds);
  return buff;
}

BuffStatEffectDataItem StatItem(StatType stat, float amount) { return {stat, EffectStatCategory::Value, amount}; }

class PlayerBuffTest : public EntityFixture {
 protected:
  PlayerBuffTest() : scoped(clock) {}

  PlayerBuffController& Attach(std::vector<std::shared_ptr<PlayerBuffData>> initial = {}) {
    auto* buffs = entity.AddController(std::make_shared<PlayerBuffController>(initial));
    // The recorders subscribe before activation, so an event raised while the controller starts up
    // would be caught too; the spawn list test relies on this when it expects none.
    for (EventType type : {EventType::StatsDirty, EventType::PlayerBuffUpdate}) {
      entity.EventInstanceObserver()->Subscribe(type, [this, type](const std::shared_ptr<IEventData>& data) {
        events.push_back(type == EventType::StatsDirty ? "dirty" : "update");
        EXPECT_EQ(data, nullptr);
      });
    }
    entity.ActivateControllers();
    entity.Activate();
    return *buffs;
  }

  static std::vector<std::string> Types(const PlayerBuffController& buffs) {
    std::vector<std::string> types;
    for (const auto& b : buffs.PlayerBuffs)
      types.push_back(EnumName(b.BuffType) + ":" + std::to_string(b.BuffPercent));
    return types;
  }

  void ReceiveUpdate(std::shared_ptr<PlayerBuffData> buff) {
    auto message = std::make_shared<ServerUpdatePlayerBuffPacket>();
    message->PlayerBuff = std::move(buff);
    entity.PacketInstanceObserver()->Invoke(message);
  }
  void ReceiveRemove(BuffType type) {
    auto message = std::make_shared<ServerRemovePlayerBuffPacket>();
    message->BuffType = type;
    entity.PacketInstanceObserver()->Invoke(message);
  }

  // scoped is given clock in the constructor, and members are built in the order declared, so
  // clock has to stand before it. It also outlives scoped at the teardown.
  ManualClock clock{kNow};
  ScopedClock scoped;
  TestEntity entity;
  std::vector<std::string> events;
};

struct BuffStep {
  std::string name;
  bool remove;
  PlayerBuffData buff;  // the type alone for a removal
  std::vector<std::string> events;
  std::vector<std::string> listAfter;
};

TEST_F(PlayerBuffTest, MessagesAddReplaceInPlaceAndRemoveWithTheirEvents) {
  // Each step works on the list the one before left behind, so a row cannot be moved or dropped
  // alone.
  const std::vector<BuffStep> steps = {
      {"a first buff is appended", false, Buff(kCombatXp, 10), {"update"}, {"BoostCombatXp:10"}},
      {"a stat drink marks the stats dirty first",
       false,
       Drink({StatItem(StatType::Attack, 3)}),
       {"dirty", "update"},
       {"BoostCombatXp:10", "StatDrink:5"}},
      {"another type is appended",
       false,
       Buff(kLoot, 10),
       {"update"},
       {"BoostCombatXp:10", "StatDrink:5", "PartyLootDropBoost:10"}},
      {"the same type replaces the older whole, in its place",
       false,
       Buff(kCombatXp, 25),
       {"update"},
       {"BoostCombatXp:25", "StatDrink:5", "PartyLootDropBoost:10"}},
      {"a drink naming no stat is not a stat buff",
       false,
       Drink({StatItem(StatType::None, 3)}),
       {"update"},
       {"BoostCombatXp:25", "StatDrink:5", "PartyLootDropBoost:10"}},
      {"removing that drink leaves the stats alone",
       true,
       Buff(kDrink),
       {"update"},
       {"BoostCombatXp:25", "PartyLootDropBoost:10"}},
      {"removing a type not held sends nothing",
       true,
       Buff(kDrink),
       {},
       {"BoostCombatXp:25", "PartyLootDropBoost:10"}},
      {"a valid drink again",
       false,
       Drink({StatItem(StatType::Attack, 3)}),
       {"dirty", "update"},
       {"BoostCombatXp:25", "PartyLootDropBoost:10", "StatDrink:5"}},
      {"removing a valid drink marks the stats dirty first",
       true,
       Buff(kDrink),
       {"dirty", "update"},
       {"BoostCombatXp:25", "PartyLootDropBoost:10"}},
      {"removing another buff", true, Buff(kCombatXp), {"update"}, {"PartyLootDropBoost:10"}},
  };
  PlayerBuffController& buffs = Attach();
  for (const BuffStep& step : steps) {
    SCOPED_TRACE(step.name);
    events.clear();
    if (step.remove) {
      // A removal carries the type alone, so whether it marks the stats is judged from the drink
      // still held. The same Buff(kDrink) gives one event after an item naming no stat and two
      // after a valid drink.
      ReceiveRemove(step.buff.BuffType);
    } else {
      ReceiveUpdate(std::make_shared<PlayerBuffData>(step.buff));
    }
    EXPECT_EQ(events, step.events);
    EXPECT_EQ(Types(buffs), step.listAfter);
  }
}

TEST_F(PlayerBuffTest, ActiveMeansHeldWhateverTheExpiry) {
  // The expiry lies 60 s before kNow. The drink still counts as active, because being held is what
  // is asked here, unlike for the bonuses.
  PlayerBuffController& buffs =
      Attach({std::make_shared<PlayerBuffData>(Drink({StatItem(StatType::Attack, 1)}, -60))});
  EXPECT_TRUE(buffs.IsBuffActive(kDrink));
  EXPECT_FALSE(buffs.IsBuffActive(kLoot));
  buffs.AddBuff(Buff(kLoot));
  EXPECT_TRUE(buffs.IsBuffActive(kLoot));
  buffs.RemoveBuff(kLoot);
  EXPECT_FALSE(buffs.IsBuffActive(kLoot));
}

// bonuses has one inner list per buff that counts, with a pair per item. A buff without a bonus
// adds no entry at all, hence {} and not {{}}.
struct StatBuffCase {
  std::string name;
  std::vector<PlayerBuffData> buffs;
  std::vector<std::vector<std::pair<StatType, std::int32_t>>> bonuses;
};

class PlayerStatBuffs : public PlayerBuffTest, public ::testing::WithParamInterface<StatBuffCase> {};

TEST_P(PlayerStatBuffs, ComeFromUnexpiredDrinksWithValidItemsOnTheDeviceClock) {
  std::vector<std::shared_ptr<PlayerBuffData>> initial;
  for (const auto& b : GetParam().buffs) initial.push_back(std::make_shared<PlayerBuffData>(b));
  PlayerBuffController& buffs = Attach(initial);
  std::vector<std::vector<std::pair<StatType, std::int32_t>>> bonuses;
  for (const PlayerStatBuff& b : buffs.PlayerStatBuffs()) bonuses.push_back(b.StatBuffs);
  EXPECT_EQ(bonuses, GetParam().bonuses);
  EXPECT_EQ(buffs.PlayerBuffs.size(), GetParam().buffs.size());  // nothing is dropped by reading
}

// Amounts are cut towards zero: 3.9 gives 3 and -2.5 gives -2, where rounding down would give -3.
// The expiry cases sit 60 s after and 1 s before kNow.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerStatBuffs,
    ::testing::Values(StatBuffCase{"NoExpiry",
                                   {Drink({StatItem(StatType::Attack, 3.9f), StatItem(StatType::Defence, -2.5f)})},
                                   {{{StatType::Attack, 3}, {StatType::Defence, -2}}}},
                      StatBuffCase{
                          "Unexpired", {Drink({StatItem(StatType::Attack, 4)}, 60)}, {{{StatType::Attack, 4}}}},
                      StatBuffCase{"Expired", {Drink({StatItem(StatType::Attack, 4)}, -1)}, {}},
                      StatBuffCase{"ItemNamingNone", {Drink({StatItem(StatType::None, 4)})}, {}},
                      StatBuffCase{"NoItems", {Drink({})}, {}},
                      StatBuffCase{"NotADrink", {Buff(kCombatXp)}, {}},
                      StatBuffCase{"DrinkWithoutPayload", {Buff(kDrink)}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerBuffTest, AnAmountNoStatCanHoldIsLoggedAndGivesNoBonus) {
  // 3e10 is beyond what a 32-bit integer holds (2147483647), and converting such a float is
  // undefined in C++, so the amount has to be refused before the conversion.
  PlayerBuffController& buffs =
      Attach({std::make_shared<PlayerBuffData>(Drink({StatItem(StatType::Attack, 3e10f)}))});
  EXPECT_TRUE(buffs.PlayerStatBuffs().empty());
  EXPECT_TRUE(e.log().Contains("out of range"));
}

TEST_F(PlayerBuffTest, BadMessagesAreLoggedAndTheRestApplied) {
  PlayerBuffController& buffs = Attach();
  // A message without a buff changes nothing and raises no event, so the two updates counted at
  // the end belong to the unknown type's arrival and removal.
  ReceiveUpdate(nullptr);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(e.log().Contains("without a buff"));

  // A type newer than this client is kept, so that its removal finds it.
  const auto unknown = static_cast<BuffType>(9999);
  ReceiveUpdate(std::make_shared<PlayerBuffData>(Buff(unknown, 7)));
  EXPECT_TRUE(e.log().Contains("Unknown buff type 9999"));
  EXPECT_EQ(Types(buffs), (std::vector<std::string>{"9999:7"}));
  ReceiveRemove(unknown);
  EXPECT_TRUE(buffs.PlayerBuffs.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"update", "update"}));
}

TEST_F(PlayerBuffTest, TheSpawnListIsKeptAndEmptyEntriesLeftOut) {
  // Buffs given at construction are no change, so they raise no event, and the null between them
  // is skipped without upsetting the order.
  PlayerBuffController& buffs = Attach({std::make_shared<PlayerBuffData>(Buff(kLoot)), nullptr,
                                        std::make_shared<PlayerBuffData>(Buff(kCombatXp))});
  EXPECT_EQ(Types(buffs), (std::vector<std::string>{"PartyLootDropBoost:5", "BoostCombatXp:5"}));
  EXPECT_TRUE(events.empty());
}

TEST_F(PlayerBuffTest, DeactivationStopsTheMessages) {
  PlayerBuffController& buffs = Attach();
  // Deactivated directly, while the entity and its observer live on: the packet is still sent but
  // must no longer reach the controller.
  buffs.Deactivate();
  ReceiveUpdate(std::make_shared<PlayerBuffData>(Buff(kLoot)));
  EXPECT_TRUE(buffs.PlayerBuffs.empty());
}

}  // namespace
}  // namespace varnhold
