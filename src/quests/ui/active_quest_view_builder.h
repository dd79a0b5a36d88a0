#pragma once

namespace engine {
class SceneObject;
}

namespace varnhold {

class ActiveQuestView;

// The HUD's quest tracker: a panel that slides in from the left, its name, tip and debug lines, the
// marker and the daily token; a tap opens the quest log.
struct ActiveQuestViewBuilder {
  // How far the panel stands off screen before it slides in.
  static constexpr float SlideDistance = 420;
  static constexpr float SlideInSeconds = 1.0f;
  static constexpr float SlideOutSeconds = 0.5f;
  static constexpr float BounceSeconds = 0.15f;

  static ActiveQuestView& Build(engine::SceneObject& hud);
};

}  // namespace varnhold
