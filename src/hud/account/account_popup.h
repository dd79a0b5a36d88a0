#pragma once

#include <memory>
#include <string>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/account/sign_in_records.h"
#include "ui/framework/toggle_view.h"

namespace varnhold {

class PlayerAuthController;

// The in-game account panel: how the player is signed in, which Google and Apple logins are bound, and
// the bind, unbind, switch-account and delete actions. It keeps no state of its own: every refresh reads
// the local player's account controller and the network manager.
class AccountPopup : public engine::Component {
 public:
  static constexpr const char* kGuest = "Guest";
  static constexpr const char* kUnknown = "Unknown";

  // Scene data.
  engine::Ref<ToggleView> _googleBindToggle;
  engine::Ref<ToggleView> _appleBindToggle;
  engine::Ref<engine::Label> _googleBindInfo;
  engine::Ref<engine::Label> _appleBindInfo;
  engine::Ref<engine::Label> _currentLogin;

  // Shown: follows the local player's account updates; hidden: stops.
  void OnEnable() override;
  void OnDisable() override;

  void OnPlayerAuthUpdate(const std::shared_ptr<IEventData>& eventData);
  void UpdateAuthBinds();
  // Whether a login of the type is bound; the toggle shows its enabled state (bind) exactly when none is.
  static bool UpdateBindType(const PlayerAuthController* authController, AuthType authType,
                             ToggleView* bindToggleView, engine::Label* bindInfo);

  void GoogleBind();
  void AppleBind();
  void GoogleUnbind();
  void AppleUnbind();
  void ShowSwitchAccount();
  void DeleteAccount(bool requireConfirmation);
  static bool IsValidToDelete(const std::string& input);
  void Delete();

  // The local player's account controller; null before the player exists.
  static PlayerAuthController* LocalAuthController();

 private:
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
