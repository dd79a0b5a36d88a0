#include "client/login_menu_view.h"

namespace varnhold {
namespace {

void SetShown(const engine::Ref<engine::SceneObject>& part, bool shown) {
  if (part) part->SetActive(shown);
}

}  // namespace

void LoginMenuView::Show(bool playerExists, AuthType authType, const std::string& playerName) {
  PlayerExists = playerExists;
  ShownAuthType = authType;
  PlayerName = playerName;
  ++Shows;
  const bool device = authType == AuthType::Device;
  SetShown(_welcomeBackView, playerExists);
  SetShown(_newPlayerView, !playerExists);
  if (_playerNameText) {
    if (engine::SceneObject* parent = _playerNameText->object().parent()) parent->SetActive(playerExists);
    if (playerExists) _playerNameText->SetText(playerName);
  }
  SetShown(_signOutButton, playerExists && !device);
  SetShown(_warningBind, playerExists && device);
  SetShown(_bindToGoogleButton, playerExists && device);
  object().SetActive(true);
}

}  // namespace varnhold
