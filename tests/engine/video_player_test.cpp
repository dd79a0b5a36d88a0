/*
 * Runs a video player on the engine's frame clock and checks what it reports when a clip is
 * prepared, plays to its end, fails to prepare or is stopped. The fixture writes the player's
 * three events into one log, which shows their order as well as their number.
 */
#include "engine/video/video_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

struct VideoFixture : ::testing::Test {
  Engine e;
  // Must stay declared after e, which its initializer uses.
  VideoPlayer& player = e.CreateObject("video").AddComponent<VideoPlayer>();
  std::vector<std::string> log;

  VideoFixture() {
    player.prepareCompleted.AddListener([this](VideoPlayer&) { log.push_back("prepared"); });
    player.errorReceived.AddListener(
        [this](VideoPlayer&, const std::string& m) { log.push_back("error " + m); });
    player.loopPointReached.AddListener([this](VideoPlayer&) { log.push_back("end"); });
  }
};

TEST_F(VideoFixture, PreparesOnTheNextFramePlaysOnTheFrameClockAndReportsTheEnd) {
  player.clip = std::make_shared<VideoClip>("intro", 0.5);
  player.Prepare();
  EXPECT_FALSE(player.isPrepared());
  e.Frame();
  EXPECT_TRUE(player.isPrepared());
  EXPECT_EQ(log, std::vector<std::string>{"prepared"});
  player.Play();
  e.RunFrames(15);  // the starting frame, then 14 frames of 1/60 s
  EXPECT_TRUE(player.isPlaying());
  EXPECT_NEAR(player.time(), 14.0 / 60, 1e-5);
  // By now 44 / 60 s, about 0.73, have passed for a clip of 0.5 s; the time stays at the clip's
  // length.
  e.RunFrames(30);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_DOUBLE_EQ(player.time(), 0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"prepared", "end"}));
}

TEST_F(VideoFixture, AClipThatCannotBePreparedReportsItsErrorAndNeverPlays) {
  auto clip = std::make_shared<VideoClip>("broken", 3);
  clip->prepareError = "codec";
  player.clip = clip;
  player.Play();
  e.RunFrames(3);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.isPrepared());
  EXPECT_EQ(log, std::vector<std::string>{"error codec"});
}

TEST_F(VideoFixture, StopDropsThePreparedClip) {
  player.clip = std::make_shared<VideoClip>("intro", 2);
  // Play alone is enough: the clip is prepared first, as the log shows.
  player.Play();
  e.RunFrames(5);
  ASSERT_TRUE(player.isPlaying());
  player.Stop();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.isPrepared());
  EXPECT_EQ(player.time(), 0);
  // Two more frames show that stopping neither reports an end nor starts the clip again.
  e.RunFrames(2);
  EXPECT_EQ(log, std::vector<std::string>{"prepared"});
}

}  // namespace
}  // namespace engine
