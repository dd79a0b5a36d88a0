/*
 * Drives the account panel from the local player's bound logins. Showing the panel subscribes to
 * that player's auth updates and paints once; each update repaints and hides the loading screen
 * that the bind, unbind and delete actions put up before their requests. Unbinding, switching and
 * deleting pass through one confirm dialog, whose callbacks do the actual work. The player, the
 * popup manager and the network manager are looked up on every use and may be null, in which case
 * that step is skipped or logged.
 */
#include "hud/account/account_popup.h"

#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "entities/account/player_auth_controller.h"
#include "entities/network/network_entity.h"
#include "net/auth/apple_auth_manager.h"
#include "net/auth/google_auth_manager.h"
#include "net/network_manager.h"
#include "shared/packets/client/account_packets.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

void ShowLoading() {
  if (auto* popups = PopupManager::Instance()) popups->ShowLoading();
}

// Builds the two-button question used by unbind, switch and delete. It returns at once; the answer
// arrives later through onOk, which may be null when the dialog only informs, as in
// ShowSwitchAccount.
void Confirm(std::string title, std::string message, std::string ok, std::function<void()> onOk,
             std::string cancel) {
  auto* popups = PopupManager::Instance();
  if (!popups) {
    Logger::Instance().LogError("No popup manager for \"" + title + "\"");
    return;
  }
  ConfirmDialogRequest request;
  request.title = std::move(title);
  request.text = std::move(message);
  request.confirmButton = std::move(ok);
  request.onConfirm = std::move(onOk);
  request.cancelButton = std::move(cancel);
  popups->ShowConfirmDialog(request);
}

// Looks up a sign-in manager by type and logs when there is none, so callers only have to test the
// pointer.
template <class Manager>
Manager* Provider() {
  Manager* manager = Manager::Instance();
  if (!manager) Logger::Instance().LogError("No sign-in provider for the account panel");
  return manager;
}

}  // namespace

// The cast yields null for a local entity that is not a NetworkEntity, so callers handle one null
// result for a missing manager, player or controller alike.
PlayerAuthController* AccountPopup::LocalAuthController() {
  auto* players = IPlayerManager::Instance();
  auto* entity = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  return entity ? entity->GetController<PlayerAuthController>() : nullptr;
}

void AccountPopup::OnEnable() {
  auto* players = IPlayerManager::Instance();
  INetworkEntity* entity = players ? players->LocalPlayerEntity() : nullptr;
  if (entity && entity->EventInstanceObserver()) {
    entity->EventInstanceObserver()->Subscribe(
        EventType::PlayerAuthUpdate, EventAction<IEventData>(this, &AccountPopup::OnPlayerAuthUpdate));
    // The observer is remembered, not looked up again on hiding, because the local player may be
    // another entity by then. The pointer is weak, so the panel does not keep a departed player's
    // observer alive.
    _subscribed = entity->EventInstanceObserver();
  }
  // Paints even without a subscription, so the panel shows its unbound state before a player
  // exists.
  UpdateAuthBinds();
}

void AccountPopup::OnDisable() {
  if (auto observer = _subscribed.lock()) {
    // The action is built anew from the same object and method as in OnEnable; that pair is what
    // identifies the subscription to remove.
    observer->Unsubscribe(EventType::PlayerAuthUpdate,
                          EventAction<IEventData>(this, &AccountPopup::OnPlayerAuthUpdate));
  }
  _subscribed.reset();
}

void AccountPopup::OnPlayerAuthUpdate(const std::shared_ptr<IEventData>&) {
  UpdateAuthBinds();
  if (auto* popups = PopupManager::Instance()) popups->HideLoading();
}

bool AccountPopup::UpdateBindType(const PlayerAuthController* authController, AuthType authType,
                                  ToggleView* bindToggleView, engine::Label* bindInfo) {
  // A null controller counts as nothing bound. Both views are optional too, and the return value
  // does not depend on them.
  const ClientPlayerAuthData* bound = authController ? authController->FirstOfType(authType) : nullptr;
  if (bindToggleView) bindToggleView->Toggle(bound == nullptr);
  if (bindInfo) {
    bindInfo->object().SetActive(bound != nullptr);
    // The email is optional even on a bound login. Such a login still switches the info object on
    // and returns true, but its text is empty.
    const bool hasEmail = bound && bound->Email && !bound->Email->empty();
    bindInfo->SetText(hasEmail ? "<color=white>" + *bound->Email + "</color>" : std::string());
  }
  return bound != nullptr;
}

void AccountPopup::UpdateAuthBinds() {
  const PlayerAuthController* controller = LocalAuthController();
  UpdateBindType(controller, AuthType::Google, _googleBindToggle.get(), _googleBindInfo.get());
  const bool appleBound =
      UpdateBindType(controller, AuthType::Apple, _appleBindToggle.get(), _appleBindInfo.get());
  if (_appleBindToggle) _appleBindToggle->object().SetActive(appleBound);
  if (!_currentLogin) return;
  auto* network = NetworkManager::Instance();
  // Without a network manager the player is treated as signed in by device and shown as a guest.
  const AuthType current = network ? network->GetAuthType() : AuthType::Device;
  if (current == AuthType::Device) {
    _currentLogin->SetText(kGuest);
    return;
  }
  // The label falls back in steps: with Google as the current type it shows kUnknown if no Google
  // login is bound, the login's email if it has one, and otherwise the name of the type.
  const ClientPlayerAuthData* login = controller ? controller->FirstOfType(current) : nullptr;
  if (!login) {
    _currentLogin->SetText(kUnknown);
  } else if (login->Email && !login->Email->empty()) {
    _currentLogin->SetText(*login->Email);
  } else {
    _currentLogin->SetText(EnumName(current));
  }
}

void AccountPopup::GoogleBind() {
  ShowLoading();
  if (auto* google = Provider<GoogleAuthManager>()) google->BindAccount(true, true, nullptr);
}

void AccountPopup::AppleBind() {
  ShowLoading();
  if (auto* apple = Provider<AppleAuthManager>()) apple->BindAccount(true, true, nullptr);
}

void AccountPopup::GoogleUnbind() {
  Confirm(
      "Unbind Account", "Are you sure you want to Unbind your account from Google?", "Confirm",
      [] {
        // The loading screen waits for the confirmation, so cancelling leaves the panel usable.
        // The callback captures nothing and therefore does not depend on the panel still existing.
        ShowLoading();
        if (auto* google = Provider<GoogleAuthManager>()) google->UnBind();
      },
      "Cancel");
}

void AccountPopup::AppleUnbind() {
  Confirm(
      "Unbind Account", "Are you sure you want to Unbind your account from Apple?", "Confirm",
      [] {
        ShowLoading();
        if (auto* apple = Provider<AppleAuthManager>()) apple->UnBind();
      },
      "Cancel");
}

void AccountPopup::ShowSwitchAccount() {
  const PlayerAuthController* controller = LocalAuthController();
  if (!controller || !controller->FirstOfType(AuthType::Google)) {
    Confirm("Cant Switch account", "You must bind your character before switching accounts", "Ok", nullptr,
            "");
    return;
  }
  Confirm(
      "Switch Account", "Are you sure you want to switch account?", "Confirm",
      [] {
        // The sign-in type is put back to Device before the reload is requested, so the old type
        // is no longer set when the game starts over.
        if (auto* network = NetworkManager::Instance()) network->SetAuthType(AuthType::Device);
        if (auto* host = INetworkSceneHost::Instance()) {
          host->ReloadGame();
        } else {
          Logger::Instance().LogError("No scene manager to reload the game for the account switch");
        }
      },
      "Cancel");
}

void AccountPopup::DeleteAccount(bool requireConfirmation) {
  // The dialogs can outlast the panel, so their callbacks hold this reference and test it before
  // use instead of capturing a bare pointer.
  engine::Ref<AccountPopup> self(this);
  Confirm(
      "Delete Account", "Are you sure you want to <color=red>Delete</color> this account?", "Confirm",
      [self, requireConfirmation] {
        if (!self) return;
        // With requireConfirmation false this one dialog is enough. With true, a second popup asks
        // for a typed word, and only its confirm button leads to Delete.
        if (!requireConfirmation) {
          self->Delete();
          return;
        }
        auto* popups = PopupManager::Instance();
        auto* input = popups ? popups->GetPopup<InputFieldPopupSmallView>() : nullptr;
        if (!input) {
          Logger::Instance().LogError("No typed-confirmation popup to delete the account with");
          return;
        }
        auto data = TypedConfirmation::Data(
            "Delete Account",
            "<color=red>Deleting</color> your account will mean you can no longer access it.\n\n"
            "Please type <color=orange>CONFIRM</color> to continue to <color=red>DELETE</color> the account",
            "Confirm", [self] {
              if (self) self->Delete();
            });
        // The popup gets the check as a function pointer, which works because IsValidToDelete is
        // static and needs no panel.
        data->IsValid = &AccountPopup::IsValidToDelete;
        if (PopupWindow* window = input->Initialize(data)) window->Show();
      },
      "Cancel");
}

bool AccountPopup::IsValidToDelete(const std::string& input) { return TypedConfirmation::Validate(input); }

void AccountPopup::Delete() {
  ShowLoading();
  INetworkManager::Send(std::make_shared<ClientDeleteAccountPacket>());
}

}  // namespace varnhold
