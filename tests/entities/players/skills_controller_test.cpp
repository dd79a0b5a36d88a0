/*
 * Sends skill updates to a player and checks the events, sounds, effects and toasts that follow,
 * for the local player and for a remote one. Make builds the player and starts an ordered log of
 * its events; Receive hands a packet to the entity; Sounds and Effects read what was played. A
 * packet carries the player's whole skill table, so a skill it leaves out is gone afterwards. Most
 * expected lines are computed from the same experience table as the input, so they check
 * differences and order and not the table's own numbers.
 */
#include "entities/players/skills_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/events/entity_event_system.h"
#include "entities/bodies/effects_pool.h"
#include "shared/combat/experience.h"
#include "shared/packets/server/character_packets.h"
#include "support/world/stats_world.h"
#include "ui/dialogs/achievement_popup_data.h"

namespace varnhold {
namespace {

// The total that puts a skill at the given level, which lets the tests speak in levels.
std::int64_t Xp(SkillType skill, std::int32_t level) { return Experience::XpForLevel(skill, level); }

class SkillsUpdate : public ::testing::Test {
 protected:
  // A player, its table read once, and every event of interest recorded from then on.
  vhtest::StatsPlayer Make(std::vector<Skill> skills, bool local) {
    vhtest::PlayerSetup setup;
    setup.Skills = std::move(skills);
    setup.Local = local;
    vhtest::StatsPlayer player = world.MakePlayer(setup);
    // The result is dropped: the read makes the table be calculated before recording starts, so
    // that first calculation can't mix with what the packet causes.
    player.Stats->Stats();
    auto& observer = *player.Entity->EventInstanceObserver();
    for (const auto& [type, name] : {std::pair{EventType::StatsDirty, "StatsDirty"},
                                     std::pair{EventType::StatsModified, "StatsModified"},
                                     std::pair{EventType::CombatLevelUp, "CombatLevelUp"}}) {
      // Copies the pointer to the literal, since the list of pairs is gone by the time the handler
      // runs.
      observer.Subscribe(type, [this, name = name](const std::shared_ptr<IEventData>&) { log.push_back(name); });
    }
    observer.Subscribe(EventType::AddXp, [this](const std::shared_ptr<IEventData>& d) {
      auto xp = std::dynamic_pointer_cast<AddXpEventData>(d);
      std::string line = "AddXp";
      // One entry per event: each skill with its difference, then the total, such as "AddXp
      // Cooking15 Geology7 =22".
      for (const auto& s : xp->SkillDifferences)
        line += " " + EnumName(s.SkillType) + std::to_string(s.DifferenceInXp);
      log.push_back(line + " =" + std::to_string(xp->TotalDifferenceInXp));
    });
    observer.Subscribe(EventType::GeneralSkillLevelUp, [this](const std::shared_ptr<IEventData>& d) {
      auto up = std::dynamic_pointer_cast<GeneralSkillLevelUpEventData>(d);
      log.push_back("GeneralSkillLevelUp " + EnumName(up->SkillType) + " " + std::to_string(up->Level));
    });
    // Drops sounds recorded while the player was being built, so that Sounds shows only those of
    // the packet.
    world.Engine().audio().ClearRecords();
    return player;
  }

  void Receive(const vhtest::StatsPlayer& player, std::vector<Skill> skills) {
    auto packet = std::make_shared<ServerSkillsUpdatePacket>();
    packet->Skills = std::move(skills);
    // Goes straight to the entity's own observer, past the server connection, so a test can check
    // the outcome on its next line.
    player.Entity->PacketInstanceObserver()->Invoke(packet);
  }

  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const auto& p : world.Engine().audio().plays()) out.push_back(p.group + (p.is3D ? " 3D" : " 2D"));
    return out;
  }
  // Counts effects still out of the pool; no test here lets the engine run between the packet and
  // the check.
  std::size_t Effects() { return EffectsPool::Instance()->HandedOutCount(EffectsPool::EffectType::LevelUp); }

  vhtest::StatsWorld world;
  std::vector<std::string> log;
};

// Geology is absent, so the update brings it as a first total; Vitality and Riding are present
// with a total of 0.
const std::vector<Skill> kSkillsStart{{SkillType::Fishing, Xp(SkillType::Fishing, 9)},
                                {SkillType::Strength, Xp(SkillType::Strength, 1)},
                                {SkillType::Vitality, 0},
                                {SkillType::Riding, 0}};

// Fishing 9 -> 10, a first Geology total, Strength 1 -> 20 (combat level 1 -> 7), Vitality and Riding too.
std::vector<Skill> Update() {
  return {{SkillType::Fishing, Xp(SkillType::Fishing, 10)},
          {SkillType::Geology, Xp(SkillType::Geology, 5)},
          {SkillType::Strength, Xp(SkillType::Strength, 20)},
          {SkillType::Vitality, 500},
          {SkillType::Riding, 900}};
}

// The gains stand in the packet's order. Vitality and Riding gain experience in the update too,
// but the event reports neither. Geology has no earlier total, so its whole total counts as
// gained.
std::string Gains() {
  const auto d = [](SkillType s, int from, int to) { return Xp(s, to) - Xp(s, from); };
  const std::int64_t fishing = d(SkillType::Fishing, 9, 10), geology = Xp(SkillType::Geology, 5),
                     strength = d(SkillType::Strength, 1, 20);
  return "AddXp Fishing" + std::to_string(fishing) + " Geology" + std::to_string(geology) + " Strength" +
         std::to_string(strength) + " =" + std::to_string(fishing + geology + strength);
}

TEST_F(SkillsUpdate, OnTheLocalPlayerAnnouncesGainsMarksStatsAndCelebratesBothRises) {
  vhtest::StatsPlayer player = Make(kSkillsStart, true);
  EXPECT_EQ(player.Skills->CombatLevel(), 1);
  Receive(player, Update());
  // The order is part of the check: gains first, then the stats are marked and modified, and only
  // then the level rises. Strength goes from 1 to 20 but has no entry of its own; it shows through
  // the combat level.
  EXPECT_EQ(log, (std::vector<std::string>{Gains(), "StatsDirty", "StatsModified", "CombatLevelUp",
                                           "GeneralSkillLevelUp Fishing 10"}));
  EXPECT_EQ(player.Skills->CombatLevel(), 7);
  EXPECT_EQ(player.Stats->GetStat(StatType::CombatLevel), 7);
  // One validation for the whole packet, though five skills changed.
  EXPECT_EQ(player.Equipment->Validations, 1);
  // The combat level gives the first sound and the cue, the Fishing rise the last one. Only the
  // combat rise takes an effect from the pool, hence the single effect below.
  EXPECT_EQ(Sounds(),
            (std::vector<std::string>{"sfx_level_up 3D", "sfx_level_up_cue 2D", "sfx_level_up 3D"}));
  EXPECT_EQ(Effects(), 1u);
  ASSERT_EQ(world.Toasts().Shown.size(), 1u);
  auto toast = std::dynamic_pointer_cast<AchievementPopupData>(world.Toasts().Shown[0]);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Type, AchievementPopupData::Type::Skill);
  EXPECT_EQ(toast->SkillType, SkillType::Fishing);
  EXPECT_EQ(toast->Header, "Fishing Level Up");
  EXPECT_EQ(toast->Message, "Level 10");
}

TEST_F(SkillsUpdate, OnARemotePlayerOnlyTheCombatLevelRiseShowsWithoutCueOrToast) {
  vhtest::StatsPlayer player = Make(kSkillsStart, false);
  Receive(player, Update());
  // The same log as for the local player without its last entry: a remote player's gains are still
  // reported, its Fishing rise is not.
  EXPECT_EQ(log, (std::vector<std::string>{Gains(), "StatsDirty", "StatsModified", "CombatLevelUp"}));
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sfx_level_up 3D"});
  EXPECT_EQ(Effects(), 1u);
  EXPECT_TRUE(world.Toasts().Shown.empty());
}

TEST_F(SkillsUpdate, TwoSkillsRisingShowOneToastForTheFirstListed) {
  vhtest::StatsPlayer player =
      Make({{SkillType::Cooking, Xp(SkillType::Cooking, 3)}, {SkillType::Fishing, Xp(SkillType::Fishing, 9)}},
           true);
  // Cooking comes first in the player's own list and Fishing first in the packet, so a result for
  // Fishing shows that the packet's order decides.
  Receive(player, {{SkillType::Fishing, Xp(SkillType::Fishing, 10)},
                   {SkillType::Cooking, Xp(SkillType::Cooking, 4)}});
  EXPECT_EQ(log.back(), "GeneralSkillLevelUp Fishing 10");
  // The skill without a toast has still been stored at its new level.
  EXPECT_EQ(player.Skills->GetSkillLevel(SkillType::Cooking), 4);
  ASSERT_EQ(world.Toasts().Shown.size(), 1u);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sfx_level_up 3D"});
}

TEST_F(SkillsUpdate, AFirstTotalNeverToastsWhateverItsLevel) {
  vhtest::StatsPlayer player = Make({}, true);
  // With no earlier total there is no level to rise from, so even level 30 is no level-up; the
  // whole total still counts as gained.
  Receive(player, {{SkillType::Fishing, Xp(SkillType::Fishing, 30)}});
  EXPECT_EQ(log, (std::vector<std::string>{"AddXp Fishing" + std::to_string(Xp(SkillType::Fishing, 30)) +
                                               " =" + std::to_string(Xp(SkillType::Fishing, 30)),
                                           "StatsDirty", "StatsModified"}));
  EXPECT_TRUE(world.Toasts().Shown.empty());
}

TEST_F(SkillsUpdate, AnEmptyPacketClearsTheTableAndOnlyMarksTheStats) {
  vhtest::StatsPlayer player = Make({{SkillType::Strength, Xp(SkillType::Strength, 40)}}, true);
  EXPECT_EQ(player.Skills->CombatLevel(), 13);
  Receive(player, {});
  // Nothing was gained, so there is no AddXp, and the fall of the combat level from 13 to 1 raises
  // no level event.
  EXPECT_EQ(log, (std::vector<std::string>{"StatsDirty", "StatsModified"}));
  EXPECT_TRUE(player.Skills->Skills.empty());
  EXPECT_EQ(player.Skills->CombatLevel(), 1);
  // A skill missing from the table reads as level 1 with 0 experience.
  EXPECT_EQ(player.Skills->GetSkillLevel(SkillType::Strength), 1);
  EXPECT_EQ(player.Skills->GetSkillXp(SkillType::Strength), 0);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(SkillsUpdate, ALoweredTotalReplacesItAndShowsNothing) {
  vhtest::StatsPlayer player = Make(kSkillsStart, true);
  const std::int64_t lower = Xp(SkillType::Fishing, 5);
  Receive(player, {{SkillType::Fishing, lower}});
  // The difference keeps its sign: dropping from the total of level 9 to that of level 5 reports a
  // negative amount, both for the skill and in the sum.
  EXPECT_EQ(log,
            (std::vector<std::string>{"AddXp Fishing" + std::to_string(lower - Xp(SkillType::Fishing, 9)) +
                                          " =" + std::to_string(lower - Xp(SkillType::Fishing, 9)),
                                      "StatsDirty", "StatsModified"}));
  EXPECT_EQ(player.Skills->GetSkillXp(SkillType::Fishing), lower);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(world.Toasts().Shown.empty());
}

TEST_F(SkillsUpdate, ASkillListedTwiceIsLoggedAndTheLaterTotalCounts) {
  vhtest::StatsPlayer player = Make(
      {{SkillType::Fishing, 10}, {SkillType::Fishing, Xp(SkillType::Fishing, 9)}, {SkillType::Cooking, 5}},
      false);
  // The list the player is built with is checked as well as later packets, each with its own
  // message.
  EXPECT_TRUE(world.Engine().log().Contains("The player's skill list lists skill Fishing twice"));
  EXPECT_EQ(player.Skills->GetSkillLevel(SkillType::Fishing), 9);
  EXPECT_EQ(player.Skills->GetSkillXp(SkillType::Cooking), 5);
  Receive(player, {{SkillType::Cooking, 9}, {SkillType::Cooking, 20}, {SkillType::Geology, 7}});
  EXPECT_TRUE(world.Engine().log().Contains("A skills update lists skill Cooking twice"));
  // Cooking had 5 and the later entry says 20, so the gain is 15; the entry of 9 plays no part. A
  // first Geology total of 7 makes the sum 22.
  EXPECT_EQ(log.front(), "AddXp Cooking15 Geology7 =22");
  EXPECT_EQ(player.Skills->GetSkillXp(SkillType::Cooking), 20);
  EXPECT_EQ(player.Skills->GetSkillXp(SkillType::Geology), 7);
}

TEST(SkillsTables, HoldTheAnnouncedSkillsInOrder) {
  EXPECT_EQ(SkillsController::ShowXpForSkills(),
            (std::vector<SkillType>{SkillType::Dexterity, SkillType::Defence, SkillType::Strength,
                                    SkillType::Intuition}));
  // Of this longer list, the size and both ends are checked, not the entries between them.
  EXPECT_EQ(SkillsController::ShowAchievementForSkills().size(), 17u);
  EXPECT_EQ(SkillsController::ShowAchievementForSkills().front(), SkillType::BlackSmithing);
  EXPECT_EQ(SkillsController::ShowAchievementForSkills().back(), SkillType::Riding);
}

}  // namespace
}  // namespace varnhold
