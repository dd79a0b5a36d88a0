#pragma once

#include "engine/scenes.h"

namespace varnhold {

class AccountPopup;
class SettingsView;

// The settings screen as the running client shows it: the settings controls, and beside them the account
// panel (how the player is signed in, the Google and Apple binds, switch account and delete).
struct SettingsScene {
  SettingsView* view = nullptr;
  AccountPopup* account = nullptr;

  static SettingsScene Build(engine::Scene& scene);
};

}  // namespace varnhold
