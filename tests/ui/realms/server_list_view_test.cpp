/*
 * Checks how the realm list reads launch dates, orders and filters its rows, suggests a realm and
 * labels age, population and activity. Each test turns a few short realm descriptions into a
 * sign-in answer with Make, which stores them in the network manager and builds a list over them.
 * A manual clock fixes the current time, so ages and the fallback for unreadable dates are exact.
 * The filtered items show the order of the data, while the scroll's visible rows show what is
 * drawn.
 */
#include "ui/realms/server_list_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "net/network_manager.h"
#include "shared/time/clock.h"
#include "ui/realms/server_list_builder.h"

namespace varnhold {
namespace {

// Noon rather than midnight, so a realm launched at the start of a day has an age with an extra
// half day, which tests the rounding to whole days.
const DateTime kNow(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc);

// One realm in short form. The launch date is text as the server sends it, day before month;
// population becomes FactionCount and active becomes ActiveFactionCount.
struct Realm {
  int id;
  std::string name;
  std::string launch;
  int population = 0;
  int active = 0;
};

class ServerListTest : public ::testing::Test {
 protected:
  ServerListTest() : clock(kNow), scoped(clock) {
    network = &e.CreateObject("Network").AddComponent<NetworkManager>();
    canvas = &e.CreateObject("Canvas");
  }

  // The realms as a sign-in answer lists them, with a channel entry that the list must leave out.
  ServerListView& Make(const std::vector<Realm>& realms) {
    FactionList answer;
    for (const Realm& r : realms) {
      auto f = std::make_shared<FactionInformation>();
      f->FactionId = r.id;
      f->FactionName = r.name;
      f->LaunchDate = r.launch;
      f->FactionCount = r.population;
      f->ActiveFactionCount = r.active;
      answer.push_back(f);
    }
    // Not a realm but a group of channels. If the list let it through, id 900 would turn up in the
    // expected ids.
    auto group = std::make_shared<FactionInformation>();
    group->FactionId = 900;
    group->InstanceType = ChannelInstanceType::FactionGroup;
    answer.push_back(group);
    // Stored before the list is built, because tests read the items straight after Make without
    // asking for a refresh.
    network->Factions = FactionTables::GroupByType(answer);
    list = ServerListBuilder::Build(*canvas);
    return *list.view;
  }
  std::vector<int> ShownIds() const {
    std::vector<int> ids;
    for (const auto& f : list.view->FilteredItems()) ids.push_back(f->FactionId);
    return ids;
  }
  static std::string Day(DateTime d) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.Day(), d.Month(), d.Year());
    return text;
  }

  // The clock and its scope come before the engine: members are built in this order and destroyed
  // in reverse, so the manual time is in place for the engine's whole life.
  ManualClock clock;
  ScopedClock scoped;
  engine::Engine e;
  NetworkManager* network = nullptr;
  engine::SceneObject* canvas = nullptr;
  ServerList list;
};

TEST_F(ServerListTest, LaunchDatesInTheirThreeFixedForms) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;  // none: the server's current time, with an error logged
  };
  // The long form puts the day before the month, so "2023-14-05" is 14 May, and "2023-05-14" would
  // need a month 14. Hours run on a twelve-hour dial without a morning or afternoon mark: 12:15
  // reads as 0:15, 00:15 is accepted as well, and 13:15 is refused.
  const Case cases[] = {
      {"2023-14-05T01:00:00.0000000Z", DateTime(2023, 5, 14, 1, 0, 0)},
      {"2023-05-14T13:00:00.0000000Z", std::nullopt},
      {"14/05/2023", DateTime(2023, 5, 14)},
      {"14/05/2023 00:15:00", DateTime(2023, 5, 14, 0, 15, 0)},
      {"14/05/2023 12:15:00", DateTime(2023, 5, 14, 0, 15, 0)},
      {"14/05/2023 13:15:00", std::nullopt},
      {"01/01/2031", DateTime(2031, 1, 1)},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the error count below belongs to this text alone.
    e.log().Clear();
    const DateTime parsed = ServerListView::ParseDateTime(c.text);
    EXPECT_EQ(parsed, c.expected.value_or(kNow)) << c.text;
    EXPECT_EQ(e.log().Count(engine::LogType::Error), c.expected ? 0 : 1) << c.text;
  }
}

TEST_F(ServerListTest, ShowsTheRealmsNewestFirstWithEqualDatesInAnswerOrder) {
  // Dates are day first, so Birch and Dale share 1 March 2025 and come before Ash and Cedar.
  // Within each pair the answer's order is kept.
  Make({{1, "Ash", "01/01/2024"},
        {2, "Birch", "01/03/2025"},
        {3, "Cedar", "01/01/2024"},
        {4, "Dale", "01/03/2025"}});
  EXPECT_EQ(ShownIds(), (std::vector<int>{2, 4, 1, 3}));
  EXPECT_EQ(list.scroll->totalCount(), 4);
  // Indexes run from 0 to 3 here; one past the end gives null.
  EXPECT_EQ(list.view->GetFaction(4), nullptr);
}

TEST_F(ServerListTest, SuggestsTheNewestRealmUpToNinetyDaysThenTheQuietest) {
  struct Case {
    const char* what;
    TimeSpan newestAge;
    int quietA, quietB;
    int expected;
  };
  // The third realm is the newest and, with 50 active, the busiest, so it can win only by its age.
  // For 90 days it launches on 3 March 2026 at midnight and is 90.5 days old, which still counts
  // as 90. At 91.5 days the rule changes and the quietest realm wins, the first one with 5. A
  // launch in the future counts as new.
  const Case cases[] = {
      {"90 whole days", TimeSpan::FromDays(90), 5, 9, 3},
      {"91 whole days", TimeSpan::FromDays(91), 5, 9, 1},
      {"launching later", -TimeSpan::FromDays(10), 5, 9, 3},
      {"equal activity goes to the first in the answer", TimeSpan::FromDays(200), 5, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Launched at midnight, so with the clock at noon the age is half a day past the whole days.
    const std::string launch = Day((kNow - c.newestAge).Date());
    ServerListView& view = Make({{1, "Ash", "01/01/2020", 0, c.quietA},
                                 {2, "Birch", "01/01/2020", 0, c.quietB},
                                 {3, "Cedar", launch, 0, 50}});
    EXPECT_EQ(view.SuggestFaction(), c.expected);
    EXPECT_EQ(view.SelectedFactionId(), c.expected);
    ASSERT_NE(view.GetSelectedFaction(), nullptr);
    EXPECT_EQ(view.GetSelectedFaction()->FactionId, c.expected);
    e.Destroy(list.root);
    // Lets the destroyed list go before the next case builds its own on the same canvas.
    e.RunFrames(1);
  }
}

TEST_F(ServerListTest, WithoutRealmsNothingIsShownOrSelected) {
  // The answer still holds the channel group, so the list is empty because of its own filtering.
  // An id of 0 then stands for no realm, and the labels come back empty.
  ServerListView& view = Make({});
  EXPECT_TRUE(view.FilteredItems().empty());
  EXPECT_EQ(view.SuggestFaction(), 0);
  EXPECT_EQ(view.GetSelectedFaction(), nullptr);
  EXPECT_EQ(view.GetFaction(0), nullptr);
  EXPECT_EQ(view.GetAgeText(kNow), "");
  EXPECT_EQ(view.GetPopulationText(5), "");
  EXPECT_EQ(view.GetActiveCountText(5), "");
  view.OnFilterModified("1");
  view.UpdateView();
  EXPECT_TRUE(list.scroll->VisibleRows().empty());
  EXPECT_FALSE(view.IsInitialized());
}

TEST_F(ServerListTest, AgeLabelsAreRelativeToTheRowsShown) {
  const DateTime newest(2026, 5, 1);
  // This is 21 January 2026, so the rows shown span 100 days.
  const DateTime oldest = newest - TimeSpan::FromDays(100);
  ServerListView& view =
      Make({{1, "Ash", Day(newest)}, {2, "Birch", Day(oldest)}, {3, "Cedar", Day(newest)}});
  EXPECT_EQ(view.GetAgeText(newest), "<color=#00FF00FF>*Newest*</color>");
  EXPECT_EQ(view.GetAgeText(oldest), "<color=orange>Old</color>");
  // 25 days is exactly a quarter of the span and still New; one second more falls into Average.
  EXPECT_EQ(view.GetAgeText(newest - TimeSpan::FromDays(25)), "<color=#00FF00FF>New</color>");
  EXPECT_EQ(view.GetAgeText(newest - TimeSpan::FromDays(25) - TimeSpan::FromSeconds(1)),
            "<color=yellow>Average</color>");
  view.OnFilterModified("Birch");  // alone, the oldest is the newest
  EXPECT_EQ(view.GetAgeText(oldest), "<color=#00FF00FF>*Newest*</color>");
}

TEST_F(ServerListTest, CountLabelsAgainstTheIntegerAverage) {
  struct Case {
    std::vector<int> counts;
    int count;
    const char* expected;
  };
  // A count is judged by its ratio to the average of all realms. For 65 and 135 the average is 100
  // and the ratio 0.65, which just reaches Medium, while 0.64 is Low. In single precision 0.65 is
  // slightly below the double value, so comparing it with a double limit would make it Low. With
  // an average of 0, a count of 0 is Low and a larger one High.
  const Case cases[] = {
      {{10, 10, 11}, 10, "<color=orange>High</color>"},  // 31 / 3 is 10
      {{65, 135}, 65, "<color=yellow>Medium</color>"},   // 0.65 in single precision
      {{64, 136}, 64, "<color=#00FF00FF>Low</color>"},
      {{7}, 7, "<color=orange>High</color>"},
      {{0}, 0, "<color=#00FF00FF>Low</color>"},
      {{0, 0}, 3, "<color=orange>High</color>"},  // an average of 0
  };
  for (const Case& c : cases) {
    std::vector<Realm> realms;
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      // The same number serves as population and as activity, so both labels are held to one
      // expectation.
      realms.push_back({static_cast<int>(i) + 1, "R", "01/01/2024", c.counts[i], c.counts[i]});
    }
    ServerListView& view = Make(realms);
    EXPECT_EQ(view.GetPopulationText(c.count), c.expected) << c.count;
    EXPECT_EQ(view.GetActiveCountText(c.count), c.expected) << c.count;
    e.Destroy(list.root);
    e.RunFrames(1);
  }
}

TEST_F(ServerListTest, SearchByIdOrNameMostActiveFirstKeepingTheSelection) {
  ServerListView& view = Make({{1, "Ash", "01/01/2024", 0, 5},
                               {2, "Birch", "01/01/2025", 0, 50},
                               {12, "Cedar", "01/01/2023", 0, 20},
                               {3, "Isle 1", "01/01/2022", 0, 30},
                               {4, "Dale", "01/01/2021", 0, 40}});
  view.SetSelectedFactionId(2);
  view.OnFilterModified("1");
  // Ids 1 and 12 match by id and realm 3 by its name, "Isle 1"; they are ordered by activity, 30,
  // 20 and 5. The selected realm 2 is filtered out of the rows but stays selected.
  EXPECT_EQ(ShownIds(), (std::vector<int>{3, 12, 1}));
  EXPECT_EQ(view.SelectedFactionId(), 2);
  EXPECT_EQ(view.GetSelectedFaction()->FactionId, 2);
  view.OnFilterModified("");
  // Clearing the search brings all realms back in order of activity, not in the newest-first order
  // the list starts with.
  EXPECT_EQ(ShownIds(), (std::vector<int>{2, 4, 3, 12, 1}));
  view.OnFilterModified("ash");  // exact case
  EXPECT_TRUE(ShownIds().empty());
  EXPECT_TRUE(list.scroll->VisibleRows().empty());
}

TEST_F(ServerListTest, RowsShowTheirRealmAndSelectingOneMovesTheHighlight) {
  ServerListView& view = Make({{1, "Ash", "01/01/2026", 100, 10}, {2, "Birch", "not a date", 40, 30}});
  int selections = 0;
  view.OnFactionSelected = [&] { ++selections; };
  EXPECT_EQ(selections, 0);  // the suggestion is set quietly
  view.UpdateView();
  auto rows = list.scroll->VisibleRows();
  ASSERT_EQ(rows.size(), 2u);
  auto* first = rows[0].object->GetComponent<ServerListItemView>();
  auto* second = rows[1].object->GetComponent<ServerListItemView>();
  // An unreadable date counts as launched now: the newest.
  EXPECT_EQ(second->Faction()->FactionId, 1);
  EXPECT_EQ(first->Faction()->FactionId, 2);
  EXPECT_EQ(first->_name->text, "Birch");
  EXPECT_EQ(first->_age->text, "<color=#00FF00FF>*Newest*</color>");
  EXPECT_EQ(second->_age->text, "<color=orange>Old</color>");
  // Activity averages (10 + 30) / 2 = 20, and 30 is above that. Population averages (100 + 40) / 2
  // = 70, and 40 is only about 0.57 of it, hence Low below.
  EXPECT_EQ(first->_activity->text, "<color=orange>High</color>");
  EXPECT_EQ(first->_population->text, "<color=#00FF00FF>Low</color>");
  // Birch counts as launched now, so it was the suggested realm and starts out highlighted.
  EXPECT_TRUE(first->_activeBg->activeSelf());
  EXPECT_FALSE(second->_activeBg->activeSelf());
  EXPECT_TRUE(e.log().Contains("not a date"));
  second->Select();
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(view.SelectedFactionId(), 1);
  // Fetched again so the check looks at the rows as they stand after the selection, not at the
  // earlier copy.
  rows = list.scroll->VisibleRows();
  EXPECT_FALSE(rows[0].object->GetComponent<ServerListItemView>()->_activeBg->activeSelf());
  EXPECT_TRUE(rows[1].object->GetComponent<ServerListItemView>()->_activeBg->activeSelf());
}

}  // namespace
}  // namespace varnhold
