// An invader asks a merchant for the shop in the test world: the walk happens, then the merchant refuses
// with a remark in the talk popup under its own camera, nothing is sent, and the last tap gives the
// camera and the HUD back.
#include "entities/npcs/npc_service_controllers.h"
#include "entities/playable_world.h"
#include "hud/npcs/npc_invader_popup_helper.h"
#include "hud/npcs/npc_popup_builders.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "shared/packets/client/merchant_packets.h"
#include "shared/util/random.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/text_reveal.h"
#include "world/cameras/camera_manager.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {
namespace {

class InvaderRemark : public PlayableWorld {
 protected:
  void SetUp() override {
    engine::Engine& e = world.Engine();
    popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    talk = &NpcPopupBuilders::BuildNpcSimpleDialogView(*popups.popupParent);
    popups.manager->PopupWindows = {engine::Ref<PopupWindow>(talk)};
    NpcPopupBuilders::AddServices(e.activeScene());
    cameras = &world.Common().AddComponent<CameraManager>();
    engine::SceneObject& close = e.CreateObject("cam.trader");
    close.AddComponent<engine::VirtualCamera>();
    close.AddComponent<VirtualCamera>();
    hud = &world.Common().AddComponent<HudManager>();
    hud->RegisterHud(&e.CreateObject("HUD").AddComponent<HudView>());
    auto trader = std::dynamic_pointer_cast<Npc>(npcList[1]);
    trader->NpcData().Name = "Wenna the Trader";
    trader->VirtualCameraId = "cam.trader";
    SignIn();
  }

  PopupManagerScene popups;
  NpcSimpleDialogView* talk = nullptr;
  CameraManager* cameras = nullptr;
  HudManager* hud = nullptr;
};

TEST_F(InvaderRemark, TheMerchantRefusesAnInvaderWithARemarkAndSendsNothing) {
  local->GetController<PlayerPvpController>()->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
  auto* merchant = ActionsOf(traderId)->object().GetComponent<NpcMerchantController>();
  ASSERT_NE(merchant, nullptr);
  Random::Seed(11);
  const NpcInvaderPopupHelper::DialogItem expected = NpcInvaderPopupHelper::GetRandomDialogItem();
  Random::Seed(11);
  merchant->OpenShop();
  ASSERT_TRUE(world.PumpUntil([&] { return talk->object().activeSelf(); })) << "no remark";
  EXPECT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);  // the walk to the trader
  EXPECT_TRUE(SentOf<ClientOpenNpcMerchantPacket>().empty());
  EXPECT_EQ(talk->Data()->Message, expected.Message);
  EXPECT_EQ(cameras->CameraStack(), std::vector<std::string>{"cam.trader"});
  EXPECT_FALSE(hud->IsHudShowing);

  talk->_message->ShowEverythingWithoutAnimation();
  talk->Continue();  // the player's answer
  EXPECT_EQ(talk->_title->VisibleText(), "Me");
  talk->_message->ShowEverythingWithoutAnimation();
  talk->Continue();  // the last tap
  EXPECT_FALSE(talk->object().activeSelf());
  EXPECT_TRUE(cameras->CameraStack().empty());
  EXPECT_TRUE(hud->IsHudShowing);
  EXPECT_TRUE(SentOf<ClientOpenNpcMerchantPacket>().empty());
}

}  // namespace
}  // namespace varnhold
