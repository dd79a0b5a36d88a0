#include "client/loading_game.h"

#include <gtest/gtest.h>

#include "core/definitions/hint_manager.h"
#include "engine/engine.h"
#include "world/grid_system_runtime.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {
namespace {

// The start-up's bars read the loading registry: the grid runtime and the others count as soon as they
// exist, and no longer once they are gone. The controller itself stays idle.
TEST(LoadingGameBars, TheBarsFollowEveryOwnerOfTheRegistry) {
  engine::Engine e;
  auto& game = e.CreateObject("LoadGame").AddComponent<LoadingGame>();
  game.SetEnabled(false);
  EXPECT_EQ(game.InitialLoadedFraction(), 0.f);
  EXPECT_EQ(game.PreLoadLoadedFraction(), 0.f);

  auto& grid = e.CreateObject("grid").AddComponent<GridSystemRuntime>();
  grid.Progress = 0.5f;
  grid.ProgressInit = 1;
  EXPECT_FLOAT_EQ(game.InitialLoadedFraction(), (0.2f * 0.5f + 0.05f) / 2.8f);
  auto& streamer = e.CreateObject("streamer").AddComponent<StreamerManager>();
  streamer.Progress = 1;
  EXPECT_FLOAT_EQ(game.InitialLoadedFraction(), (0.2f * 0.5f + 0.05f + 0.3f) / 2.8f);

  auto& hints = e.CreateObject("hints").AddComponent<HintManager>();
  hints.Progress = 1;
  EXPECT_FLOAT_EQ(game.PreLoadLoadedFraction(), 0.05f / 0.85f);

  e.Destroy(&grid.object());
  e.Destroy(&hints.object());
  e.Frame();
  EXPECT_FLOAT_EQ(game.InitialLoadedFraction(), 0.3f / 2.8f);
  EXPECT_EQ(game.PreLoadLoadedFraction(), 0.f);
}

}  // namespace
}  // namespace varnhold
