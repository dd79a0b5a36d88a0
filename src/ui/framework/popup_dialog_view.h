#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/widgets.h"
#include "ui/framework/context_window.h"

namespace varnhold {

// The OK/Cancel dialog: the popup manager shows it for the confirmations the client core asks for.
class PopupDialogViewPopupData : public IPopupData {
 public:
  struct ButtonProperties {
    std::string ButtonText;
    std::function<void()> OnPressed;
  };
  std::string Title;
  std::string Message;
  std::optional<ButtonProperties> OkButton;
  std::optional<ButtonProperties> CancelButton;
  // A tap outside the dialog acts as Cancel.
  bool EnableContextClose = true;
};

class PopupDialogView : public PopupWindow {
 public:
  // Scene references.
  engine::Ref<engine::Label> _title, _message;
  engine::Ref<engine::Button> _okButton, _cancelButton;
  engine::Ref<engine::Label> _okButtonText, _cancelButtonText;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  bool CheckAndClose(bool forceClose = false) override;
  void Ok();
  void Cancel();

 private:
  std::shared_ptr<PopupDialogViewPopupData> _data;
};

}  // namespace varnhold
