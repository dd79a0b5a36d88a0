/*
 * Fills the dialog's texts and stores the action that Continue runs after hiding the view. A close
 * request that the base class accepts takes the same path as the button.
 */
#include "hud/npcs/npc_dialog_view.h"

#include "hud/npcs/npc_dialog_text.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

PopupWindow* NpcDialogView::Initialize(std::shared_ptr<IPopupData> data) {
  auto d = DataAs<NpcDialogViewPopupData>(data);
  if (!d) return nullptr;
  if (_title) _title->SetText(d->Title);
  std::string message = WithEndMark(d->Message);
  // The instruction follows in italics after an empty line, and gets no end mark of its own.
  if (!d->Instruction.empty()) message += "\n\n<i>" + d->Instruction + "</i>";
  if (_message) _message->SetText(message);
  if (_continueButtonText) _continueButtonText->SetText(WithEndMark(d->ContinueButton));
  _onContinuePressed = d->OnContinuePressed;
  if (_continueButton) _continueButton->object().SetActive(true);
  return this;
}

PopupWindow* NpcDialogView::Show() {
  if (auto* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void NpcDialogView::Continue() {
  object().SetActive(false);
  // Runs a copy, so an action that fills this dialog again can replace the stored one while it
  // runs.
  if (auto action = _onContinuePressed) action();
}

bool NpcDialogView::CheckAndClose(bool forceClose) {
  if (ContextWindow::CheckAndClose(forceClose)) Continue();
  return true;
}

}  // namespace varnhold
