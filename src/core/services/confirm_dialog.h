#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace varnhold {

struct ConfirmDialogRequest {
  std::string title;
  std::string text;
  std::string confirmButton;
  std::string cancelButton;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;
  // A tap outside the dialog closes it as Cancel.
  bool enableContextClose = true;
};

// The common confirm dialog as the client core asks for it. The popup manager (a scene singleton of the
// UI) registers itself under this interface, so the core reaches it without depending on the UI.
class IConfirmDialogPresenter {
 public:
  virtual ~IConfirmDialogPresenter() = default;

  static IConfirmDialogPresenter* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IConfirmDialogPresenter>();
  }

  virtual void ShowConfirmDialog(const ConfirmDialogRequest& request) = 0;
};

}  // namespace varnhold
