#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/context_window.h"

namespace varnhold {

// The recovery-key sign-in of the account window. The key is a credential: it goes only to the sign-in
// request, is never logged or kept, and the field is emptied as soon as it is submitted.
class OpenAccountRecoveryInput : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Hide;
  std::vector<engine::Ref<engine::SceneObject>> Show;
  engine::Ref<varnhold::ContextWindow> ContextWindow;
  engine::Ref<engine::InputField> RecoveryKeyTextBox;
  engine::Ref<engine::SceneObject> InputFailed;

  // Brings up the key input.
  void Run();
  void OnEnable() override;
  void LoginWithRecovery();
};

}  // namespace varnhold
