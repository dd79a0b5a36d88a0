/*
 * Checks how the quest controller answers from the list of records it is given, and that the task
 * quest controller leaves out an empty entry. Both are built directly from lists, without an
 * engine or a player, so the lookups are tested alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quests/player_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"

namespace varnhold {
namespace {

std::shared_ptr<PlayerQuest> Quest(std::optional<std::string> id, bool complete) {
  auto quest = std::make_shared<PlayerQuest>();
  quest->QuestId = std::move(id);
  quest->Complete = complete;
  return quest;
}

TEST(PlayerQuestControllerTest, ANewPlayerHasNoQuestRecords) {
  EXPECT_TRUE(PlayerQuestController({}).IsNewPlayer());
  // A null entry is no record, so a list holding just one still means a new player.
  EXPECT_TRUE(PlayerQuestController({nullptr}).IsNewPlayer());
  EXPECT_FALSE(PlayerQuestController({Quest("intro", false)}).IsNewPlayer());
}

TEST(PlayerQuestControllerTest, FindsTheProgressOfAQuest) {
  const auto intro = Quest("intro", true);
  const PlayerQuestController quests({Quest(std::nullopt, false), intro, Quest("harbour", false)});
  EXPECT_EQ(quests.GetProgressForQuest("intro"), intro);
  EXPECT_FALSE(quests.GetProgressForQuest("harbour")->Complete);
  EXPECT_EQ(quests.GetProgressForQuest("unknown"), nullptr);
  EXPECT_EQ(quests.GetProgressForQuest(""), nullptr);

  // Of two records of one quest the first answers; one given another id answers only to that.
  const auto first = Quest("ferry", false);
  const PlayerQuestController twice({first, Quest("ferry", true)});
  EXPECT_EQ(twice.GetProgressForQuest("ferry"), first);
  // The controller shares the record, so this change shows in its next lookup, which passes over
  // the first and reaches the complete second one.
  first->QuestId = "moved";
  EXPECT_TRUE(twice.GetProgressForQuest("ferry")->Complete);
}

TEST(PlayerTaskQuestControllerTest, KeepsTheListedTaskQuests) {
  EXPECT_EQ(
      PlayerTaskQuestController({std::make_shared<PlayerTaskQuest>(), nullptr}).PlayerTaskQuests().size(),
      1u);
}

}  // namespace
}  // namespace varnhold
