/*
 * Checks how character stats are computed, cached and announced, using worlds, players and enemies
 * built by the test support code. The first group feeds worn pieces straight into the player
 * calculator and compares the extra stats. The second reads whole tables through the stats
 * controller and compares entries with fixed numbers or with the shared calculator called directly
 * with the arguments the table should have used. The last group swaps in a calculator that counts
 * its runs, to show that a table is computed on read, kept until a dirty event arrives, and
 * announced after each computation. Definitions are edited, and the log cleared, before the read
 * under test, because the read is what triggers the calculation.
 */
#include "entities/characters/stats_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "shared/combat/experience.h"
#include "shared/stats/stat_calculators.h"
#include "support/world/stats_world.h"

namespace varnhold {
namespace {

using vhtest::PlayerSetup;
using vhtest::SampleItems;
using vhtest::WornPiece;

// Counts the Error entries logged since the last Clear, so a test can prove that no errors came
// besides those it expects.
int Errors(engine::Engine& e) { return e.log().Count(engine::LogType::Error); }

// ---- the extra stats of worn pieces and gems ------------------------------------------------------------

struct EquipmentCase {
  std::string name;
  // In each piece the third value tells whether the bag holds the item, the fourth is its
  // durability, and the optional list names the items in its sockets, where 0 is an empty socket.
  std::vector<WornPiece> pieces;
  // Factor for the modifiers of a worn-down durable piece. Cases with sound pieces often set it to
  // 0, so applying it by mistake would wipe out their stats.
  float damaged;
  // Compared as a whole map, so a stat expected at 0 must have an entry and an unexpected stat
  // fails the case even when its value is 0.
  ExtraStats expected;
  // The blade's modifiers replaced, for the rounding of negative values.
  std::vector<StatValue> bladeModifiers = {};

  // GoogleTest finds this by argument-dependent lookup and prints the case name in messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const EquipmentCase& c, std::ostream* os) { *os << c.name; }
};

class EquipmentStats : public ::testing::TestWithParam<EquipmentCase> {};

TEST_P(EquipmentStats, ScaleByDurabilityAndAddGemsOnlyInMatchingHostsTheBagHolds) {
  const EquipmentCase& t = GetParam();
  vhtest::StatsWorld world;
  // An empty list keeps the blade's own modifiers, so a case cannot ask for a blade without
  // modifiers this way.
  if (!t.bladeModifiers.empty()) {
    auto blade = std::dynamic_pointer_cast<EquipableItem>(
        ItemDefinitionManager::Instance()->GetItem(SampleItems::ReedcutterBlade));
    // Changes the definition in place. This has to come before the calculation below, which reads
    // the modifiers from it.
    blade->EquipableItemDataValue.Modifiers.Stats = t.bladeModifiers;
  }
  PlayerSetup setup;
  setup.Pieces = t.pieces;
  setup.Damaged = t.damaged;
  vhtest::StatsPlayer player = world.MakePlayer(setup);
  EXPECT_EQ(PlayerStatsCalculator::CalculateEquipmentStats(*player.Entity), t.expected);
}

constexpr std::int32_t Blade = SampleItems::ReedcutterBlade;  // max durability 120, Attack 6, Accuracy 4
constexpr std::int32_t Hood = SampleItems::TannedMarshHood;   // Defence 3, gem host Defence 20
constexpr std::int32_t Boots = SampleItems::WaderBoots;       // Defence 2, no gem host
constexpr std::int32_t Agate = SampleItems::MireAgate;  // 4.5% Attack as poison, 4.5% Defence as resistance

// A quarter of the blade's 120 durability is 30, and that value already counts as damaged: Attack
// 6 * 0.5 = 3 and Accuracy 4 * 0.5 = 2, while 31 gives the full 6 and 4. With Attack -5 the half
// is -2.5, expected as -2. The hood's host value 20 at 4.5% gives 0.9, expected as 1, so gem
// results are not simply cut off. A gem follows its host's factor: poison 2 becomes 1 at half and
// 0 when broken. The names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, EquipmentStats,
    ::testing::Values(
        EquipmentCase{
            "Sound", {{Blade, 1, true, 100}}, 0.5f, {{StatType::Attack, 6}, {StatType::Accuracy, 4}}},
        EquipmentCase{"AtAQuarterCountsDamaged",
                      {{Blade, 1, true, 30}},
                      0.5f,
                      {{StatType::Attack, 3}, {StatType::Accuracy, 2}}},
        EquipmentCase{"JustAboveAQuarterCountsFully",
                      {{Blade, 1, true, 31}},
                      0.5f,
                      {{StatType::Attack, 6}, {StatType::Accuracy, 4}}},
        EquipmentCase{"BrokenAddsZeroesWithItsGem",
                      {{Blade, 1, true, 0, {Agate}}},
                      0.5f,
                      {{StatType::Attack, 0}, {StatType::Accuracy, 0}, {StatType::PoisonDamage, 0}}},
        EquipmentCase{"NegativeRoundsTowardZero",
                      {{Blade, 1, true, 30}},
                      0.5f,
                      {{StatType::Attack, -2}},
                      {StatValue(StatType::Attack, -5)}},
        EquipmentCase{"NotDurableCountsFullyAtZero", {{Hood, 2, true, 0}}, 0.5f, {{StatType::Defence, 3}}},
        EquipmentCase{"GemInMatchingHost",
                      {{Blade, 1, true, 100, {Agate}}},
                      0.0f,
                      {{StatType::Attack, 6}, {StatType::Accuracy, 4}, {StatType::PoisonDamage, 2}}},
        EquipmentCase{"GemScaledWithTheHost",
                      {{Blade, 1, true, 30, {Agate}}},
                      0.5f,
                      {{StatType::Attack, 3}, {StatType::Accuracy, 2}, {StatType::PoisonDamage, 1}}},
        EquipmentCase{"GemInDefenceHost",
                      {{Hood, 2, true, 100, {Agate}}},
                      0.0f,
                      {{StatType::Defence, 3}, {StatType::PoisonResistance, 1}}},
        EquipmentCase{"GemInInvalidHost", {{Boots, 3, true, 100, {Agate}}}, 0.0f, {{StatType::Defence, 2}}},
        EquipmentCase{"GemInPieceTheBagLacks",
                      {{Blade, 1, false, 100, {Agate}}},
                      0.5f,
                      {{StatType::Attack, 6}, {StatType::Accuracy, 4}}},
        EquipmentCase{"EmptySocketAndNonEquipable",
                      {{Blade, 1, true, 100, {0}}, {SampleItems::FrayedTwine, 4, true, 100}},
                      0.0f,
                      {{StatType::Attack, 6}, {StatType::Accuracy, 4}}},
        EquipmentCase{
            "PiecesAddUp", {{Hood, 2, true, 100}, {Boots, 3, true, 100}}, 0.0f, {{StatType::Defence, 5}}}),
    [](const auto& info) { return info.param.name; });

TEST(EquipmentStatsTest, ASocketHoldingNoGemIsLoggedAndSkipped) {
  vhtest::StatsWorld world;
  PlayerSetup setup;
  // The wrong item sits in front of the real gem, so the poison of 2 below shows that the loop
  // goes on to later sockets after skipping one.
  setup.Pieces = {{Blade, 1, true, 100, {SampleItems::FrayedTwine, Agate}}};
  vhtest::StatsPlayer player = world.MakePlayer(setup);
  // Cleared after setup so that the message found below must come from the calculation itself.
  world.Engine().log().Clear();
  const ExtraStats stats = PlayerStatsCalculator::CalculateEquipmentStats(*player.Entity);
  EXPECT_EQ(stats.at(StatType::PoisonDamage), 2);
  EXPECT_TRUE(world.Engine().log().Contains("holds item 110, which is no gem"));
}

// ---- the whole table ----------------------------------------------------------------------------------

// The oracle: the shared calculator with the arguments the table must have passed.
std::int32_t Expected(StatType stat, const SkillLevels& levels, const ExtraStats& extra, WeaponTypes weapon,
                      std::optional<SkillType> weaponSkill, float multiplier, std::int32_t combatLevel) {
  // This proves which arguments were passed, not that the formula is right: an error inside the
  // shared calculator would change both sides alike. The definition is looked up at call time, so
  // it reflects edits made by the running test.
  const auto* definitions = CalculatorTypeDefinitionManager::Instance();
  return StatCalculator::Instance().Calculate(stat, &levels, &extra, weapon, weaponSkill, multiplier,
                                              combatLevel, definitions->GetStatCalculatorDefinition(stat));
}

class StatTableTest : public ::testing::Test {
 protected:
  // The setup takes experience rather than levels, so the levels in these tests also pass through
  // the conversion back from experience.
  static std::int64_t Xp(SkillType skill, std::int32_t level) { return Experience::XpForLevel(skill, level); }

  // GoogleTest builds a new fixture object for each test, so each test gets its own world.
  vhtest::StatsWorld world;
};

TEST_F(StatTableTest, PassesTripledCombatSkillLevelsTheStylesMultiplierAndThePlainCombatLevel) {
  PlayerSetup setup;
  setup.Skills = {{SkillType::Strength, Xp(SkillType::Strength, 20)},
                  {SkillType::Fencing, Xp(SkillType::Fencing, 7)},
                  {SkillType::Defence, Xp(SkillType::Defence, 10)},
                  {SkillType::Vitality, Xp(SkillType::Vitality, 12)},
                  {SkillType::Fishing, Xp(SkillType::Fishing, 9)}};
  setup.CombatStyle = CombatStyleType::Aggressive;  // the sword's: Attack 110, Defence 90
  setup.WeaponType = WeaponTypes::Sword;
  setup.Pieces = {{Blade, 1, true, 100}};
  vhtest::StatsPlayer player = world.MakePlayer(setup);
  const StatTable& table = player.Stats->Stats();

  // Combat-related levels enter the stat formulas three times over, for example Fencing 7 as 21,
  // while Fishing, which is not combat-related, stays at 9.
  const SkillLevels tripled{{SkillType::Strength, 60},
                            {SkillType::Fencing, 21},
                            {SkillType::Defence, 30},
                            {SkillType::Vitality, 36},
                            {SkillType::Fishing, 9}};
  const SkillLevels plain{{SkillType::Strength, 20},
                          {SkillType::Fencing, 7},
                          {SkillType::Defence, 10},
                          {SkillType::Vitality, 12},
                          {SkillType::Fishing, 9}};
  // Must come from the plain levels. The tripled ones would give (60 + 1 + 30 + 1) * 0.32 = 29.44
  // instead of 10.24.
  const std::int32_t combatLevel = CombatStatCalculator::CalculateRaw(&plain, true);
  EXPECT_EQ(combatLevel, 10);  // (20 + 1 + 10 + 1) * 0.32, the missing attributes at level 1
  EXPECT_EQ(table.at(StatType::CombatLevel), combatLevel);
  // The skills controller and the stat table have to agree on the same number.
  EXPECT_EQ(player.Skills->CalculateCombatLevel(), combatLevel);

  const ExtraStats extra{{StatType::Attack, 6}, {StatType::Accuracy, 4}};
  // The sword's weapon skill is its first combat-related skill, Fencing.
  EXPECT_EQ(table.at(StatType::Attack), Expected(StatType::Attack, tripled, extra, WeaponTypes::Sword,
                                                 SkillType::Fencing, 2.1f, combatLevel));
  // Rules out a match in which the oracle and the table are both zero.
  EXPECT_GT(table.at(StatType::Attack), 0);
  EXPECT_EQ(table.at(StatType::Defence), Expected(StatType::Defence, tripled, extra, WeaponTypes::Sword,
                                                  SkillType::Fencing, 1.9f, combatLevel));
  EXPECT_EQ(table.at(StatType::Health), Expected(StatType::Health, tripled, extra, WeaponTypes::Sword,
                                                 SkillType::Fencing, 1, combatLevel));
  EXPECT_GT(table.at(StatType::Health), 100);
  // A player's table leaves out None, so reading that stat throws instead of returning 0. An
  // enemy's table does hold it.
  EXPECT_EQ(table.size(), Stats::AllTypes().size() - 1);
  EXPECT_FALSE(table.contains(StatType::None));
  EXPECT_THROW(player.Stats->GetStat(StatType::None), std::out_of_range);
}

TEST_F(StatTableTest, WithoutAWeaponTheNoneTypesModifiersAndStyleApply) {
  PlayerSetup setup;
  setup.Pieces = {{Hood, 2, true, 100}};
  vhtest::StatsPlayer player = world.MakePlayer(setup);
  // The fixture's None type: CriticalHitChance +1, its controlled style Defence +20.
  EXPECT_EQ(player.Stats->GetStat(StatType::CriticalHitChance), 1);
  // The hood's Defence and the None type's critical chance are merged into one set of extras. With
  // no skills the levels are empty, there is no weapon skill, and the combat level is 1. The
  // style's +20 becomes the factor 1.2.
  const ExtraStats extra{{StatType::Defence, 3}, {StatType::CriticalHitChance, 1}};
  EXPECT_EQ(player.Stats->GetStat(StatType::Defence),
            Expected(StatType::Defence, {}, extra, WeaponTypes::None, std::nullopt, 1.2f, 1));
  EXPECT_EQ(player.Stats->GetStat(StatType::CombatLevel), 1);
}

TEST_F(StatTableTest, GuildBonusesAndTheLocalPlayersStatDrinksAddUp) {
  PlayerSetup setup;
  setup.Local = true;
  setup.GuildBonuses = {{{StatType::CriticalHitDamage, 7}, {StatType::HeatResistance, 1}}};
  PlayerStatBuff drink;
  // The same stat is listed twice in one drink on purpose, as both entries must count: guild 1 + 5
  // + 2 = 8.
  drink.StatBuffs = {{StatType::HeatResistance, 5}, {StatType::HeatResistance, 2}};
  setup.StatBuffs = {drink};
  vhtest::StatsPlayer player = world.MakePlayer(setup);
  EXPECT_EQ(player.Stats->GetStat(StatType::CriticalHitDamage), 7);
  EXPECT_EQ(player.Stats->GetStat(StatType::HeatResistance), 8);
}

TEST_F(StatTableTest, TheInspectionCopyUsesTheControlledStyleAndNoBuffsButItsGuildEquipmentAndSkills) {
  PlayerSetup setup;
  setup.Skills = {{SkillType::Strength, Xp(SkillType::Strength, 20)}};
  // The aggressive style and the drink below are set so that the test can show they are ignored.
  // Aggressive would give an Attack factor of 2.1 instead of the 2.0 expected here.
  setup.CombatStyle = CombatStyleType::Aggressive;
  setup.WeaponType = WeaponTypes::Sword;
  setup.Pieces = {{Blade, 1, true, 100, {Agate}}};
  setup.GuildBonuses = {{{StatType::CriticalHitDamage, 7}}};
  setup.Local = true;
  PlayerStatBuff drink;
  drink.StatBuffs = {{StatType::HeatResistance, 5}};
  setup.StatBuffs = {drink};
  vhtest::StatsPlayer copy = world.MakeInspectionCopy(setup);
  // The copy has no event bus, so its stats controller must compute and return a table without
  // one.
  EXPECT_EQ(copy.Entity->EventInstanceObserver(), nullptr);
  const StatTable& table = copy.Stats->Stats();
  EXPECT_EQ(table.at(StatType::CriticalHitDamage), 7);
  EXPECT_EQ(table.at(StatType::HeatResistance), 0);
  EXPECT_EQ(table.at(StatType::PoisonDamage), 2);
  const ExtraStats extra{{StatType::Attack, 6},
                         {StatType::Accuracy, 4},
                         {StatType::PoisonDamage, 2},
                         {StatType::CriticalHitDamage, 7}};
  const SkillLevels tripled{{SkillType::Strength, 60}};
  // The combat level is taken from the table under test, so this line checks the other arguments
  // and not the level itself.
  EXPECT_EQ(table.at(StatType::Attack), Expected(StatType::Attack, tripled, extra, WeaponTypes::Sword,
                                                 SkillType::Fencing, 2.0f, table.at(StatType::CombatLevel)));
  EXPECT_GT(table.at(StatType::Attack), 0);
}

TEST_F(StatTableTest, AnEnemyReadsItsDefinitionAndZeroForEverythingElse) {
  vhtest::StatsEnemy wolf = world.MakeEnemy(SampleItems::MarshWolf);
  const StatTable& table = wolf.Stats->Stats();
  // Unlike a player's table, this one has an entry for None too. Stats the definition does not
  // list are present with 0, so a lookup does not throw.
  EXPECT_EQ(table.size(), Stats::AllTypes().size());
  EXPECT_EQ(table.at(StatType::Attack), 8);
  EXPECT_EQ(table.at(StatType::Defence), 5);
  EXPECT_EQ(table.at(StatType::Health), 150);
  EXPECT_EQ(table.at(StatType::None), 0);
  EXPECT_EQ(table.at(StatType::CombatLevel), 0);
  EXPECT_EQ(table.at(StatType::MagicBlock), 0);
}

TEST_F(StatTableTest, MissingControllersAndDefinitionsAreLoggedOnceEachAndTheTableStillComputes) {
  // The entity is put together by hand with a stats controller alone, leaving the skills,
  // equipment and guild bonuses without a source.
  auto spawn = vhtest::ScriptedServer::PlayerSpawn(Guid::NewGuid(), {0, 0}, 0);
  auto entity = std::make_shared<PlayerEntity>(spawn);
  auto* stats = entity->AddController(std::make_shared<StatsController>(PlayerStatsCalculator::Instance()));
  auto& calculators = CalculatorTypeDefinitionManager::Instance()->CalculatorTypeDefinitions;
  // Two definitions are removed so the test can check that they share one log entry instead of
  // producing one each.
  calculators.erase(StatType::Accuracy);
  calculators.erase(StatType::MagicBlock);
  entity->ActivateControllers();
  entity->Activate();
  world.Engine().log().Clear();
  const StatTable& table = stats->Stats();
  // The stats whose definitions were erased keep their place in the table; the size is the same as
  // for a complete player.
  EXPECT_EQ(table.size(), Stats::AllTypes().size() - 1);
  EXPECT_EQ(table.at(StatType::CriticalHitChance), 1);  // the None weapon type's
  const std::string who = "Stats of PlayerEntity " + entity->ServerGuid().ToString() + " computed without ";
  for (const char* piece : {"skills (no skills controller)", "equipment (no equipment controller)",
                            "guild bonuses (no guild controller)"}) {
    EXPECT_TRUE(world.Engine().log().Contains(who + piece)) << piece;
  }
  EXPECT_TRUE(world.Engine().log().Contains(who + "the calculator definitions of Accuracy, MagicBlock"));
  EXPECT_FALSE(world.Engine().log().Contains("No calculator definition for stat"));
  // Three missing controllers give three errors, and the two missing definitions together give the
  // fourth.
  EXPECT_EQ(Errors(world.Engine()), 4);
  // This entity was not made by the world, so the test ends its life itself.
  entity->Destroy();
}

TEST_F(StatTableTest, AnUnknownWeaponTypeFallsBackToTheNoneDefinition) {
  PlayerSetup setup;
  // The fixture has no definition for this type, so the None type's critical chance of 1 shows up
  // instead.
  setup.WeaponType = WeaponTypes::Hammer;
  vhtest::StatsPlayer player = world.MakePlayer(setup);
  world.Engine().log().Clear();
  EXPECT_EQ(player.Stats->GetStat(StatType::CriticalHitChance), 1);
  EXPECT_TRUE(world.Engine().log().Contains("computed without the weapon type definition of Hammer"));
}

TEST_F(StatTableTest, AnEnemyDefinitionListingAStatTwiceKeepsTheLaterValue) {
  auto wolf = std::dynamic_pointer_cast<EnemyNpc>(NpcDefinitionManager::Instance()->GetNpcDefinition(1001));
  // Appended behind the wolf's own Attack of 8, which makes 12 the later entry. It must happen
  // before the enemy is made and its stats are read.
  wolf->EnemyNpcData.Stats.Stats.push_back(StatValue(StatType::Attack, 12));
  vhtest::StatsEnemy enemy = world.MakeEnemy(SampleItems::MarshWolf);
  EXPECT_EQ(enemy.Stats->GetStat(StatType::Attack), 12);
  EXPECT_TRUE(world.Engine().log().Contains("lists Attack twice"));
}

// ---- caching ------------------------------------------------------------------------------------------

class CountingCalculator : public IEntityStatsCalculator {
 public:
  void CalculateStats(const varnhold::NetworkEntity& entity, StatTable& table) const override {
    // Counts the call and then lets the real calculator fill the table, so the caching tests still
    // see the wolf's true values. The counter is mutable because the interface method is const.
    ++computed;
    NpcStatsCalculator::Instance()->CalculateStats(entity, table);
  }
  mutable int computed = 0;
};

class StatsCaching : public ::testing::Test {
 protected:
  StatsCaching() {
    enemy = world.MakeEnemy(SampleItems::MarshWolf);
    counting = std::make_shared<CountingCalculator>();
    // A second stats controller under its own class, so the bus delivers to both.
    entity = std::make_shared<NpcEntity>(enemy.Entity->SpawnNpcData);
    entity->SpawnNpcData->ServerInstanceId = Guid::NewGuid();
    // The entity is built a second time so that its constructor receives the spawn data with the
    // new id, which keeps it distinct from the world's wolf.
    entity = std::make_shared<NpcEntity>(entity->SpawnNpcData);
    // Gives the entity the wolf's definition, the source of the Attack 8, Defence 5 and Health 150
    // read below.
    entity->NpcData = enemy.Entity->NpcData;
    stats = entity->AddController(std::make_shared<StatsController>(counting));
    // Subscribed before activation so that the announcement made by activation is counted as well.
    entity->EventInstanceObserver()->Subscribe(EventType::StatsModified,
                                               [this](const std::shared_ptr<IEventData>&) { ++modified; });
    entity->ActivateControllers();
    entity->Activate();
  }
  // Destroys the entity while the fixture's members still exist, because the subscribed handler
  // writes to one of them through this.
  ~StatsCaching() override { entity->Destroy(); }

  void SendDirty() { EntityEventSystem::SendEvent(EventType::StatsDirty, entity.get()); }

  // Declared first, so it is destroyed last, after the entity and the calculator.
  vhtest::StatsWorld world;
  vhtest::StatsEnemy enemy;
  std::shared_ptr<CountingCalculator> counting;
  std::shared_ptr<NpcEntity> entity;
  // Not owned here. The entity keeps the controller alive, so the pointer is valid as long as the
  // entity holds it.
  StatsController* stats = nullptr;
  int modified = 0;
};

TEST_F(StatsCaching, ActivationAnnouncesAndTwoReadsComputeAndAnnounceOnce) {
  // Activation announces without computing. The first read then computes and announces, giving 2
  // in total, and the second read is served from the kept table.
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(counting->computed, 0);
  EXPECT_EQ(stats->GetStat(StatType::Attack), 8);
  EXPECT_EQ(stats->GetStat(StatType::Health), 150);
  EXPECT_EQ(counting->computed, 1);
  EXPECT_EQ(modified, 2);
}

TEST_F(StatsCaching, DirtyBetweenReadsRecomputesOnce) {
  stats->Stats();
  // A dirty event merely marks the table as stale. Two in a row cost no computation until the next
  // read, and they announce nothing: the 3 below are activation and the two computing reads.
  SendDirty();
  SendDirty();
  EXPECT_EQ(counting->computed, 1);
  stats->Stats();
  stats->Stats();
  EXPECT_EQ(counting->computed, 2);
  EXPECT_EQ(modified, 3);
}

TEST_F(StatsCaching, AReadInsideTheAnnouncementGetsTheFreshTable) {
  int nested = 0;
  // Subscribed after activation, so it sees just the announcement of the read below. The new table
  // must be stored and marked current before announcing; otherwise the read in the handler would
  // compute again, or recurse.
  entity->EventInstanceObserver()->Subscribe(EventType::StatsModified,
                                             [&](const std::shared_ptr<IEventData>&) {
                                               ++nested;
                                               EXPECT_EQ(stats->GetStat(StatType::Defence), 5);
                                             });
  stats->Stats();
  EXPECT_EQ(counting->computed, 1);
  EXPECT_EQ(nested, 1);
}

TEST_F(StatsCaching, ADirtyReadInsideTheAnnouncementRecomputesWithANestedAnnouncement) {
  bool once = false;
  entity->EventInstanceObserver()->Subscribe(EventType::StatsModified,
                                             [&](const std::shared_ptr<IEventData>&) {
                                               if (once) return;
                                               // Set before the nested read, because that read
                                               // announces again and calls this handler before it
                                               // returns. Without the guard the recursion would not
                                               // end.
                                               once = true;
                                               SendDirty();
                                               stats->Stats();
                                             });
  stats->Stats();
  // The dirty mark set during an announcement must not be lost: the nested read computes a second
  // time instead of returning the table just announced.
  EXPECT_EQ(counting->computed, 2);
  EXPECT_EQ(modified, 3);  // activation, the read, the nested read
}

TEST_F(StatsCaching, DeactivationEndsTheDirtySubscription) {
  stats->Stats();
  stats->Deactivate();
  SendDirty();
  // An inactive controller still answers from its kept table. The count of 1 shows that the dirty
  // event did not reach it.
  stats->Stats();
  EXPECT_EQ(counting->computed, 1);
  // Makes the controller active again before the fixture destroys the entity.
  stats->Activate();
}

}  // namespace
}  // namespace varnhold
