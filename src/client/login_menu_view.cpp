/*
 * Records the sign-in state it is given, then switches the login panel's parts to match and opens
 * the panel last.
 */
#include "client/login_menu_view.h"

namespace varnhold {
void LoginMenuView::Show(bool playerExists, AuthType authType, const std::string& playerName) {
  PlayerExists = playerExists;
  ShownAuthType = authType;
  PlayerName = playerName;
  ++Shows;
  const bool device = authType == AuthType::Device;
  engine::SetActive(_welcomeBackView, playerExists);
  engine::SetActive(_newPlayerView, !playerExists);
  if (_playerNameText) {
    if (engine::SceneObject* parent = _playerNameText->object().parent()) parent->SetActive(playerExists);
    if (playerExists) _playerNameText->SetText(playerName);
  }
  // A returning Device player gets the warning and the bind button, one with another auth type
  // gets sign-out, and a new player gets none of the three.
  engine::SetActive(_signOutButton, playerExists && !device);
  engine::SetActive(_warningBind, playerExists && device);
  engine::SetActive(_bindToGoogleButton, playerExists && device);
  object().SetActive(true);
}

}  // namespace varnhold
