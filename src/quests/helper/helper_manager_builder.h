#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace varnhold {

class HelperManager;

// Builds the helper manager's presentation: the tutorial canvas with the highlight mask and its arrows,
// the text popup, the helper figure and the full-screen tap catcher, and the ground marker in the world.
// The helpers are authored first under the returned root; Finish then adds the manager over them.
struct HelperManagerBuilder {
  static engine::SceneObject& BuildRoot(engine::Scene& scene);
  static HelperManager& Finish(engine::SceneObject& root);
};

}  // namespace varnhold
