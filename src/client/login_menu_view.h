#pragma once

#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// The login menu: a welcome for a returning player (with the character's name, and either the sign-out
// button or the bind warning with the bind-to-Google button) or the new-player form.
class LoginMenuView : public engine::Component {
 public:
  // Scene data.
  engine::Ref<engine::Label> _playerNameText;
  engine::Ref<engine::SceneObject> _welcomeBackView;
  engine::Ref<engine::SceneObject> _newPlayerView;
  engine::Ref<engine::SceneObject> _signOutButton;
  engine::Ref<engine::SceneObject> _warningBind;
  engine::Ref<engine::SceneObject> _bindToGoogleButton;
  // Laid out with the login screen; Show leaves it alone.
  engine::Ref<engine::SceneObject> _bindToAppleButton;

  // Sets which parts of the panel show for the player and opens the panel.
  void Show(bool playerExists, AuthType authType, const std::string& playerName);
  void Hide() { object().SetActive(false); }
  bool Shown() const { return object().activeInHierarchy(); }

  // What the latest Show was given.
  bool PlayerExists = false;
  AuthType ShownAuthType = AuthType::Device;
  std::string PlayerName;
  int Shows = 0;
};

}  // namespace varnhold
