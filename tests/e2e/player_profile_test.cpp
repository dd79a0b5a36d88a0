// The player profile as the running client composes it, against the sandbox over loopback: the player's
// own profile opens through the player manager with the own-profile buttons, and a friend request that
// arrives while it is open lights its new-requests mark; a player standing on the client's map (a second,
// bare connection) opens in view with its equipment, takes a friend request from its profile, changes its
// avatar where the client sees it and sees the client's own change, and walking out of view leaves the
// profile on the server's copy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "client/profile_equipment_panels.h"
#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/local/local_player_views.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/equipmentscreen/equipment_slots_view.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "social/friends/player_friend_controller.h"
#include "social/profile/player_info_view.h"
#include "social/profile/player_info_window.h"
#include "support/finger_tap.h"
#include "support/map_player.h"
#include "support/scripted_player.h"
#include "ui/dialogs/common_dialogs.h"

namespace varnhold {
namespace {

constexpr const char* kProfileDevice = "device-profile";
constexpr const char* kProfileNeighbour = "device-profile-neighbour";
constexpr std::int32_t kProfileCirclet = 127;

class PlayerProfileEndToEnd : public SamplePackWorldTest {
 protected:
  PlayerProfileEndToEnd() : SamplePackWorldTest(kProfileDevice, "Wren") {}
};

TEST_F(PlayerProfileEndToEnd, TheOwnProfileOpensAndFollowsTheFriendList) {
  EnterWorld();
  PlayerManager::Instance()->GetPlayerInformation(Local()->PlayerGuid);
  PlayerInfoView* view = nullptr;
  ASSERT_TRUE(Run([&] {
    view = PlayerInfoWindow::Find(e);
    return view && view->IsShown();
  }));
  EXPECT_EQ(view->Viewed()->PlayerGuid, Local()->PlayerGuid);
  EXPECT_EQ(view->_name->text, "Wren");
  EXPECT_TRUE(view->_showPvpInfoButton->activeSelf());
  EXPECT_TRUE(view->_settingsGridLayout->activeSelf());
  EXPECT_FALSE(view->_subMenuRemote->activeSelf());
  EXPECT_FALSE(view->_partyButtons->activeSelf());
  EXPECT_FALSE(view->_newRequests->activeSelf());

  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  ASSERT_EQ(servers.Social().RequestFriend(mira.PlayerGuid(), Local()->PlayerGuid), std::nullopt);
  EXPECT_TRUE(Run([&] { return view->_newRequests->activeSelf(); }));
}

engine::Button* ProfileButtonNamed(PlayerInfoView& view, const std::string& name) {
  for (engine::Button* button : view.object().GetComponentsInChildren<engine::Button>(true))
    if (button->object().name == name) return button;
  return nullptr;
}

TEST_F(PlayerProfileEndToEnd, AProfileInViewTakesAFriendRequestAndFollowsAvatarsAndLeavingView) {
  SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kProfileNeighbour, "Mira");
  // Mira wears a circlet.
  SandboxAccount neighbour = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kProfileNeighbour);
  auto circlet = std::make_shared<EquipmentInventorySlot>();
  circlet->ItemId = kProfileCirclet;
  circlet->SlotId = 1;
  neighbour.EquipmentBodies.push_back(SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(circlet)));
  servers.Accounts()->Accounts().Update(neighbour);
  EnterWorld();
  vhtest::MapPlayer mira(servers.Game(0).Port(), [&](const std::function<bool()>& pred) { return Run(pred); });
  ASSERT_TRUE(mira.Enter(kProfileNeighbour));
  const Guid miraGuid = mira.Self().PlayerGuid;
  const auto pumped = [&](const std::function<bool()>& pred) { return mira.Until(pred); };
  std::shared_ptr<PlayerEntity> inView;
  ASSERT_TRUE(pumped([&] {
    for (const auto& [id, p] : PlayerManager::Instance()->RemotePlayers())
      if (p && p->PlayerGuid == miraGuid && p->Body()) inView = p;
    return inView != nullptr;
  })) << Seen();

  // In view: the profile shows the spawned entity, its equipment cells and the add-friend button.
  PlayerManager::Instance()->GetPlayerInformation(miraGuid);
  PlayerInfoView* view = nullptr;
  ASSERT_TRUE(pumped([&] {
    view = PlayerInfoWindow::Find(e);
    return view && view->IsShown();
  }));
  EXPECT_EQ(view->Viewed(), inView);
  EXPECT_EQ(view->_name->text, "Mira");
  auto* panels = dynamic_cast<ProfileEquipmentPanels*>(view->_panels.get());
  ASSERT_NE(panels, nullptr);
  EXPECT_TRUE(panels->Slots->object().activeInHierarchy());
  EXPECT_FALSE(view->_settingsGridLayout->activeSelf());
  ASSERT_TRUE(view->_addFriendButton->activeSelf());
  // A tap on the worn circlet opens its preview to the right of the cell; an empty cell closes it.
  EquipmentSlotsView& doll = *panels->Slots;
  ASSERT_TRUE(doll.HelmetSlot->ItemSlot);
  EXPECT_EQ(doll.HelmetSlot->ItemSlot->GetItemId(), kProfileCirclet);
  EXPECT_FALSE(panels->Preview->object().activeSelf());
  // A few frames pass before a player's tap: the cells have started by then.
  int frames = 0;
  ASSERT_TRUE(pumped([&] { return ++frames > 3; }));
  // The frames run with Mira's own client polled, so the taps land while she stays in view.
  ASSERT_TRUE(vhtest::TapCentre(e, *doll.HelmetSlot->GetComponent<engine::Button>()));
  ASSERT_TRUE(pumped([&] { return panels->Preview->object().activeSelf(); }));
  ASSERT_TRUE(panels->Preview->item());
  EXPECT_EQ(panels->Preview->item()->ServerData().ServerId, kProfileCirclet);
  EXPECT_FLOAT_EQ(panels->Preview->transform().position().x,
                  doll.HelmetSlot->transform().position().x + ProfileEquipmentPanels::kPreviewOffset);
  ASSERT_TRUE(vhtest::TapCentre(e, *doll.BootsSlot->GetComponent<engine::Button>()));
  EXPECT_TRUE(pumped([&] { return !panels->Preview->object().activeSelf(); }));
  // Her look as worn, on the profile's own preview body.
  auto* wardrobe = dynamic_cast<WardrobeActionPanelView*>(view->_wardrobeActionPanelView);
  ASSERT_NE(wardrobe, nullptr);
  EXPECT_TRUE(wardrobe->object().activeInHierarchy());
  EXPECT_TRUE(wardrobe->showEquipment());

  ASSERT_TRUE(vhtest::TapWhenReachable(e, *ProfileButtonNamed(*view, "AddFriendButton")));
  EXPECT_TRUE(pumped([&] {
    for (const auto& update : mira.Client().Of<ServerUpdatePlayerFriend>())
      if (update->PlayerFriend && update->PlayerFriend->FriendPlayerGuid == Local()->PlayerGuid &&
          update->PlayerFriend->FriendState == PlayerFriendState::RequestFrom)
        return true;
    return false;
  }));
  EXPECT_TRUE(pumped([&] { return !view->_addFriendButton->activeSelf(); }));

  // Mira's new avatar reaches the client's view of her.
  ClientSetAvatarPacket miraAvatar;
  miraAvatar.ClientPacketType = ClientPacketType::ClientSetAvatarPacket;
  miraAvatar.AvatarId = 4;
  mira.Client().Send(miraAvatar);
  EXPECT_TRUE(pumped([&] { return inView->CharacterData()->AvatarId == 4; }));

  // The client picks its own from its profile; Mira sees the change on the client's entity.
  PlayerManager::Instance()->GetPlayerInformation(Local()->PlayerGuid);
  ASSERT_TRUE(pumped([&] { return view->IsShown() && view->Viewed()->PlayerGuid == Local()->PlayerGuid; }));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *ProfileButtonNamed(*view, "Avatar")));
  ASSERT_TRUE(view->_avatarSelectionView->object().activeSelf());
  ASSERT_GE(view->_avatarSelectionView->Items.size(), 2u);
  engine::SceneObject& second = view->_avatarSelectionView->Items[1]->object();
  ASSERT_TRUE(second.activeSelf()) << "the class has fewer than two avatars";
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *second.GetComponent<engine::Button>()));
  EXPECT_FALSE(view->_avatarSelectionView->object().activeSelf());
  EXPECT_EQ(view->_avatar->sprite, AvatarSpriteOf([&] {
    CharacterData chosen = *Local()->CharacterData();
    chosen.AvatarId = 1;
    return chosen;
  }()));
  EXPECT_TRUE(pumped([&] { return Local()->CharacterData()->AvatarId == 1; }));
  EXPECT_TRUE(pumped([&] {
    for (const auto& shown : mira.Client().Of<ServerSetAvatarPacket>())
      if (shown->AvatarId == 1 && shown->ServerInstanceId == Local()->ServerGuid()) return true;
    return false;
  }));

  // Mira walks out of view while her profile is open: the server's copy takes the spawned one's place.
  PlayerManager::Instance()->GetPlayerInformation(miraGuid);
  ASSERT_TRUE(pumped([&] { return view->IsShown() && view->Viewed() == inView; }));
  mira.Leave();
  ASSERT_TRUE(Run([&] { return view->IsShown() && view->Viewed() && view->Viewed() != inView; })) << Seen();
  EXPECT_EQ(view->Viewed()->PlayerGuid, miraGuid);
  EXPECT_EQ(view->_name->text, "Mira");
  EXPECT_EQ(view->Viewed()->CharacterData()->AvatarId, 4);
  EXPECT_FALSE(view->_addFriendButton->activeSelf());
}

}  // namespace
}  // namespace varnhold
