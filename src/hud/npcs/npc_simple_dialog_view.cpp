/*
 * Runs one NPC line from Initialize through Show and the player's taps to Hide. The first
 * Initialize takes the camera and puts the HUD aside, and further lines may be initialized in the
 * same view without taking them again. Hide gives back just what was taken, going by flags
 * recorded at that first call. Continue is the single place that decides what a tap does, whether
 * it comes from the button or from closing the popup. A network disconnect while the view is
 * listening also ends the talk through Hide.
 */
#include "hud/npcs/npc_simple_dialog_view.h"

#include "core/definitions/npc.h"
#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "entities/network/network_entity.h"
#include "entities/players/name_controller.h"
#include "hud/npcs/npc_dialog_text.h"
#include "hud/npcs/npc_talk_services.h"
#include "net/network_manager.h"
#include "shared/social/chat_helpers.h"
#include "shared/util/logger.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/text_reveal.h"
#include "world/cameras/camera_manager.h"

namespace varnhold {

// Null when no engine is running or no helper has registered, so callers must test the result.
IHelperHudText* IHelperHudText::Instance() {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return nullptr;
  return e->singletons().GetKept<IHelperHudText>();
}

namespace {

bool HelperTextShowing() {
  IHelperHudText* helper = IHelperHudText::Instance();
  return helper && helper->IsShowingOnHud();
}

}  // namespace

std::string NpcSimpleDialogView::VirtualCameraId() const {
  return _data && _data->Npc ? _data->Npc->VirtualCameraId : std::string();
}

// Prepares a line, and may be called again while the talk is open. Texts and tap flags are renewed
// on each call, but camera and HUD are handled just once per talk.
PopupWindow* NpcSimpleDialogView::Initialize(std::shared_ptr<IPopupData> data) {
  auto d = DataAs<NpcSimpleDialogViewPopupData>(data);
  if (!d || !d->Npc) {
    // Nothing to say and nobody to frame: the camera and the HUD stay as they are.
    Logger::Instance().LogError("An NPC talk without an NPC definition is not shown");
    return nullptr;
  }
  _data = d;
  _showingResponse = false;
  _continuePressed = false;
  const NpcData& npc = d->Npc->NpcData();
  if (_title) _title->SetText(ChatHelpers::FormatNpcName(npc.Name, npc.Type, false));
  if (_message) _message->SetText(WithEndMark(d->Message));
  if (_instruction) {
    const bool hasInstruction = !d->Instruction.empty();
    _instruction->object().SetActive(hasInstruction);
    if (hasInstruction) {
      _instruction->SetText(d->Instruction);
      engine::Color colour = _instruction->color;
      // Starts transparent; OnRevealed fades it in once the message has typed out.
      colour.a = 0;
      _instruction->color = colour;
    }
  }
  if (_avatar) _avatar->SetActive(false);

  // A second line arrives with the HUD already hidden. Reading its state again would record "not
  // showing", and Hide would then leave the HUD off for good.
  if (!_initializedPopup) {
    HudManager* hud = HudManager::Instance();
    _wasHudShowing = hud && hud->IsHudShowing;
    _wasShowingHelperHud = HelperTextShowing();
    _cameraId = VirtualCameraId();
    CameraManager* cameras = CameraManager::Instance();
    _cameraActivated = cameras && cameras->ActivateVirtualCamera(_cameraId);
    // Without the NPC's own camera the world stays in view, and so does the HUD.
    if (_cameraActivated) {
      if (hud) hud->HideHud(false);
      if (_wasShowingHelperHud) {
        if (IHelperHudText* helper = IHelperHudText::Instance()) helper->ShowHideOnHud(false);
      }
    } else {
      // Nothing was hidden, so nothing may be restored: Hide shows the HUD or the helper text only
      // where these flags are set.
      _wasHudShowing = false;
      _wasShowingHelperHud = false;
    }
  }
  _initializedPopup = true;
  return this;
}

PopupWindow* NpcSimpleDialogView::Show() {
  if (auto* popups = PopupManager::Instance()) popups->ReplacePopup(this).HideLoading();
  PopupWindow::Show();
  if (_message) _message->RevealAsync(true);
  ListenForDisconnect(true);
  return this;
}

// Keeps the handler registered at most once: a repeated request with the same value does nothing,
// so showing several lines in a row does not add it again.
void NpcSimpleDialogView::ListenForDisconnect(bool listen) {
  NetworkManager* network = NetworkManager::Instance();
  if (!network || listen == _listening) return;
  engine::Delegate<void()> handler(this, &NpcSimpleDialogView::OnDisconnect);
  if (listen) {
    network->OnDisconnect += handler;
  } else {
    network->OnDisconnect -= handler;
  }
  _listening = listen;
}

// One tap does one step. For a line with a response, tapped while the text is still typing: the
// first tap completes the line, the second starts the response, the third completes that, and the
// fourth runs the caller's action. Further taps do nothing until the next Initialize.
void NpcSimpleDialogView::Continue() {
  if (_message && _message->IsRevealing()) {
    _message->ShowEverythingWithoutAnimation();
    return;
  }
  if (_data && !_data->Response.empty() && !_showingResponse) {
    ShowResponse();
    return;
  }
  if (_continuePressed) return;
  // Set before the action runs, because the action may initialize the next line, which clears the
  // flag. Set afterwards, it would block the end of that new line. The local copy of the data
  // keeps the running action alive while _data is replaced.
  _continuePressed = true;
  // The caller's action may hide this view or open the next line in it.
  if (auto data = _data; data && data->OnContinuePressed) data->OnContinuePressed();
}

void NpcSimpleDialogView::OnContinuePressed() {
  if (!_continuePressed) Continue();
}

bool NpcSimpleDialogView::CheckAndClose(bool forceClose) {
  if (!ContextWindow::CheckAndClose(forceClose)) return true;
  Continue();
  // A talk closed by a tap outside it, and not reopened by the caller's action, gives the camera and the
  // HUD back rather than leaving them taken with nothing on screen to end the talk.
  if (_initializedPopup && !object().activeSelf()) Hide();
  return true;
}

// Also runs when the response has typed out; the instruction is switched off by then, so nothing
// fades.
void NpcSimpleDialogView::OnRevealed() {
  if (!_instruction || !_instruction->object().activeInHierarchy()) return;
  engine().tweens().Fade(*_instruction, 1, 0.25f);
}

// The response is typed under the local player's name with the avatar shown. Without a local
// player the talk ends through Hide instead.
void NpcSimpleDialogView::ShowResponse() {
  if (!_data) return;
  const std::string response = WithEndMark(_data->Response);
  if (_avatar) _avatar->SetActive(true);
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  if (!local) {
    Hide();
    return;
  }
  if (_title) {
    auto* names = local->GetController<NameController>();
    _title->SetText(names ? names->ViewName() : std::string());
  }
  if (_message) {
    _message->SetText(response);
    _message->RevealAsync(true);
  }
  if (_instruction) _instruction->object().SetActive(false);
  _showingResponse = true;
}

// Uses the stored _cameraId, not that of the current data, which may belong to another NPC by now.
// The flags are cleared after the restoring, so a second call leaves camera and HUD alone, though
// it sends the closed event again.
void NpcSimpleDialogView::Hide() {
  if (CameraManager* cameras = CameraManager::Instance(); cameras && _cameraActivated) {
    cameras->DeActivateVirtualCamera(_cameraId);
  }
  EntityEventSystem::SendGlobalEvent(EventType::QuestNpcDialogClosed);
  if (_initializedPopup) {
    if (_wasHudShowing) {
      if (HudManager* hud = HudManager::Instance()) hud->ShowHud(false);
    }
    if (_wasShowingHelperHud) {
      if (IHelperHudText* helper = IHelperHudText::Instance()) helper->ShowHideOnHud(true);
    }
  }
  object().SetActive(false);
  _initializedPopup = false;
  _cameraActivated = false;
  _wasHudShowing = false;
  _wasShowingHelperHud = false;
  ListenForDisconnect(false);
}

void NpcSimpleDialogView::OnDisconnect() {
  if (_initializedPopup) Hide();
}

// The handler points at this view, so it must not stay registered with the network manager after
// the view is gone.
void NpcSimpleDialogView::OnDestroy() { ListenForDisconnect(false); }

}  // namespace varnhold
