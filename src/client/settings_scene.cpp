#include "client/settings_scene.h"

#include <string>

#include "client/installed_actions.h"
#include "engine/ui/widgets.h"
#include "hud/account/account_popup.h"
#include "ui/framework/toggle_view.h"
#include "ui/framework/ui_builder.h"
#include "ui/settings/settings_view.h"

namespace varnhold {

namespace {

using AccountAction = void (AccountPopup::*)();

// A button that runs the panel's action while the panel lives.
engine::Button& AccountButton(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                              const std::string& caption, AccountPopup& panel, AccountAction action) {
  engine::Button& button = UiBuilder::Button(parent, name, offset, {220, 60}, caption);
  engine::Ref<AccountPopup> self(&panel);
  button.onClick += [self, action] {
    if (self) ((*self).*action)();
  };
  return button;
}

// One provider's row: its bind button while no login of it is bound, else its unbind button, and the
// bound e-mail under it.
void BuildAccountBindRow(engine::SceneObject& panel, AccountPopup& account, const std::string& provider,
                         float y, AccountAction bind, AccountAction unbind, engine::Ref<ToggleView>& toggle,
                         engine::Ref<engine::Label>& info) {
  engine::SceneObject& row = UiBuilder::Rect(panel, provider + "Row", {0, y}, {480, 110});
  auto& view = row.AddComponent<ToggleView>();
  engine::Button& bindButton = AccountButton(row, "Bind", {-120, 15}, "Bind " + provider, account, bind);
  engine::Button& unbindButton =
      AccountButton(row, "Unbind", {-120, 15}, "Unbind " + provider, account, unbind);
  view._enabledObject = engine::Ref<engine::SceneObject>(&bindButton.object());
  view._disabledObject = engine::Ref<engine::SceneObject>(&unbindButton.object());
  view.Toggle(true);
  engine::Label& infoLabel = UiBuilder::Label(row, "Info", {0, -40}, {460, 40}, "", engine::TextKind::Rich);
  infoLabel.object().SetActive(false);
  toggle = engine::Ref<ToggleView>(&view);
  info = engine::Ref<engine::Label>(&infoLabel);
}

}  // namespace

SettingsScene SettingsScene::Build(engine::Scene& scene) {
  SettingsScene built;
  built.view = &SettingsView::Build(scene);
  // Inside the screen's content, which the screen shows and hides, so that the panel follows the account
  // exactly while the screen is shown. Wired while inactive, so that it first wakes with its parts.
  engine::SceneObject& content = *built.view->object().GetChild(0);
  InstalledActions::BuildSettingsHelp(content);
  // Between the sliders and the help row, clear of the toggles' column.
  engine::SceneObject& panel = UiBuilder::Panel(content, "AccountPanel", {-400, -155}, {520, 540});
  panel.SetActive(false);
  auto& account = panel.AddComponent<AccountPopup>();
  UiBuilder::Label(panel, "Title", {0, 280}, {480, 50}, "Account");
  account._currentLogin = engine::Ref<engine::Label>(&UiBuilder::Label(panel, "CurrentLogin", {0, 220}, {480, 50}));
  BuildAccountBindRow(panel, account, "Google", 120, &AccountPopup::GoogleBind, &AccountPopup::GoogleUnbind,
                      account._googleBindToggle, account._googleBindInfo);
  BuildAccountBindRow(panel, account, "Apple", 0, &AccountPopup::AppleBind, &AccountPopup::AppleUnbind,
                      account._appleBindToggle, account._appleBindInfo);
  AccountButton(panel, "SwitchAccount", {0, -130}, "Switch Account", account, &AccountPopup::ShowSwitchAccount);
  engine::Button& remove = UiBuilder::Button(panel, "DeleteAccount", {0, -220}, {220, 60}, "Delete Account");
  engine::Ref<AccountPopup> self(&account);
  remove.onClick += [self] {
    if (self) self->DeleteAccount(true);
  };
  panel.SetActive(true);
  built.account = &account;
  return built;
}

}  // namespace varnhold
