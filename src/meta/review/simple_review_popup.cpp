/*
 * Runs two rating prompts that share one set of stored preferences: a star popup that can start
 * the platform's in-app review, and a greeting popup that leads to feedback or the store page.
 * Both ask only while no review is recorded, the remote flag is on and the combat level has moved
 * far enough since the last ask. Showing either one records the ask, so one popup also delays the
 * other. In the star popup, a coroutine watches the app being paused and resumed to judge whether
 * the review really took place.
 */
#include "meta/review/simple_review_popup.h"

#include <cstdlib>

#include "core/services/ianalytics.h"
#include "core/services/iplayer_manager.h"
#include "core/settings/remote_config_manager.h"
#include "core/threading/routine_utils.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/platform/platform.h"
#include "entities/characters/stats_controller.h"
#include "entities/network/network_entity.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "shared/config/remote_config_key.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

engine::KeyValueStore& Prefs() { return engine::Engine::Current().prefs(); }


std::size_t CompletedQuestChains() {
  auto* quests = HudServices::ControllerOf<IPlayerQuestController>(IPlayerManager::LocalPlayer());
  return quests ? quests->GetCompletedQuests().size() : 0;
}

}  // namespace

// ---- shared bookkeeping ---------------------------------------------------------------------------------

int ReviewPrefs::CalculateAskIncrement() {
  // The required level gap doubles with each ask and stops at 16: a stored 0 gives 2, then 4, 8,
  // 16 and 16 again.
  const int inc = Prefs().GetInt(LastReviewAskIncrement, 0);
  if (inc == 0) return 2;
  return std::min(2 * inc, 16);
}

bool ReviewPrefs::HasReviewed() { return Prefs().GetInt(ReviewedGame, 0) != 0; }

int ReviewPrefs::CombatLevel() {
  auto* player = dynamic_cast<NetworkEntity*>(IPlayerManager::LocalPlayer());
  auto* stats = player ? player->FindController<StatsController>() : nullptr;
  if (!stats) return 0;
  // A missing stat counts as level 0, which is below the minimum of both popups.
  try {
    return stats->GetStat(StatType::CombatLevel);
  } catch (const std::out_of_range&) {
    return 0;
  }
}

bool ReviewPrefs::GapAllows(int level) {
  const int last = Prefs().GetInt(LastReviewAskLevel, 0);
  // A stored level of 0 means the player was never asked. The absolute difference lets a drop in
  // level count as well as a gain.
  return last == 0 || std::abs(level - last) >= CalculateAskIncrement();
}

void ReviewPrefs::RecordAsk(int level) {
  auto& prefs = Prefs();
  // The increment must be worked out before the level is overwritten, because a stored level of 0
  // identifies the first ask. Asking at the earliest chance from level 10 gives asks at 10, 12,
  // 16, 24 and 40, with 0, 2, 4, 8 and 16 stored.
  const int inc = prefs.GetInt(LastReviewAskLevel, 0) != 0 ? CalculateAskIncrement() : 0;
  prefs.SetInt(LastReviewAskLevel, level);
  prefs.SetInt(LastReviewAskIncrement, inc);
  prefs.Save();
}

bool ReviewPrefs::RemoteFlag(int key) {
  auto* config = RemoteConfigManager::Instance();
  // A missing config manager counts as a flag that is off, so no prompt appears.
  return config && config->GetValue<bool>(static_cast<RemoteConfigKey>(key));
}

// ---- SimpleReviewPopup ------------------------------------------------------------------------------------

bool SimpleReviewPopup::CanDisplay() {
  if (ReviewPrefs::HasReviewed()) return false;
  if (!ReviewPrefs::RemoteFlag(static_cast<int>(RemoteConfigKey::ShowReviewPopup))) return false;
  const int level = ReviewPrefs::CombatLevel();
  if (level < 2) return false;
  // Levels 2 to 9 also need at least five completed quests; from level 10 the quest count no
  // longer matters.
  if (level < 10 && CompletedQuestChains() <= 4) return false;
  return ReviewPrefs::GapAllows(level);
}

void SimpleReviewPopup::Awake() {
  // Pausing is the only signal the review routine has that another screen covered the game, so the
  // listener lives as long as the popup does.
  engine().platform().applicationPause.AddListener(engine::Event<bool>::Handler(this, &SimpleReviewPopup::OnApplicationPause));
  _listening = true;
}

void SimpleReviewPopup::OnDestroy() {
  if (_listening) {
    engine().platform().applicationPause.RemoveListener(
        engine::Event<bool>::Handler(this, &SimpleReviewPopup::OnApplicationPause));
    _listening = false;
  }
}

engine::SceneObject* SimpleReviewPopup::VisiblePanel() const {
  // Only the panel is toggled and not the popup's own object, so the popup can stay active and run
  // its routine with nothing visible.
  return object().childCount() > 0 ? object().GetChild(0) : nullptr;
}

void SimpleReviewPopup::LogEvent(const std::string& name, const std::string& stars) {
  if (stars.empty())
    IAnalytics::Log(name);
  else
    IAnalytics::Log(name, {{"stars", stars}});
}

int SimpleReviewPopup::GetSdkLevel() const { return engine().platform().osApiLevel; }

void SimpleReviewPopup::ShowInAppReview(std::function<void()> onClose, bool directToGoogle) {
  // The direct route needs the caller's request, an API level above 20 and the remote flag. If one
  // is missing, the star prompt is shown instead.
  if (!directToGoogle || GetSdkLevel() <= 20 ||
      !ReviewPrefs::RemoteFlag(static_cast<int>(RemoteConfigKey::EnableDirectGoogleReview))) {
    ShowPopup(std::move(onClose));
    return;
  }
  _onClose = std::move(onClose);
  if (!_reviewManager) _reviewManager = &engine().platform().inAppReview;
  if (auto* panel = VisiblePanel()) panel->SetActive(false);
  LogEvent("open_in_app_review");
  // Passing false means a failed direct review just closes the popup, as the player did not ask to
  // be sent to the store.
  RoutineUtils::StartThrowingRoutine(*this, StartInAppReview(false));
}

// Resets everything an earlier showing may have left behind, including the flags and timer the
// review routine waits on. The ask is recorded on showing, so closing without an answer also
// counts.
void SimpleReviewPopup::ShowPopup(std::function<void()> onClose) {
  if (auto* panel = VisiblePanel()) panel->SetActive(true);
  _enableReviewQuestion = ReviewPrefs::RemoteFlag(static_cast<int>(RemoteConfigKey::EnableReviewQuestion));
  for (auto& item : _questionItems) {
    if (item) item->SetActive(_enableReviewQuestion);
  }
  for (auto& item : _noneQuestionItems) {
    if (item) item->SetActive(!_enableReviewQuestion);
  }
  for (auto& star : Stars) {
    if (star) star->sprite = _offStar;
  }
  // With the question on, submit stays disabled until a star is pressed. With it off, there is
  // nothing to choose and submit works at once.
  if (_submitRatingButton) _submitRatingButton->interactable = !_enableReviewQuestion;
  _onClose = std::move(onClose);
  // Starting at 5 lets a submit without stars pass the low rating check; _pressedStars keeps that
  // default from being logged as a real choice.
  _currentRating = 5;
  _pressedStars = false;
  _startedRating = false;
  _startWait = false;
  _waitTime = 0;
  if (!_reviewManager) _reviewManager = &engine().platform().inAppReview;
  LogEvent("open_review");
  ReviewPrefs::RecordAsk(ReviewPrefs::CombatLevel());
}

void SimpleReviewPopup::OnStarPressed(int number) {
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    // The number is zero-based: pressing the third star passes 2, lights stars 0 to 2 and gives a
    // rating of 3.
    if (Stars[i]) Stars[i]->sprite = static_cast<int>(i) <= number ? _onStar : _offStar;
  }
  if (_submitRatingButton) _submitRatingButton->interactable = true;
  _currentRating = number + 1;
  _pressedStars = true;
}

void SimpleReviewPopup::SubmitRating() {
  LogEvent("submit_rating", _pressedStars ? std::to_string(_currentRating) : _enableReviewQuestion ? "0" : "N/A");
  // A rating of 1 to 3 ends here without marking the game as reviewed, so the player can be asked
  // again after the next level gap. Ratings of 4 and 5 go on to the review.
  if (_currentRating <= 3 && _enableReviewQuestion) {
    Close();
    return;
  }
  // The loading overlay stays up during the routine. Because the fallback is allowed here, every
  // outcome ends in SetRatingCompleted, which hides it.
  if (auto* popups = PopupManager::Instance()) popups->ShowLoading();
  RoutineUtils::StartThrowingRoutine(*this, StartInAppReview(true));
}

bool SimpleReviewPopup::CheckAndClose(bool) { return false; }

void SimpleReviewPopup::Close() {
  if (_onClose) {
    // The callback is moved out and cleared before it runs, so it fires once even if it closes the
    // popup again itself.
    auto onClose = std::move(_onClose);
    _onClose = nullptr;
    onClose();
  }
  PopupWindow::Close();
}

void SimpleReviewPopup::Update() {
  PopupWindow::Update();
  // Time is counted only while the routine waits for the review to appear, which feeds its three
  // second limit.
  if (_startWait) _waitTime += engine().time().deltaTime;
}

// Pausing marks the review as started and notes the time; resuming turns that into seconds spent
// away. The routine reads these fields to tell a real review from a brief interruption.
void SimpleReviewPopup::OnApplicationPause(bool paused) {
  if (paused) {
    _outOfAppTime = 0;
    _countTimeOutOfApp = true;
    _startedRating = true;
    _exitAppTime = DateTime::UtcNow();
    Logger::Instance().LogInfo("Started Review Process");
  } else {
    _countTimeOutOfApp = false;
    _outOfAppTime = static_cast<float>((DateTime::UtcNow() - _exitAppTime).TotalSeconds());
    Logger::Instance().LogInfo("Finished Review Process");
  }
}

void SimpleReviewPopup::ShowAppPage(bool allowFallbackStorePage) {
  // Without the fallback the popup closes and the game is not marked as reviewed.
  if (!allowFallbackStorePage) {
    Close();
    return;
  }
  engine().platform().OpenURL(kStorePageUrl);
  // Opening the store page counts as a completed rating, whether or not the player leaves one
  // there.
  SetRatingCompleted();
}

void SimpleReviewPopup::SetRatingCompleted() {
  if (auto* popups = PopupManager::Instance()) popups->HideLoading();
  auto& prefs = Prefs();
  prefs.SetInt(ReviewPrefs::ReviewedGame, 1);
  prefs.Save();
  Close();
}

// Requests a review token, launches the review with it and then watches for the app to be paused.
// Each failure goes through ShowAppPage, where the parameter decides between the store page and a
// plain close.
engine::Routine SimpleReviewPopup::StartInAppReview(bool allowFallbackStorePage) {
  if (GetSdkLevel() <= 20) {
    ShowAppPage(allowFallbackStorePage);
    co_return;
  }
  if (!_reviewManager) _reviewManager = &engine().platform().inAppReview;
  auto request = _reviewManager->RequestReviewFlow();
  // The service answers from its own thread: never inside the call that opened the popup.
  co_yield engine::NextFrame{};
  auto requested = engine::WaitUntil{[request] { return request->IsDone(); }};
  co_yield requested;
  if (request->Error() != engine::ReviewErrorCode::NoError) {
    Logger::Instance().LogError("Unable to RequestReviewFlow: " + engine::ReviewErrorCodeName(request->Error()), true,
                                true);
    ShowAppPage(allowFallbackStorePage);
    co_return;
  }
  _playReviewInfo = request->Token();
  auto launch = _reviewManager->LaunchReviewFlow(_playReviewInfo);
  auto launched = engine::WaitUntil{[launch] { return launch->IsDone(); }};
  co_yield launched;
  // The token served this one launch; another attempt requests a new one.
  _playReviewInfo.reset();
  if (launch->Error() != engine::ReviewErrorCode::NoError) {
    Logger::Instance().LogError("Unable to LaunchReviewFlow: " + engine::ReviewErrorCodeName(launch->Error()), true,
                                true);
    ShowAppPage(allowFallbackStorePage);
    co_return;
  }
  _startWait = true;
  // A successful launch does not say whether the review was shown, so a pause within three seconds
  // is taken as the sign that it was.
  auto started = engine::WaitUntil{[this] { return _startedRating || _waitTime >= 3.0f; }};
  co_yield started;
  _startWait = false;
  if (!_startedRating) {
    Logger::Instance().LogInfo("We didn't detect that app-rating started");
    ShowAppPage(allowFallbackStorePage);
    co_return;
  }
  // If the player is already back, this wait ends at once and the measured time is used as it
  // stands.
  auto back = engine::WaitWhile{[this] { return _countTimeOutOfApp; }};
  co_yield back;
  // An absence of 0.4 seconds is treated as no review and takes the fallback, while 12 seconds
  // completes the rating.
  if (_outOfAppTime < 1.0f) {
    Logger::Instance().LogInfo("We didn't detect that app-rating started");
    ShowAppPage(allowFallbackStorePage);
  } else {
    SetRatingCompleted();
  }
}

// ---- ReviewPopup -----------------------------------------------------------------------------------------

const std::vector<std::string>& ReviewPopup::GreetingTexts() {
  static const std::vector<std::string> kTexts = {
      "Hey! We're Tavin, Orrel and Wendric..the \ndevelopers of Varnhold.\n\n<color=white>Thanks for "
      "playing!</color>\n\nAre you enjoying the game so far?",
      "Hello again! It's Tavin, Orrel and Wendric..\nthe developers of Varnhold.\n\n<color=white>We hope "
      "you're still enjoying playing!</color>\n\nWould you mind leaving us a quick rating?",
      "Hello again! It's Tavin, Orrel and Wendric..\nthe developers of Varnhold.\n\n<color=white>Congrats on "
      "reaching Level {level}!!</color>\n\nHaving fun playing?"};
  return kTexts;
}

const std::vector<std::string>& ReviewPopup::FeedbackTexts() {
  static const std::vector<std::string> kTexts = {
      "We want your feedback so that we can improve!",
      "Please get in touch with us about any problems you are having."};
  return kTexts;
}

std::string ReviewPopup::StateTitle(ReviewPopupState state) {
  switch (state) {
    case ReviewPopupState::Greetings:
      return "Greetings!";
    case ReviewPopupState::Feedback:
      return "Give us Feedback!";
    case ReviewPopupState::Review:
      return "Greetings!";
  }
  // Reached only for a value outside the enumeration, which gives an empty title.
  return {};
}

bool ReviewPopup::HasLiked() { return Prefs().GetInt(ReviewPrefs::LikeGame, 0) != 0; }
bool ReviewPopup::HasDisliked() { return Prefs().GetInt(ReviewPrefs::DislikeGame, 0) != 0; }

bool ReviewPopup::CanDisplay() {
  if (ReviewPrefs::HasReviewed()) return false;
  if (!ReviewPrefs::RemoteFlag(static_cast<int>(RemoteConfigKey::ShowReviewPopup))) return false;
  const int level = ReviewPrefs::CombatLevel();
  // Unlike the star prompt, this one has no quest route for players below level 10.
  return level >= 10 && ReviewPrefs::GapAllows(level);
}

void ReviewPopup::ClosePopup() {
  object().SetActive(false);
  if (_onCloseAction) _onCloseAction();
}

void ReviewPopup::Show(std::function<void()> onClose) {
  // The callback is stored before the check because a refused popup still runs it through
  // ClosePopup, so the caller can carry on either way.
  _onCloseAction = std::move(onClose);
  if (!CanDisplay()) {
    ClosePopup();
    return;
  }
  // Recording has to follow CanDisplay: it stores the current level as the last one asked, which
  // would make the level gap zero.
  ReviewPrefs::RecordAsk(ReviewPrefs::CombatLevel());
  SetState(ReviewPopupState::Greetings);
}

// Hides all content first and then turns on the parts of the requested state, so states can follow
// each other in any order. The greeting shows no close button and expects a yes or no.
void ReviewPopup::SetState(ReviewPopupState state) {
  for (auto* o : {GreetingsContent.get(), FeedbackContent.get(), LeaveReviewContent.get(), CloseButton.get()}) {
    if (o) o->SetActive(false);
  }
  if (Title) Title->SetText(StateTitle(state));
  switch (state) {
    case ReviewPopupState::Review:
      if (LeaveReviewContent) LeaveReviewContent->SetActive(true);
      if (CloseButton) CloseButton->SetActive(true);
      break;
    case ReviewPopupState::Feedback:
      if (FeedbackContent) FeedbackContent->SetActive(true);
      if (CloseButton) CloseButton->SetActive(true);
      // The dislike count is raised before this state is entered, so the first "no" arrives as 1
      // and shows the first text; from 2 on the second text is used.
      if (FeedbackText) FeedbackText->SetText(FeedbackTexts()[Prefs().GetInt(ReviewPrefs::DislikeGame, 0) > 1 ? 1 : 0]);
      break;
    case ReviewPopupState::Greetings: {
      if (GreetingsContent) GreetingsContent->SetActive(true);
      std::string text = GreetingTexts()[0];
      // An earlier "yes" outranks an earlier "no" when both are stored.
      if (HasLiked()) {
        text = GreetingTexts()[1];
      } else if (HasDisliked()) {
        text = GreetingTexts()[2];
        const std::string placeholder = "{level}";
        // The third greeting must keep its {level} marker: if it is not found, replace gets an
        // out-of-range position and throws.
        text.replace(text.find(placeholder), placeholder.size(), std::to_string(ReviewPrefs::CombatLevel()));
      }
      if (GreetingsText) GreetingsText->SetText(text);
      break;
    }
  }
}

void ReviewPopup::OnGreetingsYesPressed() {
  // Read before the count goes up, or the very first "yes" would look like a repeated one. A first
  // "yes" opens the review page of the popup, and a later one goes straight to the store.
  const bool hadLiked = HasLiked();
  auto& prefs = Prefs();
  prefs.SetInt(ReviewPrefs::LikeGame, prefs.GetInt(ReviewPrefs::LikeGame, 0) + 1);
  prefs.Save();
  if (hadLiked) {
    OnReviewPressed();
  } else {
    SetState(ReviewPopupState::Review);
  }
}

void ReviewPopup::OnGreetingsNoPressed() {
  auto& prefs = Prefs();
  prefs.SetInt(ReviewPrefs::DislikeGame, prefs.GetInt(ReviewPrefs::DislikeGame, 0) + 1);
  prefs.Save();
  // A player who said yes before is not asked for feedback; the popup just closes.
  if (HasLiked()) {
    ClosePopup();
  } else {
    SetState(ReviewPopupState::Feedback);
  }
}

void ReviewPopup::OnReviewPressed() {
  auto& prefs = Prefs();
  // The flag is saved before the store opens, so it is kept even if the player never returns to
  // the game. It also stops the star prompt.
  prefs.SetInt(ReviewPrefs::ReviewedGame, 1);
  prefs.Save();
  ClosePopup();
  engine().platform().OpenURL(SimpleReviewPopup::kStorePageUrl);
}

void ReviewPopup::OnClosePressed() { ClosePopup(); }

void ReviewPopup::ClearPrefs() {
  Logger::Instance().LogError("Review Popup clearing prefs", false);
  auto& prefs = Prefs();
  // Clears the keys both popups rely on, so the next check treats the player as never asked and
  // never reviewed.
  for (const char* key : {ReviewPrefs::ReviewedGame, ReviewPrefs::LastReviewAskLevel, ReviewPrefs::LastReviewAskIncrement,
                          ReviewPrefs::LikeGame, ReviewPrefs::DislikeGame}) {
    prefs.DeleteKey(key);
  }
  prefs.Save();
}

}  // namespace varnhold
