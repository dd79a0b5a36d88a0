/*
 * Runs the review prompts against a small engine scene: when the player may be asked, what the
 * star popup does with a rating, and how the in-app review routine ends. The fixture loads a
 * remote configuration, spawns a local player and builds the popup layout. Tests then steer it
 * through three inputs: flags sent as server packets, a level read through a pointer, and a count
 * of completed quest chains. Results are read back from the popup's state, the stored preferences,
 * the opened URLs, the log and the recorded analytics lines. The preferences carry state from one
 * ask to the next, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/ianalytics.h"
#include "core/settings/remote_config_data.h"
#include "core/settings/remote_config_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "entities/characters/stats_controller.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "meta/review/review_popup_builder.h"
#include "net/client_packet_observer.h"
#include "shared/packets/server/character_packets.h"
#include "shared/time/clock.h"
#include "support/local_player_stub.h"
#include "ui/dialogs/common_popup_builders.h"

namespace varnhold {
namespace {

// Reads the level through the pointer at each calculation, so a test can change the number after
// the controller is built. The pointed-to int has to outlive the calculator.
class FixedLevel : public IEntityStatsCalculator {
 public:
  explicit FixedLevel(int* level) : _level(level) {}
  void CalculateStats(const NetworkEntity&, StatTable& table) const override { table[StatType::CombatLevel] = *_level; }

 private:
  int* _level;
};

class CompletedChains : public IPlayerQuestController {
 public:
  bool HasUnreadNotification() const override { return false; }
  bool IsTutorialComplete() const override { return true; }
  // The ids are all 1; the length of the list is the part that varies, so a test sets how many
  // chains are done through count alone.
  std::vector<std::int32_t> GetCompletedQuests() const override { return std::vector<std::int32_t>(count, 1); }
  int count = 0;
};

// The analytics service of the scene: each event as "name" or "name key=value".
class RecordingAnalytics : public engine::Component, public IAnalytics {
 public:
  // Registers under the interface's type, so code that asks the singletons for IAnalytics gets
  // this recorder.
  void Awake() override {
    engine().singletons().Set(typeid(IAnalytics), engine::Ref<engine::Component>(this));
  }
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override {
    std::string line = name;
    for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
    // The component wakes before the fixture can assign the vector, so an event logged with no
    // vector set is dropped.
    if (events) events->push_back(line);
  }
  std::vector<std::string>* events = nullptr;
};

// Holds the scene the tests share. Its members are destroyed after the destructor body, so
// callbacks that capture the fixture are released there first.
class ReviewPromptTest : public ::testing::Test {
 public:
  ReviewPromptTest() : scoped(clock) {
    engine::SceneObject& core = e.CreateObject("Core");
    core.AddComponent<MainThreadDispatcher>();
    core.AddComponent<EntityEventSystem>();
    // Without a network manager: the configuration's request goes nowhere, its answers come by hand.
    PacketObserver::Instance().Initialize<ClientPacketObserver>();
    // The packet observer is one instance for the whole process, so its queue is run before this
    // test's configuration manager is added.
    PacketObserver::Instance().HandlePacketQueue();
    e.assets().RegisterAsset(RemoteConfigManager::RemoteConfigDataAssetPath, [] {
      auto d = std::make_shared<RemoteConfigData>();
      d->DefaultValues = {{"show_review_popup", "true"}, {"enable_direct_google_review", "false"}};
      // Lists each default as a remote key too, so both flags can be overridden by a packet.
      for (const auto& a : d->DefaultValues) d->RemoteValueKeys.push_back(a.RemoteValueKey);
      return d;
    });
    config = &core.AddComponent<RemoteConfigManager>();
    // No answer will come over a network here, so the load is given no time to wait for one.
    config->FirstAnswerTimeoutSeconds = 0;
    players = &core.AddComponent<vhtest::LocalPlayerManagerStub>();
    players->Player = std::make_shared<vhtest::LocalPlayerStub>(Guid::NewGuid());
    stats = players->Player->AddController<StatsController>(
        std::make_shared<StatsController>(std::make_shared<FixedLevel>(&level)));
    players->Player->ActivateControllers();
    players->Player->Activate();
    // Hands out a pointer to the fixture's own member; the destructor's ResetAll drops this
    // callback before that member is gone.
    HudServices::SetController<IPlayerQuestController>([this](INetworkEntity&) { return &chains; });
    popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    layout = SimpleReviewPopupLayout::Build(*popups.popupParent);
    popups.manager->SetReviewPopup(layout.popup);
    core.AddComponent<RecordingAnalytics>().events = &analytics;
    // A plain component serves as the host that runs the load routine frame by frame.
    auto& host = e.CreateObject("Loader").AddComponent<engine::Component>();
    host.StartRoutine(config->Load());
    // The limit uses the real steady clock, not the fixture's ManualClock. A load that never ends
    // therefore fails the check below after 30 seconds instead of hanging the run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!config->Loaded() && std::chrono::steady_clock::now() < until) {
      e.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ASSERT macros return from the function and can't be used in a constructor, so this is an
    // EXPECT and the test body still runs after a failure.
    EXPECT_TRUE(config->Loaded());
  }
  ~ReviewPromptTest() override {
    HudServices::ResetAll();
    players->Player->Destroy();
  }

  // Delivers both flags as the server would, as text values in one packet, then runs a frame
  // before the caller looks at the result. Both keys are sent on each call, so neither keeps a
  // value from an earlier one.
  void Flags(bool show, bool question) {
    auto p = std::make_shared<ServerRemoteConfigsPacket>();
    p->Data = {{"show_review_popup", show ? "true" : "false"},
               {"enable_direct_google_review", question ? "true" : "false"}};
    PacketObserver::Instance().HandleServerPacket(p);
    e.Frame();
  }
  // Writing the number isn't enough: the controller has to be told its stats are dirty so that it
  // calculates again and sees the new level.
  void SetLevel(int value) {
    level = value;
    stats->OnStatsDirty(nullptr);
  }
  // A missing key reads as 0, so a result of 0 can't tell "never stored" from "stored as 0".
  int Pref(const char* key) { return e.prefs().GetInt(key, 0); }
  bool Shown() const { return layout.popup->object().activeSelf(); }
  // The popup object can be active while its first child, the visible panel, is hidden; the direct
  // path relies on that difference.
  bool PanelShown() const { return layout.popup->object().GetChild(0)->activeSelf(); }
  // Returns a reference, so tests can plant errors and hooks in the service or replace it as a
  // whole.
  engine::InAppReviewService& Store() { return e.platform().inAppReview; }

  engine::Engine e;
  ManualClock clock;
  // Built from clock, so it must stay declared after it: members are constructed in declaration
  // order.
  ScopedClock scoped;
  RemoteConfigManager* config = nullptr;
  vhtest::LocalPlayerManagerStub* players = nullptr;
  StatsController* stats = nullptr;
  // High enough for a first ask with no completed chains, which is what chains starts with.
  int level = 12;
  CompletedChains chains;
  PopupManagerScene popups;
  SimpleReviewPopupLayout layout;
  std::vector<std::string> analytics;
};

// Follows the stored level from ask to ask. After 5, level 6 is 1 away and refused, while 7 is 2
// away and shown. From 7 the gap is 4, so 10 fails and 12 passes; from 12 it is 8, so 19 fails and
// 20 passes. Downwards from 36, level 21 is 15 away and refused, and 20 is 16 away and shown.
// Level 12 passes with no chains, though level 5 failed with four.
TEST_F(ReviewPromptTest, CanDisplayFollowsLevelQuestChainsAndTheDoublingGap) {
  struct Ask {
    int level;
    int chains;
    bool shown;
  };
  // Each shown ask is recorded: the gaps needed are 2, 4, 8, 16, 16, measured both ways.
  const std::vector<Ask> asks = {
      {1, 9, false}, {5, 4, false}, {5, 5, true},   {6, 5, false}, {7, 5, true},   {10, 0, false},
      {12, 0, true}, {19, 0, false}, {20, 0, true}, {35, 0, false}, {36, 0, true}, {21, 0, false},
      {20, 0, true}, {4, 5, true},
  };
  Flags(true, false);
  for (const auto& ask : asks) {
    SCOPED_TRACE("level " + std::to_string(ask.level));
    SetLevel(ask.level);
    chains.count = ask.chains;
    // Asked before the popup is shown, because showing it stores the level and so changes the next
    // answer.
    EXPECT_EQ(SimpleReviewPopup::CanDisplay(), ask.shown);
    popups.manager->ShowReviewPopup();
    EXPECT_EQ(Shown(), ask.shown);
    if (ask.shown) {
      EXPECT_EQ(Pref(ReviewPrefs::LastReviewAskLevel), ask.level);
      // Without closing, the popup would still be up at the next refused ask and Shown would be
      // true for the wrong reason.
      layout.popup->Close();
    }
  }
  // The last three shown asks were each 16 levels away, and the stored gap stays at 16 instead of
  // doubling to 32.
  EXPECT_EQ(Pref(ReviewPrefs::LastReviewAskIncrement), 16);
  // The last ask was at level 4, so 100 is 96 levels away. The gap can't be what refuses the asks
  // below: the flag does it first, then the reviewed mark.
  SetLevel(100);
  EXPECT_TRUE(SimpleReviewPopup::CanDisplay());
  Flags(false, false);
  EXPECT_FALSE(SimpleReviewPopup::CanDisplay());
  Flags(true, false);
  e.prefs().SetInt(ReviewPrefs::ReviewedGame, 1);
  EXPECT_FALSE(SimpleReviewPopup::CanDisplay());
}

// A stored gap of 0 marks that there was one ask so far; the next one then needs 2 levels, as the
// table in the test above shows.
TEST_F(ReviewPromptTest, FirstAskStoresTheLevelAndNoGap) {
  Flags(true, false);
  popups.manager->ShowReviewPopup();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Pref(ReviewPrefs::LastReviewAskLevel), 12);
  EXPECT_EQ(Pref(ReviewPrefs::LastReviewAskIncrement), 0);
  EXPECT_FALSE(layout.popup->CheckAndClose(true));  // only its own buttons close it
  EXPECT_EQ(analytics, (std::vector<std::string>{"open_review"}));
}

// With the question on, a star has to be picked before submitting, and the rating decides the
// route: three stars just close the popup, four start the store's review flow.
TEST_F(ReviewPromptTest, TheStarsWithTheQuestionOn) {
  Flags(true, true);
  popups.manager->ShowSimpleReviewPopup(false, false, nullptr);
  ASSERT_TRUE(Shown());
  EXPECT_FALSE(layout.popup->_submitRatingButton->interactable);
  EXPECT_TRUE(layout.popup->_questionItems[0]->activeSelf());
  EXPECT_FALSE(layout.popup->_noneQuestionItems[0]->activeSelf());
  layout.submit->onClick.Invoke();  // unusable before a star
  EXPECT_TRUE(Shown());

  layout.stars[2]->onClick.Invoke();
  // Index 2 is the third star: the rating lights the stars up to it and leaves index 3 off.
  EXPECT_EQ(layout.popup->Stars[2]->sprite, layout.popup->_onStar);
  EXPECT_EQ(layout.popup->Stars[3]->sprite, layout.popup->_offStar);
  bool closed = false;
  // Shown again to attach a close callback, since the first showing was given none; the star is
  // then picked anew.
  layout.popup->ShowPopup([&] { closed = true; });
  layout.stars[2]->onClick.Invoke();
  layout.submit->onClick.Invoke();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Shown());
  // A rating of three leaves no trace but the analytics line: no store request and no reviewed
  // mark, so the player may be asked again later.
  EXPECT_EQ(Store().requests, 0);
  EXPECT_EQ(Pref(ReviewPrefs::ReviewedGame), 0);
  EXPECT_EQ(analytics.back(), "submit_rating stars=3");

  // Four stars: the review flow.
  popups.manager->ShowSimpleReviewPopup(false, false, nullptr);
  layout.stars[3]->onClick.Invoke();
  // Pausing the application stands in for the review sheet covering it, which is how the routine
  // can tell that the sheet appeared.
  Store().onLaunch = [this] { e.platform().SetPaused(true); };
  layout.submit->onClick.Invoke();
  EXPECT_EQ(Store().requests, 1);
  EXPECT_EQ(analytics.back(), "submit_rating stars=4");
  e.Frame();
  // Five seconds away is long enough to count as a finished review, so no store page is opened
  // afterwards.
  clock.Advance(TimeSpan::FromSeconds(5));
  e.platform().SetPaused(false);
  e.RunFrames(3);
  EXPECT_EQ(Pref(ReviewPrefs::ReviewedGame), 1);
  EXPECT_TRUE(e.platform().openedUrls.empty());
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(SimpleReviewPopup::CanDisplay());
}

// With the question off, submit works at once. The rating counts as 5 although no star was
// touched, and analytics reports it as N/A. The refused request is logged, and the store page
// opens in its place.
TEST_F(ReviewPromptTest, TheStarsWithTheQuestionOff) {
  Flags(true, false);
  popups.manager->ShowSimpleReviewPopup(false, false, nullptr);
  EXPECT_TRUE(layout.popup->_submitRatingButton->interactable);
  EXPECT_FALSE(layout.popup->_questionItems[0]->activeSelf());
  EXPECT_TRUE(layout.popup->_noneQuestionItems[0]->activeSelf());
  Store().requestError = engine::ReviewErrorCode::NetworkError;
  layout.submit->onClick.Invoke();
  EXPECT_EQ(layout.popup->CurrentRating(), 5);
  EXPECT_EQ(analytics.back(), "submit_rating stars=N/A");
  EXPECT_EQ(Store().requests, 1);
  e.RunFrames(2);
  EXPECT_TRUE(e.log().Contains("Unable to RequestReviewFlow: NetworkError"));
  EXPECT_EQ(e.platform().openedUrls, (std::vector<std::string>{SimpleReviewPopup::kStorePageUrl}));
  EXPECT_EQ(Pref(ReviewPrefs::ReviewedGame), 1);
}

// The review routine after a submit (with the store page as fallback) and on the direct path (without).
TEST_F(ReviewPromptTest, TheInAppRoutinesBranches) {
  // One way the routine can go, with the outcome expected after a submit. The direct path's
  // outcome is derived from the same fields further down.
  struct Case {
    std::string name;
    int apiLevel;
    engine::ReviewErrorCode request, launch;
    bool pause;
    // How long the application stays paused: 2.0 counts as a completed review, 0.5 as a sheet left
    // at once.
    double secondsAway;
    bool storePage;  // after a submit
    bool reviewed;
    std::string logged;
  };
  using C = engine::ReviewErrorCode;
  const std::vector<Case> cases = {
      {"completed", 30, C::NoError, C::NoError, true, 2.0, false, true, ""},
      {"old android", 20, C::NoError, C::NoError, false, 0, true, true, ""},
      {"request refused", 30, C::ServiceUnavailable, C::NoError, false, 0, true, true,
       "Unable to RequestReviewFlow: ServiceUnavailable"},
      {"launch refused", 30, C::NoError, C::LaunchFailed, false, 0, true, true, "Unable to LaunchReviewFlow: LaunchFailed"},
      {"the sheet never showed", 30, C::NoError, C::NoError, false, 0, true, true, ""},
      {"the sheet was left at once", 30, C::NoError, C::NoError, true, 0.5, true, true, ""},
  };
  Flags(true, false);
  for (bool direct : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + (direct ? " (direct)" : " (submitted)"));
      // The engine is shared by all the cases of both passes, so marks, URLs and log lines of the
      // previous case have to go first.
      e.prefs().DeleteKey(ReviewPrefs::ReviewedGame);
      e.platform().openedUrls.clear();
      e.log().Clear();
      e.platform().osApiLevel = c.apiLevel;
      // A fresh service resets the request count, the planted errors and the launch hook together;
      // otherwise a pause hook would leak into a case without one.
      Store() = engine::InAppReviewService{};
      Store().requestError = c.request;
      Store().launchError = c.launch;
      if (c.pause) Store().onLaunch = [this] { e.platform().SetPaused(true); };
      Flags(true, direct);  // the direct path needs its remote flag
      popups.manager->ShowSimpleReviewPopup(false, direct, nullptr);
      ASSERT_TRUE(Shown());
      // At API level 20 the direct path isn't taken, and the popup shows its panel as it does for
      // an ordinary ask.
      const bool directFlow = direct && c.apiLevel > 20;
      EXPECT_EQ(PanelShown(), !directFlow);
      if (!directFlow) {
        // The direct pass has the question flag on, so submit needs a star first; in the other
        // pass it is usable as it stands.
        if (direct) layout.stars[4]->onClick.Invoke();
        layout.submit->onClick.Invoke();
      } else {
        EXPECT_EQ(analytics.back(), "open_in_app_review");
      }
      if (!directFlow && c.apiLevel <= 20) {
        EXPECT_EQ(Store().requests, 0);
      }
      e.Frame();
      if (c.pause) {
        clock.Advance(TimeSpan::FromSeconds(c.secondsAway));
        e.platform().SetPaused(false);
      }
      e.RunFrames(200);  // past the 3 seconds the routine waits for the sheet
      const bool fallback = !directFlow;
      EXPECT_EQ(!e.platform().openedUrls.empty(), c.storePage && fallback);
      // On the direct flow a failure leaves the player unmarked. For "request refused" storePage
      // is true and fallback false, so neither a URL nor a mark is expected; after a submit the
      // same case gives both.
      EXPECT_EQ(Pref(ReviewPrefs::ReviewedGame) != 0, c.reviewed && (fallback || !c.storePage));
      EXPECT_FALSE(Shown());
      if (!c.logged.empty()) {
        EXPECT_TRUE(e.log().Contains(c.logged));
      }
    }
  }
}

// Walks the older prompt by hand through its states. The greeting depends on what was answered
// before: the first text at the start, one naming the level after a "no", and the second text
// after a "yes".
TEST_F(ReviewPromptTest, TheOlderPromptsSteps) {
  Flags(true, false);
  engine::SceneObject& o = e.CreateObject("ReviewPopup");
  auto& popup = o.AddComponent<ReviewPopup>();
  auto make = [&](const char* name) { return engine::Ref<engine::SceneObject>(&e.CreateObject(name, &o)); };
  popup.GreetingsContent = make("Greetings");
  popup.FeedbackContent = make("Feedback");
  popup.LeaveReviewContent = make("Review");
  popup.CloseButton = make("Close");
  popup.Title = engine::Ref<engine::Label>(&e.CreateObject("Title", &o).AddComponent<engine::Label>());
  popup.GreetingsText = engine::Ref<engine::Label>(&e.CreateObject("GreetingsText", &o).AddComponent<engine::Label>());
  popup.FeedbackText = engine::Ref<engine::Label>(&e.CreateObject("FeedbackText", &o).AddComponent<engine::Label>());
  int closes = 0;
  popup.Show([&] { ++closes; });
  EXPECT_EQ(popup.Title->text, "Greetings!");
  EXPECT_EQ(popup.GreetingsText->text, ReviewPopup::GreetingTexts()[0]);
  EXPECT_FALSE(popup.CloseButton->activeSelf());
  popup.OnGreetingsNoPressed();
  EXPECT_EQ(popup.Title->text, "Give us Feedback!");
  EXPECT_EQ(popup.FeedbackText->text, ReviewPopup::FeedbackTexts()[0]);
  popup.SetState(ReviewPopup::ReviewPopupState::Greetings);
  EXPECT_NE(popup.GreetingsText->text.find("Congrats on reaching Level 12!!"), std::string::npos);
  popup.OnGreetingsYesPressed();
  EXPECT_TRUE(popup.LeaveReviewContent->activeSelf());
  popup.SetState(ReviewPopup::ReviewPopupState::Greetings);
  EXPECT_EQ(popup.GreetingsText->text, ReviewPopup::GreetingTexts()[1]);
  // The earlier "yes" is remembered, so this one skips the review step: it opens the store, marks
  // the game as reviewed and runs the close callback.
  popup.OnGreetingsYesPressed();  // liked before: straight to the store
  EXPECT_EQ(Pref(ReviewPrefs::ReviewedGame), 1);
  EXPECT_EQ(e.platform().openedUrls.size(), 1u);
  EXPECT_EQ(closes, 1);
  popup.Show([&] { ++closes; });  // reviewed: closes at once
  EXPECT_EQ(closes, 2);
  ReviewPopup::ClearPrefs();
  EXPECT_FALSE(e.prefs().HasKey(ReviewPrefs::LikeGame));
  EXPECT_TRUE(e.log().Contains("Review Popup clearing prefs"));
}

}  // namespace
}  // namespace varnhold
