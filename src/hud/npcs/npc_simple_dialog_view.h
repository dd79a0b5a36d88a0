#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class Npc;
class TextReveal;

class NpcSimpleDialogViewPopupData : public IPopupData {
 public:
  NpcSimpleDialogViewPopupData(const varnhold::Npc* npc, std::string message, std::string instruction,
                               std::string response, std::function<void()> onContinuePressed)
      : Npc(std::move(npc)),
        Message(std::move(message)),
        Instruction(std::move(instruction)),
        Response(std::move(response)),
        OnContinuePressed(std::move(onContinuePressed)) {}

  // A definition: loaded once and kept for the whole run.
  const varnhold::Npc* Npc = nullptr;
  std::string Message;
  // Empty: none.
  std::string Instruction;
  // Empty: none.
  std::string Response;
  // Run once, when the player has read everything; may be empty.
  std::function<void()> OnContinuePressed;
};

// An NPC speaking: its line types itself out under its name while its own camera frames it and the HUD
// steps aside; the player's response may follow under the player's name; the last tap hands back to the
// caller, who usually hides the dialog.
class NpcSimpleDialogView : public PopupWindow {
 public:
  // Scene references.
  engine::Ref<engine::Label> _title;
  engine::Ref<TextReveal> _message;
  engine::Ref<engine::Label> _instruction;
  engine::Ref<engine::SceneObject> _avatar;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  bool CheckAndClose(bool forceClose = false) override;

  void Continue();
  // The continue control.
  void OnContinuePressed();
  // Bound to the reveal's end: the instruction fades in.
  void OnRevealed();
  void ShowResponse();
  // Releases the camera, tells the quests the talk is over, gives the HUD (and helper text) back.
  void Hide();
  void OnDisconnect();

  // Inspection.
  bool HoldsCamera() const { return _initializedPopup; }
  bool ShowingResponse() const { return _showingResponse; }
  const std::shared_ptr<NpcSimpleDialogViewPopupData>& Data() const { return _data; }

  void OnDestroy() override;

 private:
  std::string VirtualCameraId() const;
  void ListenForDisconnect(bool listen);

  std::shared_ptr<NpcSimpleDialogViewPopupData> _data;
  bool _showingResponse = false;
  bool _wasHudShowing = false;
  bool _wasShowingHelperHud = false;
  bool _initializedPopup = false;
  bool _continuePressed = false;
  bool _listening = false;
  // The camera taken by the first Initialize: a later line for another NPC gives back the one it holds.
  std::string _cameraId;
  bool _cameraActivated = false;
};

}  // namespace varnhold
