/*
 * Tests the leaderboard window against a local sandbox service, with real HTTP requests and a
 * clock set by hand. The constructor stores five characters in two factions, makes Wayfarer the
 * local player and opens the screen, so each fixture test starts with one request already
 * answered. The screen keeps one cached answer for each combination of faction or global and
 * active or all players. Tests switch toggles, move the clock or hand in answers directly, then
 * read the rows and count requests. Settle must follow whatever may send a request, since answers
 * arrive over later frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/services/iplayer_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/http_client.h"
#include "entities/characters/player_entity.h"
#include "meta/leaderboards/leaderboard_window.h"
#include "net/faction_tables.h"
#include "net/network_manager.h"
#include "shared/account/account_bodies.h"
#include "shared/time/clock.h"
#include "shared/combat/experience.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

// The player manager as the leaderboard asks it: one local player of a faction.
class LocalPlayerOnly : public engine::Component, public IPlayerManager {
 public:
  void Awake() override { engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this)); }
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&, const LocalPlayerCallback&) override {}
  // Null until Player is assigned, which the constructor does before the first frame runs.
  INetworkEntity* LocalPlayerEntity() const override { return Player.get(); }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }
  std::shared_ptr<PlayerEntity> Player;
};

std::shared_ptr<FactionInformation> Realm(std::int32_t id, std::string name) {
  auto realm = std::make_shared<FactionInformation>();
  realm->FactionId = id;
  realm->FactionName = std::move(name);
  return realm;
}

class LeaderboardTest : public ::testing::Test {
 public:
  LeaderboardTest() : clock(DateTime(2026, 3, 5, 10, 15, 0, DateTimeKind::Utc)), scoped(clock) {
    engine::SceneObject& core = e.CreateObject("Core");
    core.AddComponent<MainThreadDispatcher>();
    network = &core.AddComponent<NetworkManager>();
    // The address must be in place before Open, because showing the window sends the first
    // request.
    network->NetworkConfig.Data.LeaderboardUrl = sandbox.HttpBase();
    network->Factions = FactionTables::GroupByType({Realm(1, "Ashfall"), Realm(2, "Brightwater")});
    self = Character("device-me", "Wayfarer", 1, 5000);
    Character("device-a", "Aldric", 1, 90000);
    Character("device-b", "Brenna", 2, 70000, {{SkillType::Fishing, 3000}});
    Character("device-c", "<b>Cato</b>", 2, 60000);
    Character("device-d", "Dagna", 1, 100);
    auto& players = core.AddComponent<LocalPlayerOnly>();
    // The entity takes the guid of Wayfarer's account, which ties the local player to that
    // account. The own ranks expected below are therefore Wayfarer's.
    players.Player = std::make_shared<PlayerEntity>(self.PlayerGuid, 1);
    e.Frame();
    Open();
  }

  // Creates an account and fills in its ranking data. The account is a copy, so the changes reach
  // the service only through Update. Strength is added with the same experience for each
  // character, while other skills appear only where they are passed in.
  SandboxAccount Character(const std::string& device, const std::string& name, std::int32_t faction,
                           std::int64_t xp, std::vector<Skill> skills = {}) {
    auto account = sandbox.AddAccountWithCharacter(AuthType::Device, device, name);
    account.FactionId = faction;
    account.Experience = xp;
    account.Skills = std::move(skills);
    account.Skills.emplace_back(SkillType::Strength, xp);
    sandbox->Accounts().Update(account);
    return account;
  }

  // A fresh screen (an empty cache), shown on the category page.
  void Open() {
    // Each call replaces the window, and with it the cached answers. The frame before Show lets
    // the new components start.
    window = LeaderboardWindow::Build(e.activeScene());
    e.Frame();
    window.view->Show(nullptr);
    Settle();
  }

  // Counts the leaderboard path alone, so other calls to the sandbox do not matter. The number
  // grows through a test, so compare it with an earlier count.
  int Requests() {
    int count = 0;
    for (const auto& r : sandbox->Requests()) count += r.Path == "/api/Leaderboard" ? 1 : 0;
    return count;
  }
  // Frames until no request is in flight and its answer has been handed over.
  void Settle() {
    // The real steady clock is used because the game clock stands still here. After 30 seconds the
    // loop gives up, so a stuck request ends in failed expectations and not in a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
      e.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (e.http().Pending() > 0 && std::chrono::steady_clock::now() < until);
    // A request that is no longer pending may still have its answer queued for the main thread, so
    // two more frames hand it over.
    e.Frame();
    e.Frame();
  }
  // Rows that are switched off are left out. Fetch the list again after a change of page or
  // toggle, as the tests do.
  std::vector<LeaderboardRankView*> Rows() const {
    std::vector<LeaderboardRankView*> rows;
    for (const auto& row : window.view->LeaderboardScroll->VisibleRows()) {
      if (row.object && row.object->activeSelf()) rows.push_back(row.object->GetComponent<LeaderboardRankView>());
    }
    return rows;
  }
  std::vector<std::string> CategoryKeys() const {
    std::vector<std::string> keys;
    for (const auto& v : window.view->LeaderboardCategoryListView->Views()) {
      if (v->object().activeSelf()) keys.push_back(v->Category().Identifier);
    }
    return keys;
  }

  engine::Engine e;
  ManualClock clock;
  ScopedClock scoped;
  vhtest::SandboxService sandbox;
  NetworkManager* network = nullptr;
  SandboxAccount self;
  LeaderboardWindow window;
};

TEST_F(LeaderboardTest, TheCategoryPageListsTheServicesCategoriesWithTheirLeaders) {
  EXPECT_EQ(Requests(), 1);
  const auto keys = CategoryKeys();
  // In the order the screen knows them: the totals, then the skills.
  ASSERT_GE(keys.size(), 4u);
  EXPECT_EQ(keys[0], "TotalSkills");
  EXPECT_EQ(keys[1], "CombatLevel");
  EXPECT_EQ(keys[2], "CombatXp");
  EXPECT_EQ(keys[3], "Strength");
  const auto& view = *window.view->LeaderboardCategoryListView->Views()[2];
  EXPECT_EQ(view.CategoryName->text, "Combat Experience");
  // The screen opens on the own faction's rankings, where Aldric leads with 90,000.
  EXPECT_EQ(view.LeaderName->text, "Aldric");
  EXPECT_EQ(window.view->Header->text, "Leaderboard");
  EXPECT_FALSE(window.view->NoEntries->activeSelf());
}

TEST_F(LeaderboardTest, FreshnessAroundDayAndHourBoundaries) {
  struct Case {
    DateTime at;
    bool requests;
  };
  // Each case starts from an answer stored on 5 March at 10:15. On the same day nothing is asked
  // again. On the next day minutes 0 and 1 of the hour hold the request back, so 00:01:59 and
  // 09:00:30 send none while 00:02:00 and 09:02:00 do. Once more than a day has passed the minute
  // no longer matters.
  const std::vector<Case> cases = {
      {DateTime(2026, 3, 5, 10, 16, 0, DateTimeKind::Utc), false},
      {DateTime(2026, 3, 5, 23, 59, 59, DateTimeKind::Utc), false},
      {DateTime(2026, 3, 6, 0, 1, 59, DateTimeKind::Utc), false},
      {DateTime(2026, 3, 6, 0, 2, 0, DateTimeKind::Utc), true},
      {DateTime(2026, 3, 6, 9, 0, 30, DateTimeKind::Utc), false},
      {DateTime(2026, 3, 6, 9, 2, 0, DateTimeKind::Utc), true},
      {DateTime(2026, 3, 6, 10, 15, 0, DateTimeKind::Utc), true},  // a day exactly, another day, minute 15
      {DateTime(2026, 3, 6, 11, 0, 0, DateTimeKind::Utc), true},   // more than a day, even at minute 0
      {DateTime(2026, 3, 6, 10, 16, 0, DateTimeKind::Utc), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.ToString());
    clock.SetUtcNow(DateTime(2026, 3, 5, 10, 15, 0, DateTimeKind::Utc));
    // A new window has an empty cache, so its first answer is stamped with the base time just set.
    // That request is sent before the count is taken and stays out of the difference.
    Open();
    ASSERT_EQ(window.view->Slot(LeaderboardView::LeaderboardType::FactionActive).LastUpdated, clock.UtcNow());
    const int before = Requests();
    clock.SetUtcNow(c.at);
    window.view->UpdateLeaderboard();
    // Needed in the cases without a request too: it gives an unexpected one the frames to show up
    // in the count.
    Settle();
    EXPECT_EQ(Requests() - before, c.requests ? 1 : 0);
  }
}

TEST_F(LeaderboardTest, EachCombinationIsFetchedOnceAndAnswersForAnotherOnlyFillTheirSlot) {
  EXPECT_EQ(Requests(), 1);
  window.global->SetIsOn(true);
  Settle();
  EXPECT_EQ(Requests(), 2);
  ASSERT_TRUE(window.view->Slot(LeaderboardView::LeaderboardType::GlobalActive).SkillLeaderboard);
  window.global->SetIsOn(false);
  window.global->SetIsOn(true);
  Settle();
  // The global rankings were already cached, so switching away and back adds no request.
  EXPECT_EQ(Requests(), 2);
  window.inactive->SetIsOn(true);
  Settle();
  EXPECT_EQ(Requests(), 3);
  EXPECT_TRUE(window.view->Slot(LeaderboardView::LeaderboardType::GlobalAll).SkillLeaderboard);
  // Inactive players were added while global was on, so only the global slot was filled. The
  // faction one has not been asked for yet.
  EXPECT_FALSE(window.view->Slot(LeaderboardView::LeaderboardType::FactionAll).SkillLeaderboard);

  // A late answer of the faction rankings with inactive players: stored, the page stays as it is.
  window.global->SetIsOn(false);
  window.inactive->SetIsOn(false);
  // Switching the two toggles off one after the other passes through the faction rankings with
  // inactive players, so whatever that started has to finish before the page is recorded.
  Settle();
  const auto shown = CategoryKeys();
  auto late = std::make_shared<LeaderboardResponse>();
  late->SkillLeaderboard = std::make_shared<SkillLeaderboard>();
  // The slot is chosen from the answer's own flags, not from the toggles: with only
  // IncludeInactive set, it belongs to FactionAll.
  late->SkillLeaderboard->IncludeInactive = true;
  auto row = std::make_shared<LeaderboardItem>();
  row->Name = "Late";
  (*late->SkillLeaderboard).Data["Fishing"] = SkillLeaderboard::Rows{row};
  window.view->OnLeaderboardReceived(late);
  EXPECT_TRUE(window.view->Slot(LeaderboardView::LeaderboardType::FactionAll).SkillLeaderboard);
  // The late answer holds Fishing alone, so drawing it would have changed the listed categories.
  EXPECT_EQ(CategoryKeys(), shown);

  // An answer without rankings shows the empty note and keeps the cache.
  window.view->OnLeaderboardReceived(nullptr);
  EXPECT_TRUE(window.view->NoEntries->activeSelf());
  EXPECT_TRUE(window.view->Slot(LeaderboardView::LeaderboardType::FactionActive).SkillLeaderboard);
}

TEST_F(LeaderboardTest, TheRankedListShowsOwnRankCupsAndFactionTags) {
  window.view->ShowCategory("CombatXp");
  EXPECT_EQ(window.view->Header->text, "Combat Experience");
  EXPECT_EQ(window.view->YourRank->text, "2");  // Aldric, then Wayfarer, then Dagna in the own faction
  EXPECT_FALSE(window.view->LeaderboardRankListView->LevelColumn->activeSelf());
  EXPECT_EQ(window.view->LeaderboardRankListView->ExperianceColumnName->text, "Experience");
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->PlayerName->text, "Aldric");  // no tag in the faction rankings
  EXPECT_EQ(rows[0]->Exp->text, "90,000");
  EXPECT_TRUE(rows[0]->GoldCup->activeSelf());
  EXPECT_FALSE(rows[0]->Rank->object().activeSelf());
  EXPECT_TRUE(rows[0]->BackgroundOne->activeSelf());
  EXPECT_TRUE(rows[1]->SilverCup->activeSelf());
  EXPECT_TRUE(rows[1]->BackgroundTwo->activeSelf());
  EXPECT_TRUE(rows[2]->BronzeCup->activeSelf());

  window.global->SetIsOn(true);
  Settle();
  // Both factions now rank together: Aldric 90,000, Brenna 70,000, Cato 60,000, Wayfarer 5,000,
  // Dagna 100. That moves the own rank from 2 to 4.
  rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(window.view->YourRank->text, "4");
  EXPECT_EQ(rows[0]->PlayerName->text, "<color=green>[Ashfall]</color> Aldric");
  EXPECT_EQ(rows[1]->PlayerName->text, "<color=yellow>[Brightwater]</color> Brenna");
  // The colour around the faction is applied as markup, while the bold tags in the player's own
  // name stay visible as plain text. A name cannot style the list.
  EXPECT_EQ(rows[2]->PlayerName->VisibleText(), "[Brightwater] <b>Cato</b>");
  // The first three ranks have cups; the fourth shows its number and no cup.
  EXPECT_TRUE(rows[3]->Rank->object().activeSelf());
  EXPECT_EQ(rows[3]->Rank->text, "4");
  EXPECT_FALSE(rows[3]->GoldCup->activeSelf() || rows[3]->SilverCup->activeSelf() || rows[3]->BronzeCup->activeSelf());

  // A skill: levels shown; the player has no rank there.
  window.view->ShowCategory("Fishing");
  // Brenna alone was given Fishing, so the list has one row and Wayfarer has no place in it. She
  // is seen because the global rankings are still on.
  EXPECT_EQ(window.view->YourRank->text, "Unknown");
  EXPECT_EQ(window.view->Header->text, "Fishing");
  EXPECT_TRUE(window.view->LeaderboardRankListView->LevelColumn->activeSelf());
  rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]->Level->object().activeSelf());
  // The level is worked out from her 3000 experience with the game's own formula, so the test
  // holds if the curve changes.
  EXPECT_EQ(rows[0]->Level->text, std::to_string(ExponentialExperienceStrategy().ToLevel(3000)));
}

TEST_F(LeaderboardTest, KeysWithoutIconOrTitleAreLoggedAndNamedByTheKey) {
  // SeasonPoints has an icon entry and is listed under its key. Mystery has rows but no entry, so
  // it is logged and left out. Empty has no rows and is passed over without a log line.
  window.view->Icons.push_back({"SeasonPoints", "", nullptr});
  auto answer = std::make_shared<LeaderboardResponse>();
  answer->SkillLeaderboard = std::make_shared<SkillLeaderboard>();
  auto row = std::make_shared<LeaderboardItem>();
  row->Name = "Someone";
  answer->SkillLeaderboard->Data["Mystery"] = SkillLeaderboard::Rows{row};
  answer->SkillLeaderboard->Data["SeasonPoints"] = SkillLeaderboard::Rows{row};
  answer->SkillLeaderboard->Data["Empty"] = SkillLeaderboard::Rows{};
  // Cleared so that lines written while the fixture was set up cannot satisfy the checks below.
  e.log().Clear();
  window.view->OnLeaderboardReceived(answer);
  EXPECT_EQ(CategoryKeys(), (std::vector<std::string>{"SeasonPoints"}));
  EXPECT_TRUE(e.log().Contains("Couldn't find icon key: 'Mystery'"));
  EXPECT_FALSE(e.log().Contains("Couldn't find icon key: 'Empty'"));
  EXPECT_EQ(window.view->LeaderboardCategoryListView->Views()[0]->CategoryName->text, "SeasonPoints");
  EXPECT_TRUE(e.log().Contains("SeasonPoints"));
}

TEST_F(LeaderboardTest, ChoosingACategoryBeforeAnyAnswerChangesNothing) {
  // This window is built but not shown, so it has no cached answer and choosing a category leaves
  // the category page open.
  window = LeaderboardWindow::Build(e.activeScene());
  e.Frame();
  window.view->ShowCategory("CombatXp");
  EXPECT_EQ(window.view->OpenCategory(), "");
  EXPECT_TRUE(window.view->Categories->activeSelf());
  // With nothing cached, Show sends the request but does not open the category, and the choice is
  // not remembered for when the answer comes.
  window.view->Show(std::make_shared<LeaderboardViewScreenData>("CombatXp"));
  EXPECT_FALSE(window.view->Leaderboard->activeSelf());
  Settle();
  // The answer fills the cache; the category opens once chosen again.
  EXPECT_EQ(window.view->OpenCategory(), "");
  window.view->Show(std::make_shared<LeaderboardViewScreenData>("CombatXp"));
  EXPECT_EQ(window.view->OpenCategory(), "CombatXp");
  EXPECT_TRUE(window.view->Leaderboard->activeSelf());
  EXPECT_FALSE(window.view->Categories->activeSelf());
  // The cached answer is that of the own faction, which has three characters.
  EXPECT_EQ(Rows().size(), 3u);
}

TEST(LeaderboardScreenData, EqualByCategoryAndTheCategoryPageHashesAsZero) {
  const LeaderboardViewScreenData page;
  const LeaderboardViewScreenData fishing("Fishing");
  // Data without a category and data with an empty one are equal, so they must share a hash, and
  // that hash is zero.
  EXPECT_EQ(page.Hash(), 0u);
  EXPECT_EQ(LeaderboardViewScreenData("").Hash(), 0u);
  EXPECT_EQ(fishing.Hash(), LeaderboardViewScreenData("Fishing").Hash());
  EXPECT_NE(fishing.Hash(), 0u);
  EXPECT_TRUE(page.Equals(LeaderboardViewScreenData("")));
  EXPECT_TRUE(fishing.Equals(LeaderboardViewScreenData("Fishing")));
  // Categories are compared with regard to case.
  EXPECT_FALSE(fishing.Equals(LeaderboardViewScreenData("fishing")));
}

}  // namespace
}  // namespace varnhold
