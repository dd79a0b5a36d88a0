#pragma once

#include <array>

#include "engine/engine.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"
#include "hud/appearance/body_preview_panel.h"
#include "hud/appearance/change_avatar_view.h"
#include "hud/appearance/character_customisation_panel_view.h"
#include "hud/appearance/customisation_steppers.h"

namespace varnhold {

// The authored appearance screen scene: the screen's canvas, the view, the bare-body preview, the gender
// toggles and the eight option rows, the apply button and the close button.
struct ChangeAvatarWindow {
  ChangeAvatarView* view = nullptr;
  BodyPreviewPanel* preview = nullptr;
  engine::SceneObject* previewBody = nullptr;
  CharacterCustomisationPanelView* panel = nullptr;
  engine::Toggle* male = nullptr;
  engine::Toggle* female = nullptr;
  std::array<CustomisationSteppers::Row, CustomisationSteppers::kCount> steppers{};
  engine::Button* apply = nullptr;
  engine::Button* close = nullptr;

  static ChangeAvatarWindow Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static ChangeAvatarView* Find(engine::Engine& engine);
};

}  // namespace varnhold
