/*
 * Sets up a scene in which a merchant can talk to the local player, and gives tests the means to
 * start a talk, tap through it and read the outcome as one string. A talk takes over the camera,
 * the HUD and the helper text, and the state string shows all three, so a comparison reveals
 * whether they were taken or given back. Presses on the continue button go through the engine's
 * input, while the final callback writes to a log and hides the view itself.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/npc.h"
#include "core/events/entity_event_system.h"
#include "entities/players/name_controller.h"
#include "hud/hud_fixture.h"
#include "hud/npcs/npc_popup_builders.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "hud/npcs/npc_talk_services.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/text_reveal.h"
#include "world/cameras/camera_manager.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {

class FakeHelperText : public engine::Component, public IHelperHudText {
 public:
  // Registers the fake under the interface type, so a lookup of the helper text service finds this
  // component.
  void Awake() override {
    engine().singletons().Set(typeid(IHelperHudText), engine::Ref<engine::Component>(this));
  }
  bool IsShowingOnHud() const override { return showing; }
  // Keeps the calls in order besides the last value: {false, true} means one hide and one show,
  // while a repeated restore would leave an extra entry.
  void ShowHideOnHud(bool show) override {
    showing = show;
    calls.push_back(show);
  }
  bool showing = true;
  std::vector<bool> calls;
};

// The popup manager's scene, the talk popup, a camera registered for the merchant, the HUD and the
// helper text, and a local player named Ayla.
class NpcTalkTest : public HudTest {
 protected:
  NpcTalkTest() {
    popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    view = &NpcPopupBuilders::BuildNpcSimpleDialogView(*popups.popupParent);
    popups.manager->PopupWindows.push_back(engine::Ref<PopupWindow>(view));
    NpcPopupBuilders::AddServices(e.activeScene());

    cameras = &e.CreateObject("Cameras").AddComponent<CameraManager>();
    // The object's name has to equal the merchant's VirtualCameraId below, or the talk would open
    // without its camera.
    engine::SceneObject& camera = e.CreateObject("MerchantCam");
    camera.AddComponent<engine::VirtualCamera>();
    camera.AddComponent<VirtualCamera>();

    hud = &e.CreateObject("HudManager").AddComponent<HudManager>();
    hudView = &e.CreateObject("HUD").AddComponent<HudView>();
    hud->RegisterHud(hudView);
    helper = &e.CreateObject("Helper").AddComponent<FakeHelperText>();

    Spawn([](FakeCharacter& c) {
      c.self->AddController<NameController>(
          std::make_shared<NameController>("Ayla", "", UserLevel::Standard, false, nullptr));
    });
    merchant.NpcData().Name = "Brannoc [Merchant]";
    merchant.NpcData().Type = NpcTypes::Merchant;
    merchant.VirtualCameraId = "MerchantCam";
    players->localPlayer->EventInstanceObserver()->Subscribe(
        EventType::QuestNpcDialogClosed,
        EventAction<IEventData>([this](const std::shared_ptr<IEventData>&) { ++closedEvents; }));
    e.Frame();
  }

  // The callback does the hiding, so the view closes on the final continue because its caller asks
  // for it. Initialize may return null, in which case nothing is shown.
  std::shared_ptr<NpcSimpleDialogViewPopupData> Talk(const Npc* npc, std::string message,
                                                     std::string response, std::string instruction = "") {
    auto data = std::make_shared<NpcSimpleDialogViewPopupData>(
        npc, std::move(message), std::move(instruction), std::move(response), [this] {
          log.push_back("continue");
          view->Hide();
        });
    if (PopupWindow* w = view->Initialize(data)) w->Show();
    return data;
  }
  // Looks among the view's direct children even when the view is hidden, so a test can also press
  // where the button was after closing.
  void TapContinue() {
    for (engine::SceneObject* child : view->object().children()) {
      if (child->name != "Continue") continue;
      e.input().InjectMouseDown(engine::UiSystem::CenterOnScreen(engine::RectOf(*child)));
      e.Frame();
    }
  }
  // Who speaks, what shows, whether the line is still typing, the live camera and the HUD.
  std::string State() const {
    // A closed talk leaves out speaker and text; "closed cam=- hud=on helper=on" means no active
    // camera and both HUD parts showing.
    if (!view->object().activeSelf()) {
      return std::string("closed cam=") +
             (cameras->GetActiveCamera() ? cameras->GetActiveCamera()->CameraId() : "-") +
             " hud=" + (hud->IsHudShowing ? "on" : "off") + " helper=" + (helper->showing ? "on" : "off");
    }
    // The title is read raw, so its colour tags appear in the result. The message already reads as
    // the full line during the reveal, so the typing mark is what tells the two stages apart.
    return view->_title->text + " | " + view->_message->Text->VisibleText() +
           (view->_message->IsRevealing() ? " (typing)" : "") +
           " cam=" + (cameras->GetActiveCamera() ? cameras->GetActiveCamera()->CameraId() : "-") +
           " hud=" + (hud->IsHudShowing ? "on" : "off") + " helper=" + (helper->showing ? "on" : "off");
  }

  PopupManagerScene popups;
  NpcSimpleDialogView* view = nullptr;
  CameraManager* cameras = nullptr;
  HudManager* hud = nullptr;
  HudView* hudView = nullptr;
  FakeHelperText* helper = nullptr;
  Npc merchant;
  std::vector<std::string> log;
  int closedEvents = 0;
};

}  // namespace varnhold
