/*
 * Drives the quick action area and the social panel in a scene built in code, with fakes for the
 * player, chat and managers, and checks the tab, badges, sounds and stored preference that result.
 * Most tests spawn a local player, change a flag on a fake and then send the event or call the
 * method that should react. The flag has to come before the event, because the refresh reads it at
 * that moment. The fold state of the quick action area passes through one boolean preference,
 * which the tests write and read back directly.
 */
#include "hud/areas/hud_display_areas.h"

#include "core/settings/player_pref_helpers.h"
#include "engine/anim/tween_animation.h"
#include "engine/ui/rect_transform.h"
#include "hud/hud_fixture.h"

namespace varnhold {
namespace {

// Counts refreshes instead of drawing rows, so a test can tell whether a tab choice reached the
// task list.
class FakeTasksView : public IPlayerTasksView {
 public:
  void UpdateTaskViews() override { ++updates; }
  int updates = 0;
};

class QuickActions : public HudTest {
 protected:
  // The area gets its tab group, task view and badges before the first frame runs, so nothing it
  // does in that frame meets an unset reference. Three tabs are needed at least, since one test
  // selects index 2.
  QuickActions() {
    auto& root = e.CreateObject("QuickActions");
    tabs = &root.AddComponent<TabGroup>();
    tabs->EnablePageMinimize = true;
    for (int i = 0; i < 3; ++i) {
      tabs->Tabs.push_back(&e.CreateObject("Tab", &root).AddComponent<engine::Image>());
      tabs->Pages.push_back(&e.CreateObject("Page", &root));
    }
    tasksView = &e.CreateObject("Tasks", &root).AddComponent<FakeTasksView>();
    area = &root.AddComponent<QuickActionDisplayAreaUi>();
    area->_tabGroup = tabs;
    area->_playerTasksView = tasksView;
    area->_chatButtonAlert = &Badge("ChatAlert");
    area->_workersButtonAlert = &Badge("WorkersAlert");
    e.Frame();
  }
  static std::shared_ptr<PlayerTask> Task(bool alert) {
    auto t = std::make_shared<PlayerTask>();
    t->DisplayAlert = alert;
    return t;
  }
  bool ChatBadge() const { return area->_chatButtonAlert->activeSelf(); }
  bool WorkersBadge() const { return area->_workersButtonAlert->activeSelf(); }

  TabGroup* tabs = nullptr;
  FakeTasksView* tasksView = nullptr;
  QuickActionDisplayAreaUi* area = nullptr;
};

// The group is first put on tab 2 and expanded, the opposite of what is expected. Tab 0 and the
// folded state can then come only from the spawn finding no stored preference.
TEST_F(QuickActions, AFirstLaunchStartsFoldedOnTheChatTab) {
  tabs->SelectTabForce(2);
  tabs->SetExpanded(true);
  Spawn();
  EXPECT_EQ(tabs->ActiveTabIndex, 0);
  EXPECT_FALSE(tabs->IsExpanded());
}

TEST_F(QuickActions, TheStoredStateReopensTheArea) {
  PlayerPrefHelpers::SaveBoolPref(QuickActionDisplayAreaUi::ShowingAreaPlayerPrefKey, true);
  Spawn();
  EXPECT_EQ(tabs->ActiveTabIndex, 0);
  EXPECT_TRUE(tabs->IsExpanded());
  // The fold state is changed first and a tab chosen second, because the tab choice is what is
  // expected to write the current state. The same pair of steps with true follows, so a constant
  // value could not pass both checks.
  tabs->SetExpanded(false);
  area->ShowChat();
  EXPECT_FALSE(PlayerPrefHelpers::GetBoolPref(QuickActionDisplayAreaUi::ShowingAreaPlayerPrefKey));
  tabs->SetExpanded(true);
  area->ShowTrainingSkills();
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(QuickActionDisplayAreaUi::ShowingAreaPlayerPrefKey));
  // A reset stores false rather than deleting the key, so code that asks whether the key exists
  // still gets yes afterwards.
  QuickActionDisplayAreaUi::ResetPrefs();
  EXPECT_TRUE(e.prefs().HasKey(QuickActionDisplayAreaUi::ShowingAreaPlayerPrefKey));
  EXPECT_FALSE(PlayerPrefHelpers::GetBoolPref(QuickActionDisplayAreaUi::ShowingAreaPlayerPrefKey));
}

// Nothing is stored, so the area spawns folded. In that state unread chat lights one badge and the
// player's notification flag lights the other, even with no tasks.
TEST_F(QuickActions, BadgesFollowTheFoldedStateChatAndTasks) {
  chat.unread = true;
  Spawn([](FakeCharacter& c) { c.showNotification = true; });
  EXPECT_TRUE(ChatBadge());
  EXPECT_TRUE(WorkersBadge());

  // Expanded: no chat badge even with unread messages; the workers badge follows only the tasks' alerts.
  tabs->SetExpanded(true);
  area->UpdateAlerts();
  EXPECT_FALSE(ChatBadge());
  EXPECT_FALSE(WorkersBadge());
  // One alerting task out of two is enough. Before this line the notification flag was still true
  // while the badge was off, so in the expanded state that flag does not count.
  Local().tasks = {Task(false), Task(true)};
  Send(EventType::PlayerTaskUpdate);
  EXPECT_TRUE(WorkersBadge());

  // The chat manager's events refresh too.
  tabs->SetExpanded(false);
  chat.unread = false;
  chat.OnChatMessageModified.Invoke();
  EXPECT_FALSE(ChatBadge());
  chat.unread = true;
  chat.ActiveChannelChanged.Invoke();
  EXPECT_TRUE(ChatBadge());

  // Gone with the player.
  players->Despawn();
  // The badge was lit before the despawn. Unread is now false, so a handler that was still
  // attached would turn the badge off; staying lit shows that the event no longer reaches the
  // area.
  chat.unread = false;
  chat.OnChatMessageModified.Invoke();
  EXPECT_TRUE(ChatBadge());
}

// One tab choice with its expected effect: clearAll and hide are call counts on the fake player,
// taskAlertAfter is the alert left on the single task, and badgeAfter is the workers badge once
// the choice is handled.
struct TabChoice {
  const char* name;
  QuickActionDisplayAreaUi::QuickActionArea area;
  int clearAll, hide;
  bool taskAlertAfter, badgeAfter;
};

TEST_F(QuickActions, WhichAlertsATabChoiceClears) {
  const TabChoice cases[] = {
      {"chat clears every alert", QuickActionDisplayAreaUi::QuickActionArea::Chat, 1, 0, false, false},
      {"training clears every alert", QuickActionDisplayAreaUi::QuickActionArea::TrainingSkills, 1, 0, false,
       false},
      {"workers clears the notification only", QuickActionDisplayAreaUi::QuickActionArea::Workers, 0, 1, true,
       true},
  };
  Spawn();
  for (const TabChoice& c : cases) {
    FakeCharacter& local = Local();
    // Each row starts from the same state: counters at zero, the notification on and one alerting
    // task. Without this the counts of the previous row would add up.
    local.clearAllAlerts = local.hideNotification = 0;
    local.showNotification = true;
    local.tasks = {Task(true)};
    area->UpdateAlerts();
    // A lit badge is a precondition for the rows, because with the badge off a tab choice clears
    // nothing and the counts below would mean little.
    ASSERT_TRUE(WorkersBadge());
    area->DisplayArea(c.area);
    EXPECT_EQ(local.clearAllAlerts, c.clearAll) << c.name;
    EXPECT_EQ(local.hideNotification, c.hide) << c.name;
    EXPECT_FALSE(local.showNotification) << c.name;
    // For the workers tab the notification goes off but the task keeps its alert, and that alert
    // alone keeps the badge lit.
    EXPECT_EQ(local.tasks[0]->DisplayAlert, c.taskAlertAfter) << c.name;
    EXPECT_EQ(WorkersBadge(), c.badgeAfter) << c.name << ": recomputed through the task-alert event";
  }
  // With the badge off a tab choice clears nothing.
  Local().clearAllAlerts = 0;
  // The last row left the notification off, so removing the tasks takes away the remaining reason
  // for the badge.
  Local().tasks.clear();
  area->UpdateAlerts();
  area->ShowChat();
  EXPECT_EQ(Local().clearAllAlerts, 0);
}

// The selection event carries a raw pointer to a row on the stack, which is enough because the
// task is taken from it during the call. The dialog list must then hold the same task object,
// since shared pointers compare by address.
TEST_F(QuickActions, WorkersTabRefreshesTheListAndASelectedTaskOpensTheDialog) {
  Spawn();
  area->ShowWorkers();
  EXPECT_EQ(tasksView->updates, 1);
  auto task = Task(false);
  struct Row : IPlayerTaskView {
    std::shared_ptr<PlayerTask> task;
    std::shared_ptr<PlayerTask> ShownTask() const override { return task; }
  } row;
  row.task = task;
  tasksView->OnItemSelected.Invoke(&row);
  ASSERT_EQ(managers.dialogs.size(), 1u);
  EXPECT_EQ(managers.dialogs[0], task);
}

// No player is spawned here, so the tab choice has no alerts to look at. It must still get through
// and save the expanded state.
TEST_F(QuickActions, BeforeTheSpawnATabChoiceOnlyStoresTheState) {
  tabs->SetExpanded(true);
  area->ShowChat();
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(QuickActionDisplayAreaUi::ShowingAreaPlayerPrefKey));
}

// ---- social panel ----------------------------------------------------------------------------------------

class SocialPanel : public HudTest {
 protected:
  SocialPanel() {
    auto& root = e.CreateObject("Social");
    root.SetActive(false);  // the scene's references are in place before it wakes
    auto& rect = engine::RectOf(root);
    rect.SetSizeDelta({400, 300});
    root.AddComponent<engine::Canvas>();
    // Each build adds one to the counter passed in, so ins and outs tell how often the opening and
    // closing animations were built. The counter is captured by reference and must outlive the
    // animation, which is why both are fixture members.
    auto makeAnim = [&](int& count) {
      auto& a = e.CreateObject("Anim", &root).AddComponent<engine::TweenAnimation>();
      a.build = [&count](engine::TweenAnimation& self) {
        ++count;
        return self.engine().tweens().Move(self.transform(), {0, 0, 0}, 0.1f).SetAutoKill(false);
      };
      return &a;
    };
    auto& anim = root.AddComponent<UiPanelAnimationController>();
    anim._inAnimation = makeAnim(ins);
    anim._outAnimation = makeAnim(outs);
    panel = &root.AddComponent<SocialPanelDisplayAreaUi>();
    panel->_animationController = &anim;
    panel->_expandButtonAlert = &Badge("Expand");
    panel->_workersButtonAlert = &Badge("Workers");
    panel->_newsButtonAlert = &Badge("News");
    panel->_friendsButtonAlert = &Badge("Friends");
    panel->_guildButtonAlert = &Badge("Guild");
    panel->_collectionsButtonAlert = &Badge("Collections");
    root.SetActive(true);
    e.Frame();
    // Taken after the panel is active and a frame has run, so the point belongs to the rect as the
    // tests will see it.
    inside = engine::UiSystem::CenterOnScreen(rect);
  }

  // Clears the opening sound so that later checks see only what follows. A failed ASSERT leaves
  // this helper but not the calling test, which would then go on with a closed panel.
  void Open() {
    panel->OnPanelShowHideButtonPressed();
    ASSERT_EQ(panel->State(), HudDisplayAreaState::Showing);
    sounds.clear();
  }

  SocialPanelDisplayAreaUi* panel = nullptr;
  int ins = 0, outs = 0;
  engine::Vector2 inside{};
  // Must stay off the 400 by 300 rect. Enlarging or moving the panel in the constructor could turn
  // the outside taps into inside ones.
  engine::Vector2 outside{1900, 1070};
};

TEST_F(SocialPanel, ShowOfTheCurrentStatePlaysNothing) {
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Hidden);
  // Measured rather than assumed to be zero, so an animation built while the panel woke does not
  // matter to this check. The later check for one opening animation still requires that none was
  // built earlier.
  const int before = ins + outs;
  panel->Show(HudDisplayAreaState::Hidden);
  EXPECT_EQ(ins + outs, before);
  EXPECT_TRUE(sounds.empty());
  panel->Show(HudDisplayAreaState::Showing);
  EXPECT_EQ(ins, 1);
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_panel_open"});
  panel->Show(HudDisplayAreaState::Showing);
  EXPECT_EQ(ins, 1);
  EXPECT_EQ(sounds.size(), 1u);
  panel->ToggleState();
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Hidden);
  EXPECT_EQ(sounds.size(), 1u) << "a state flip alone makes no sound";
}

// Mouse and touch are checked separately inside the rect, each followed by a frame so that the
// panel gets to see the input before the state is read.
TEST_F(SocialPanel, ATapInsideKeepsItOpenAndATapOutsideClosesIt) {
  Open();
  e.input().InjectMouseDown(inside);
  e.Frame();
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Showing);
  e.input().InjectTouch({inside, engine::TouchPhase::Began});
  e.Frame();
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Showing);
  e.input().InjectMouseDown(outside);
  e.Frame();
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Hidden);
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_panel_close"});
  // Closed, taps change nothing.
  e.input().InjectMouseDown(outside);
  e.Frame();
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Hidden);
}

// Three reports of one tap arrive in the same frame. If each one flipped the state, the panel
// would go hidden, showing, hidden and still end hidden, so the state alone proves little. The
// single close sound is what shows that it closed once.
TEST_F(SocialPanel, OneTapReportedAsPressAndTouchClosesOnce) {
  Open();
  e.input().InjectMouseDown(outside);
  e.input().InjectTouch({outside, engine::TouchPhase::Began});
  e.input().InjectTouch({outside, engine::TouchPhase::Began});
  e.Frame();
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Hidden);
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_panel_close"});
}

// The pointer stays inside for both calls, so the argument makes the difference: false respects
// the position and true skips that test.
TEST_F(SocialPanel, ForcedCloseIgnoresWhereThePointerIs) {
  Open();
  e.input().SetMousePosition(inside);
  panel->CheckAndClose(false);
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Showing);
  panel->CheckAndClose(true);
  EXPECT_EQ(panel->State(), HudDisplayAreaState::Hidden);
}

// One situation: set prepares the fakes, event triggers the refresh, and badge is the object name
// of the badge expected to light.
struct SocialCase {
  const char* name;
  std::function<void(FakeCharacter&, FakeManagers&)> set;
  EventType event;
  const char* badge;  // the one lit, or null
};

TEST_F(SocialPanel, EachBadgeAndTheExpandBadge) {
  Spawn();
  // Builds a friend in whatever state is passed, so despite its name it also makes outgoing
  // requests and accepted friends.
  auto incoming = [](PlayerFriendState s) {
    PlayerFriend f;
    f.FriendState = s;
    return f;
  };
  const SocialCase cases[] = {
      {"nothing", [](FakeCharacter&, FakeManagers&) {}, EventType::PlayerTaskUpdate, nullptr},
      {"workers", [](FakeCharacter& c, FakeManagers&) { c.showNotification = true; },
       EventType::PlayerTaskAlertsModified, "Workers"},
      {"news", [](FakeCharacter&, FakeManagers& m) { m.newsUnread = true; }, EventType::NewsUpdated, "News"},
      {"an outgoing friend request",
       [&](FakeCharacter& c, FakeManagers&) { c.friends = {incoming(PlayerFriendState::RequestTo)}; },
       EventType::PlayerFriendUpdate, nullptr},
      {"an incoming friend request",
       [&](FakeCharacter& c, FakeManagers&) {
         // The accepted friend comes first, so looking at the first entry alone would miss the
         // request.
         c.friends = {incoming(PlayerFriendState::Accepted), incoming(PlayerFriendState::RequestFrom)};
       },
       EventType::PlayerFriendUpdate, "Friends"},
      {"guild invite", [](FakeCharacter& c, FakeManagers&) { c.guildInvites = true; },
       EventType::GuildRequestsAndInvitesUpdate, "Guild"},
      {"guild request", [](FakeCharacter& c, FakeManagers&) { c.guildRequests = true; },
       EventType::GuildMemberUpdate, "Guild"},
      {"collections", [](FakeCharacter& c, FakeManagers&) { c.newCollections = true; },
       EventType::PlayerCollectionsUpdated, "Collections"},
  };
  for (const SocialCase& c : cases) {
    FakeCharacter& local = Local();
    // Flags are reset but badges are not, so the next event also has to put out what the previous
    // row lit. After the workers row, NewsUpdated must light News and turn Workers off.
    local.ResetFakes();
    managers.newsUnread = false;
    c.set(local, managers);
    Send(c.event);
    for (engine::SceneObject* b :
         {panel->_workersButtonAlert, panel->_newsButtonAlert, panel->_friendsButtonAlert,
          panel->_guildButtonAlert, panel->_collectionsButtonAlert}) {
      // Matching goes by object name, so the names in the table must equal those given to Badge in
      // the constructor. The null test comes first because a row without a badge has no name to
      // compare.
      EXPECT_EQ(b->activeSelf(), c.badge && b->name == c.badge) << c.name << " / " << b->name;
    }
    EXPECT_EQ(panel->_expandButtonAlert->activeSelf(), c.badge != nullptr) << c.name;
  }
}

}  // namespace
}  // namespace varnhold
