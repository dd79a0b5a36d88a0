#pragma once

#include <optional>
#include <string>

#include "engine/scene_object.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// The login menu: the play button and the signed-in player's name, or the new-player form, with the
// sign-out, help and bind buttons.
class LoginMenuView : public engine::Component {
 public:
  // Shows the menu for an existing player (with its auth type and character name) or for a new one.
  void Show(bool playerExists, AuthType authType, std::optional<std::string> characterName) {
    PlayerExists = playerExists;
    ShownAuthType = authType;
    CharacterName = std::move(characterName);
    object().SetActive(true);
    ++Shows;
  }
  void Hide() { object().SetActive(false); }
  bool Shown() const { return object().activeInHierarchy(); }

  bool PlayerExists = false;
  AuthType ShownAuthType = AuthType::Device;
  std::optional<std::string> CharacterName;
  int Shows = 0;
};

}  // namespace varnhold
