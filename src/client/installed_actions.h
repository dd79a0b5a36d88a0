#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace varnhold {

// The actions that the screens, the world map and the login menu carry: a back control on every screen
// that shows while another screen lies below it, a tap on a teleport point of the world map, and the
// recovery-key sign-in and the outside links of the login menu's support panel and of the settings screen,
// the skull help of the PvP popup, and sounds of screens as they open.
struct InstalledActions {
  // Puts the back control on each screen scene as it loads.
  static void InstallBackControls(engine::Engine& engine);
  // The world map's teleport points answer taps.
  static void AddTeleportTaps(engine::SceneObject& worldMap);
  // The support panel of the login menu: the recovery-key sign-in and the outside links.
  static void BuildLoginSupport(engine::SceneObject& supportPopup);
  // The help row of the settings screen: the stuck-player request, the review prompt and the links.
  static void BuildSettingsHelp(engine::SceneObject& content);
  // The PvP info popup's help button, explaining the skulls.
  static void AddSkullHelp(engine::SceneObject& pvpInfo);
  // Grows the object from zero to its size whenever it is shown at zero scale.
  static void AddAppearAnimation(engine::SceneObject& box);
  // A sound played each time the object is shown.
  static void AddOpenSound(engine::SceneObject& content, const std::string& audioEvent);
};

}  // namespace varnhold
