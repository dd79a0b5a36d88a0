/*
 * Opens popups from buttons and plays interface sounds. Simple buttons differ only in the popup
 * class and player requirement they pass to OpenPopupAction, while the others build their own data
 * or callback before showing.
 */
#include "hud/actions/popup_actions.h"

#include "core/events/event_type.h"
#include "hud/actions/button_action_data.h"
#include "hud/actions/screen_actions.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

void OpenPopupAction::Run() {
  // A button that needs the player does nothing until there is one; the others open regardless.
  if (_needsPlayer && !ButtonActions::LocalPlayer()) return;
  ButtonActions::ShowPopup(_popupClass);
}

OpenChannelSelect::OpenChannelSelect() : OpenPopupAction("ChannelSelectView", false) {}
OpenFriendsPopup::OpenFriendsPopup() : OpenPopupAction("ContactsDialogView", false) {}
OpenStatusEffectsView::OpenStatusEffectsView() : OpenPopupAction("StatusEffectInfoView", false) {}
OpenWorkersPopup::OpenWorkersPopup() : OpenPopupAction("WorkersPopupView", true) {}

void OpenQuestLog::Run() {
  // Pressing the button ends its highlight, whether or not the popup then appears.
  ButtonActions::HideHighlight(static_cast<int>(EventType::QuestHudButtonHighlight));
  ButtonActions::ShowPopup(kPopupClass, std::make_shared<QuestLogPopupData>(false, false));
}

void OpenSimpleReviewPopup::Run() {
  auto* popups = PopupManager::Instance();
  if (!popups) return;
  // The review popup may close after this component is gone, so OnClose is raised only if the
  // reference still holds.
  engine::Ref<OpenSimpleReviewPopup> self(this);
  popups->ShowSimpleReviewPopup(false, false, [self] {
    if (self) self->OnClose.Invoke();
  });
}

void ShowSkullInfoPopup::ShowPopup() {
  if (Items.empty()) return;
  auto* popups = PopupManager::Instance();
  GameHelpPopup* popup = popups ? popups->GetPopup<GameHelpPopup>() : nullptr;
  if (!popup) return;
  auto data = std::make_shared<GameHelpPopupData>();
  data->ImageTitleTextItems = Items;
  // Initialize may return null, and then nothing is shown.
  if (PopupWindow* initialized = popup->Initialize(data)) initialized->Show();
}

void PlaySound::Run() { UiHooks::PlaySound(AudioEvent); }

void PlaySound::OnEnable() {
  if (PlayWhenEnabled) Run();
}

void PlaySound::OnDisable() {
  if (PlayWhenDisabled) Run();
}

}  // namespace varnhold
