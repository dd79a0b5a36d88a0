#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/in_app_review.h"
#include "engine/routine.h"
#include "engine/ui/widgets.h"
#include "shared/time/date_time.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// The stored settings both review prompts share.
struct ReviewPrefs {
  static constexpr const char* ReviewedGame = "ReviewedGame";
  static constexpr const char* LastReviewAskLevel = "LastReviewAskLevel";
  static constexpr const char* LastReviewAskIncrement = "LastReviewAskIncrement";
  static constexpr const char* LikeGame = "LikeGame";
  static constexpr const char* DislikeGame = "DislikeGame";

  // The level gap the next ask needs: 2, then twice the last, at most 16.
  static int CalculateAskIncrement();
  static bool HasReviewed();
  // The local player's combat level, 0 without one.
  static int CombatLevel();
  // The level gap rule: never asked, or far enough (either way) from the level of the last ask.
  static bool GapAllows(int level);
  // Remembers this ask: the level and the gap it was asked with.
  static void RecordAsk(int level);
  static bool RemoteFlag(int key);
};

// The five-star prompt that hands over to the store's in-app review, falling back to the store page.
class SimpleReviewPopup : public IReviewPrompt {
 public:
  static constexpr const char* kStorePageUrl = "market://details?id=com.varnhold.client";

  // Set in the layout.
  std::shared_ptr<engine::Sprite> _offStar;
  std::shared_ptr<engine::Sprite> _onStar;
  engine::Ref<engine::Button> _submitRatingButton;
  std::vector<engine::Ref<engine::Image>> Stars;
  std::vector<engine::Ref<engine::SceneObject>> _questionItems;
  std::vector<engine::Ref<engine::SceneObject>> _noneQuestionItems;

  static bool CanDisplay();
  bool CanBeDisplayed() const override { return CanDisplay(); }
  void StartReviewFlow(bool directToGoogle, std::function<void()> onCloseAction) override {
    ShowInAppReview(std::move(onCloseAction), directToGoogle);
  }

  void ShowInAppReview(std::function<void()> onClose, bool directToGoogle);
  void ShowPopup(std::function<void()> onClose);
  void OnStarPressed(int number);
  void SubmitRating();
  bool CheckAndClose(bool forceClose = false) override;
  void Close() override;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  int GetSdkLevel() const;
  void ShowAppPage(bool allowFallbackStorePage);
  void SetRatingCompleted();
  engine::Routine StartInAppReview(bool allowFallbackStorePage);

  int CurrentRating() const { return _currentRating; }
  bool StartedRating() const { return _startedRating; }
  float OutOfAppTime() const { return _outOfAppTime; }

 private:
  void OnApplicationPause(bool paused);
  engine::SceneObject* VisiblePanel() const;
  void LogEvent(const std::string& name, const std::string& stars = {});

  engine::InAppReviewService* _reviewManager = nullptr;
  std::shared_ptr<engine::ReviewToken> _playReviewInfo;
  std::int32_t _currentRating = 5;
  bool _pressedStars = false;
  bool _enableReviewQuestion = false;
  std::function<void()> _onClose;
  bool _startedRating = false;
  bool _startWait = false;
  float _waitTime = 0;
  bool _countTimeOutOfApp = false;
  float _outOfAppTime = 0;
  DateTime _exitAppTime;
  bool _listening = false;
};

// The older prompt in three steps: greeting, feedback, review. Its buttons are bound in its layout.
class ReviewPopup : public ContextWindow {
 public:
  enum class ReviewPopupState { Greetings = 0, Feedback = 1, Review = 2 };
  static const std::vector<std::string>& GreetingTexts();
  static const std::vector<std::string>& FeedbackTexts();
  static std::string StateTitle(ReviewPopupState state);

  engine::Ref<engine::Label> Title;
  engine::Ref<engine::Label> GreetingsText;
  engine::Ref<engine::Label> FeedbackText;
  engine::Ref<engine::SceneObject> GreetingsContent;
  engine::Ref<engine::SceneObject> FeedbackContent;
  engine::Ref<engine::SceneObject> LeaveReviewContent;
  engine::Ref<engine::SceneObject> CloseButton;

  void Show(std::function<void()> onClose);
  static bool CanDisplay();
  static int CalculateAskIncrement() { return ReviewPrefs::CalculateAskIncrement(); }
  void SetState(ReviewPopupState state);
  static bool HasReviewed() { return ReviewPrefs::HasReviewed(); }
  static bool HasLiked();
  static bool HasDisliked();
  static void ClearPrefs();
  void OnGreetingsYesPressed();
  void OnGreetingsNoPressed();
  void OnReviewPressed();
  void OnClosePressed();

  void Update() override {}

 private:
  void ClosePopup();
  std::function<void()> _onCloseAction;
};

}  // namespace varnhold
