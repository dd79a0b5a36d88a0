/*
 * Checks that a TrailRenderer adds a point for each frame in which its object moved while
 * emitting, and drops points older than `time`, emitting or not.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/fx/trail_renderer.h"

namespace engine {
namespace {

TEST(TrailRendererTest, RecordsMovesWhileEmittingAndFadesThemOut) {
  EngineOptions o;
  o.frameSeconds = 0.1f;
  Engine e(o);
  SceneObject& body = e.CreateObject("Arrow");
  auto& trail = body.AddComponent<TrailRenderer>();
  // At 0.1 s a frame a point is kept at ages 0, 0.1 and 0.2 and dropped at 0.3, hence three points
  // after three moves.
  trail.time = 0.25f;
  trail.emitting = false;
  body.transform().SetPosition({1, 0, 0});
  e.RunFrames(1);
  EXPECT_TRUE(trail.Points().empty());

  trail.emitting = true;
  for (int i = 2; i <= 4; ++i) {
    body.transform().SetPosition({static_cast<float>(i), 0, 0});
    e.RunFrames(1);
  }
  ASSERT_EQ(trail.Points().size(), 3u);
  EXPECT_EQ(trail.Points().back().position, (Vector3{4, 0, 0}));
  e.RunFrames(1);  // standing still adds nothing
  EXPECT_EQ(trail.Points().size(), 2u);  // the first point has aged out

  trail.emitting = false;
  e.RunFrames(3);
  EXPECT_TRUE(trail.Points().empty());
}

}  // namespace
}  // namespace engine
