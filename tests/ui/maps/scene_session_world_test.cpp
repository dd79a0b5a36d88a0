#include "ui/maps/scene_session_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace varnhold {
namespace {

TEST(SceneSessionWorldTest, HooksCarryTheWorldsPartAndMissingOnesAreLogged) {
  engine::Engine e;
  auto& world = e.CreateObject("world").AddComponent<SceneSessionWorld>();
  ASSERT_EQ(ISessionWorld::Instance(), &world);
  std::vector<std::string> calls;
  world.Hooks.ResetEntityManagers = [&] { calls.push_back("reset"); };
  world.Hooks.LocalPlayerServerGuid = [] { return std::optional<Guid>(Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e")); };
  world.ResetEntityManagers();
  EXPECT_EQ(calls, std::vector<std::string>{"reset"});
  EXPECT_EQ(world.LocalPlayerServerGuid()->ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");

  // Without a player manager the load fails (its caller reloads the game); other gaps are logged.
  auto load = world.LoadAfterPlayerDataReceived();
  EXPECT_THROW(load.MoveNext(), std::logic_error);
  world.ClearGuidePath();
  EXPECT_TRUE(e.log().Contains("Nothing to clear the guide path with"));
  // No scene manager: nothing is loaded and nothing breaks.
  EXPECT_FALSE(world.IsSceneLayerLoaded("Loading"));
  world.ShowLoadingScreenForMapChange();
  world.UnloadSceneByLayer("Loading");

  e.Destroy(&world.object());
  e.Frame();
  EXPECT_EQ(ISessionWorld::Instance(), nullptr);
}

}  // namespace
}  // namespace varnhold
