/*
 * Shows a title, a message and up to two buttons from popup data, and runs the callback of the
 * button pressed. Initialize fills the dialog and comes before Show, which first has the manager
 * replace the current popup. Closing from outside goes through CheckAndClose and ends as a Cancel.
 */
#include "ui/framework/popup_dialog_view.h"

#include "ui/framework/popup_manager.h"

namespace varnhold {

PopupWindow* PopupDialogView::Initialize(std::shared_ptr<IPopupData> data) {
  auto d = DataAs<PopupDialogViewPopupData>(data);
  // Data of another type leaves the previous content in place.
  if (!d) return this;
  _data = d;
  if (_title) _title->SetText(d->Title);
  if (_message) _message->SetText(d->Message);
  if (_okButton) _okButton->object().SetActive(d->OkButton.has_value());
  if (_cancelButton) _cancelButton->object().SetActive(d->CancelButton.has_value());
  if (_okButtonText) _okButtonText->SetText(d->OkButton ? d->OkButton->ButtonText : "");
  if (_cancelButtonText) _cancelButtonText->SetText(d->CancelButton ? d->CancelButton->ButtonText : "");
  return this;
}

PopupWindow* PopupDialogView::Show() {
  if (auto* m = PopupManager::Instance()) m->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void PopupDialogView::Ok() {
  // The copy keeps the data alive and the object is hidden before the callback, so the callback
  // may initialise and show this same dialog again.
  auto data = _data;
  object().SetActive(false);
  if (data && data->OkButton && data->OkButton->OnPressed) data->OkButton->OnPressed();
}

void PopupDialogView::Cancel() {
  auto data = _data;
  object().SetActive(false);
  if (data && data->CancelButton && data->CancelButton->OnPressed) data->CancelButton->OnPressed();
}

bool PopupDialogView::CheckAndClose(bool forceClose) {
  // With EnableContextClose off even a forced close is ignored, and the result is still true.
  if (!_data || _data->EnableContextClose) {
    if (PopupWindow::CheckAndClose(forceClose)) Cancel();
  }
  return true;
}

}  // namespace varnhold
