#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class NpcDialogViewPopupData : public IPopupData {
 public:
  std::string Title;
  std::string Message;
  std::string Instruction;
  std::string ContinueButton;
  std::function<void()> OnContinuePressed;
};

// A static NPC text with a continue button; continuing (or a tap outside) closes it and runs the action.
class NpcDialogView : public PopupWindow {
 public:
  // Scene references.
  engine::Ref<engine::Label> _title, _message;
  engine::Ref<engine::Button> _continueButton;
  engine::Ref<engine::Label> _continueButtonText;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  bool CheckAndClose(bool forceClose = false) override;
  void Continue();

 private:
  std::function<void()> _onContinuePressed;
};

}  // namespace varnhold
