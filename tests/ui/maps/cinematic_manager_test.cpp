/*
 * Steps a CinematicManager through a sample clip frame by frame and checks what a player would
 * notice: which camera is on, whether the audio is muted, what the caption and the skip hint show,
 * and how often the completion callback ran. The fixture builds the scene and registers asset
 * factories that read its own members. A test therefore sets those members first, then calls Load,
 * then Play, and then advances frames. Playing a known cinematic mutes the audio at once, while
 * the picture appears only on a later frame, after the clip has been prepared.
 */
#include "ui/maps/cinematic_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/audio/sound_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "ui/framework/text_reveal.h"

namespace varnhold {
namespace {

// Start and end are seconds of video time, the clock that RunTo waits on.
std::shared_ptr<CinematicTextKeyframeData> Caption(float start, float end, std::string text) {
  auto k = std::make_shared<CinematicTextKeyframeData>();
  k->StartTime = start;
  k->EndTime = end;
  k->Text = std::move(text);
  return k;
}

// A manager over a video player and a caption, with the map's cinematic data and clips as assets. 10
// frames per second of video time.
struct CinematicFixture : ::testing::Test {
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.frameSeconds = 0.1f;
    return o;
  }
  engine::Engine e{Options()};
  engine::Camera* main = nullptr;
  CinematicManager* manager = nullptr;
  engine::VideoPlayer* player = nullptr;
  engine::Label* caption = nullptr;
  engine::Label* skipHint = nullptr;
  int completions = 0;
  std::vector<std::shared_ptr<CinematicKeyframeData>> keyframes;
  double clipLength = 10;
  std::string prepareError;

  CinematicFixture() {
    e.CreateObject("dispatcher").AddComponent<MainThreadDispatcher>();
    e.CreateObject("sound").AddComponent<SoundManager>();
    auto& mainObject = e.CreateObject("main camera");
    // The manager is handed no reference to this camera, yet the tests expect it to be switched
    // off during a cinematic; the tag is what marks it as the main one.
    mainObject.tag = engine::Camera::kMainCameraTag;
    main = &mainObject.AddComponent<engine::Camera>();

    auto& root = e.CreateObject("cinematics");
    // The root stays inactive while its children and the manager's references are put in place, so
    // the manager does not become active half wired.
    root.SetActive(false);
    auto& canvas = e.CreateObject("canvas", &root);
    caption = &e.CreateObject("caption", &canvas).AddComponent<engine::Label>();
    caption->kind = engine::TextKind::Rich;
    auto& reveal = caption->object().AddComponent<TextReveal>();
    reveal.Text = caption;
    skipHint = &e.CreateObject("skip", &canvas).AddComponent<engine::Label>();
    auto& camera = e.CreateObject("cinematic camera", &root).AddComponent<engine::Camera>();
    player = &root.AddComponent<engine::VideoPlayer>();
    player->targetTexture = std::make_shared<engine::RenderTexture>(64, 64, 0);
    manager = &root.AddComponent<CinematicManager>();
    manager->CinematicCamera = &camera;
    manager->VideoPlayer = player;
    manager->CinematicCanvas = &canvas;
    manager->Text = &reveal;
    manager->SkipText = skipHint;
    root.SetActive(true);

    // The factory reads keyframes when the asset is loaded, not when it is registered, so a test
    // must fill them before Load. The clip's factory below reads clipLength and prepareError in
    // the same late way.
    e.assets().RegisterAsset("Assets/Data/Cinematics/Sample.asset", [this] {
      auto data = std::make_shared<CinematicData>();
      CinematicAsset asset;
      asset.Cinematic = Cinematic::IntroPart1;
      asset.Clip = "Assets/Video/Intro1.mp4";
      asset.Keyframes = keyframes;
      data->Cinematics.push_back(asset);
      return data;
    });
    e.assets().RegisterAsset("Assets/Video/Intro1.mp4", [this] {
      auto clip = std::make_shared<engine::VideoClip>("Intro1", clipLength);
      clip->prepareError = prepareError;
      return clip;
    });
  }

  void Load(const std::string& path = "Assets/Data/Cinematics/Sample.asset") {
    // Load is a coroutine, so frames must run until it ends; 100 frames is the limit before the
    // test fails instead of hanging.
    auto handle = manager->StartRoutine(manager->Load(path));
    ASSERT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 100));
  }
  void Play() {
    manager->Play(Cinematic::IntroPart1, [this] { ++completions; });
  }
  // Frames until the video time reaches t.
  void RunTo(double t) {
    // The small tolerance absorbs rounding in the summed frame times. Frames are 0.1 s apart, so
    // waiting for 2.05 stops at about 2.1, clearly past an event at 2; tests then run one more
    // frame to let the manager react to it.
    ASSERT_TRUE(e.RunUntil([&] { return player->time() >= t - 1e-6; }, 1000));
  }
  bool Shown() { return manager->CinematicCamera->enabled(); }
};

TEST_F(CinematicFixture, OverlappingCaptionsReplaceAndTheFirstsEndClearsTheCaption) {
  // The captions overlap from 2 to 3. The second replaces the first at 2, and when the first ends
  // at 3 it clears the shared caption, although the second would last until 5.
  keyframes = {Caption(0, 3, "first"), Caption(2, 5, "second")};
  Load();
  Play();
  EXPECT_TRUE(e.audio().IsMuted());
  e.Frame();  // prepared and started
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(main->enabled());
  e.Frame();  // the keyframe already due starts on the first frame of playback
  EXPECT_EQ(caption->VisibleText().substr(0, 5), "first");
  RunTo(2.05);
  e.Frame();
  EXPECT_NE(caption->VisibleText().find("second"), std::string::npos);
  RunTo(3.05);
  e.Frame();
  EXPECT_EQ(caption->VisibleText(), "");
  // About 7 s of the 10 s clip remain here, some 70 frames, so 200 leaves ample room for it to end
  // by itself.
  ASSERT_TRUE(e.RunUntil([&] { return !Shown(); }, 200));
  EXPECT_TRUE(main->enabled());
  EXPECT_FALSE(e.audio().IsMuted());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(player->targetTexture->discards, 1);
}

TEST_F(CinematicFixture, AmongEqualStartTimesTheLaterInTheListStartsFirstSoTheEarlierShows) {
  // Both are due at 1. "b" is started first and "a" right after it, so "a" overwrites "b" and is
  // the one left showing.
  keyframes = {Caption(1, 4, "a"), Caption(1, 4, "b")};
  Load();
  Play();
  RunTo(1.05);
  e.Frame();
  EXPECT_EQ(caption->VisibleText().substr(0, 1), "a");
}

TEST_F(CinematicFixture, ASecondTapWithinTheHintSkipsALaterOneOnlyShowsItAgain) {
  Load();
  Play();
  e.RunFrames(2);
  manager->OnSkipButtonPressed();
  EXPECT_TRUE(skipHint->object().activeSelf());
  e.RunFrames(40);  // 4 s: the hint still shows
  // No frame runs between this tap and the checks: a skip hides the picture and calls the
  // completion callback before it returns.
  manager->OnSkipButtonPressed();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(completions, 1);

  Play();
  e.RunFrames(2);
  manager->OnSkipButtonPressed();
  e.RunFrames(60);  // 5 s and the half-second fade are over
  EXPECT_FALSE(skipHint->object().activeSelf());
  // About 6 s into a 10 s clip the cinematic is still playing, but the hint has gone, so this
  // counts as a first tap again and the completion count stays at 1.
  manager->OnSkipButtonPressed();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(skipHint->object().activeSelf());
  EXPECT_EQ(completions, 1);
}

TEST_F(CinematicFixture, StopTwiceAndStopWhenIdleDoNothingMore) {
  Load();
  manager->Stop(true);
  EXPECT_EQ(completions, 0);
  Play();
  e.RunFrames(3);
  // The argument decides whether the completion callback runs. After a stop with false the
  // callback is gone for good, so the stop with true below does not call it either.
  manager->Stop(false);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(e.audio().IsMuted());
  manager->Stop(true);
  EXPECT_EQ(completions, 0);
}

TEST_F(CinematicFixture, WithoutDataOrWithAnUnknownIdPlayCompletesAtOnceAndMutesNothing) {
  Play();
  EXPECT_EQ(completions, 1);
  Load();
  // The sample data holds only IntroPart1. An id that is not found still completes, so a caller
  // waiting for the callback is not left hanging.
  manager->Play(Cinematic::IntroPart2, [this] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(e.audio().IsMuted());
  EXPECT_FALSE(Shown());
  // An empty path drops the data: no id is found any more.
  Load("");
  Play();
  EXPECT_EQ(completions, 3);
  EXPECT_FALSE(e.audio().IsMuted());
}

TEST_F(CinematicFixture, AClipThatFailsToPrepareCleansUpAndCompletes) {
  prepareError = "no decoder";
  Load();
  Play();
  e.RunFrames(3);
  EXPECT_FALSE(e.audio().IsMuted());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(completions, 1);
}

TEST_F(CinematicFixture, StopWhilePreparingCancelsAndUnmutes) {
  Load();
  Play();
  manager->Stop(true);
  EXPECT_FALSE(e.audio().IsMuted());
  EXPECT_EQ(completions, 1);
  // These frames would have been enough to prepare and start the clip, so they show that a
  // cancelled preparation does not start the video afterwards.
  e.RunFrames(3);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(CinematicFixture, PlayingDuringAClipStopsTheOldVideoAndItsKeyframes) {
  keyframes = {Caption(5, 8, "late")};
  Load();
  Play();
  RunTo(2);
  Play();
  e.RunFrames(2);
  EXPECT_TRUE(Shown());
  // The old video had reached 2 s, so a time below 1 can only come from a restart.
  EXPECT_LT(player->time(), 1);
  RunTo(5.05);
  e.Frame();
  EXPECT_NE(caption->VisibleText().find("late"), std::string::npos);
}

TEST_F(CinematicFixture, LoadingTheSamePathTwiceLoadsOnce) {
  int loads = 0;
  // The data can stay empty because only the number of factory calls matters; the second Load must
  // finish without calling it again and leave Progress at 1.
  e.assets().RegisterAsset("Assets/Data/Cinematics/Counted.asset", [&loads] {
    ++loads;
    return std::make_shared<CinematicData>();
  });
  Load("Assets/Data/Cinematics/Counted.asset");
  Load("Assets/Data/Cinematics/Counted.asset");
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(manager->Progress, 1);
}

}  // namespace
}  // namespace varnhold
