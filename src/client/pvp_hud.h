#pragma once

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace varnhold {

class PopupWindow;

// PvP as the running client shows it: the skull, ground icon and return-home button on the HUD, the skull
// views under the player bodies' name plates, the PvP information popup, and the "PlayerGuideWindow"
// screen with the guide template it loads.
struct PvpHud {
  static constexpr const char* GuideTemplate = "Assets/Prefabs/UI/PvpGuide.prefab";
  static constexpr int LevelRows = 8;

  static void BuildHudViews(engine::SceneObject& hud);
  // The popup, made once under the popups' parent and kept.
  static PopupWindow& BuildInfoPopup(engine::SceneObject& popupParent);
  // A player body's skull and relation icons, under its name plate.
  static void AttachBodySkull(engine::SceneObject& body, engine::SceneObject& plate);
  // The guide screen's scene and the guide template's builder.
  static void Register(engine::Engine& engine);
};

}  // namespace varnhold
