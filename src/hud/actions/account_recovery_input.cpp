/*
 * Switches the account window between its normal view and the recovery-key input, then hands a
 * typed key to the network manager as a Recovery sign-in. Enabling the component resets the view,
 * so a reopened window starts without an old key or error mark.
 */
#include "hud/actions/account_recovery_input.h"

#include <algorithm>
#include <string>

#include "net/network_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

void SetAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
  for (const auto& o : objects) {
    if (o) o->SetActive(active);
  }
}

}  // namespace

void OpenAccountRecoveryInput::Run() {
  // Show is applied last, so an object listed in both ends up visible here and hidden in OnEnable.
  SetAll(Hide, false);
  SetAll(Show, true);
}

void OpenAccountRecoveryInput::OnEnable() {
  SetAll(Hide, true);
  SetAll(Show, false);
  if (RecoveryKeyTextBox) RecoveryKeyTextBox->SetTextWithoutNotify({});
  if (InputFailed) InputFailed->SetActive(false);
}

void OpenAccountRecoveryInput::LoginWithRecovery() {
  std::string key = RecoveryKeyTextBox ? RecoveryKeyTextBox->text() : std::string();
  if (key.empty()) {
    if (InputFailed) InputFailed->SetActive(true);
    return;
  }
  // No null test is needed: a non-empty key can only have come from an existing text box. The
  // local copy keeps the key usable after the field is cleared.
  RecoveryKeyTextBox->SetTextWithoutNotify({});
  if (InputFailed) InputFailed->SetActive(false);
  if (ContextWindow) ContextWindow->Close();
  if (auto* popups = PopupManager::Instance()) popups->ShowLoading();
  if (auto* network = NetworkManager::Instance()) network->BeginPlayerAuthentication(key, AuthType::Recovery);
  // Nothing of the key stays in this object's memory once the request has it.
  std::fill(key.begin(), key.end(), '\0');
}

}  // namespace varnhold
