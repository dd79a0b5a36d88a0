// The profile screen over a player world: the avatar picker on the own profile and the block that
// follows its close, the choice sent, the panels of another player, and a fresh request when the viewed
// player leaves view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/players/player_info_screen_data.h"
#include "hud/appearance/iwardrobe_preview.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "social/profile/player_info_view.h"
#include "social/profile/player_info_window.h"
#include "social/profile/profile_panels.h"
#include "social/social_world.h"
#include "ui/dialogs/common_dialogs.h"

namespace varnhold {
namespace {

// Records what the profile asks of its panels.
class RecordingProfilePanels : public ProfilePanels {
 public:
  // The returned flag decides whether the screen appears: with hasEquipment false the view stays
  // hidden.
  bool Initialise(PlayerEntity& entity) override {
    initialised.push_back(&entity);
    return hasEquipment;
  }
  void SetCharacter(PlayerEntity& entity) override { character = &entity; }
  void ShowEquipment(bool shown) override { equipmentShown = shown; }

  bool hasEquipment = true;
  std::vector<PlayerEntity*> initialised;
  PlayerEntity* character = nullptr;
  // Empty until ShowEquipment is called, so a test can tell "never asked" from "asked to hide".
  std::optional<bool> equipmentShown;
};

// Counts the review flows started and drops the callback, so nothing that waits for the flow to
// finish will run.
class ProfileReviewPrompt : public IReviewPrompt {
 public:
  bool CanBeDisplayed() const override { return canDisplay; }
  void StartReviewFlow(bool, std::function<void()>) override { ++flows; }
  bool canDisplay = false;
  int flows = 0;
};

class ProfileQuests : public IPlayerQuestController {
 public:
  bool HasUnreadNotification() const override { return false; }
  bool IsTutorialComplete() const override { return complete; }
  bool complete = false;
};

class RecordingWardrobe : public engine::Component, public IWardrobePreview {
 public:
  void SelectInventorySlot(std::shared_ptr<const InventorySlot>) override {}
  void SetSkin(PlayerEntity& player, bool autoInitialize, bool showEquipment) override {
    // Both flags are folded into one: the stored value is true only when autoInitialize and
    // showEquipment were both true.
    skins.push_back({&player, autoInitialize && showEquipment});
  }
  engine::Routine SetPlayer() override { co_return; }
  std::vector<std::pair<PlayerEntity*, bool>> skins;
};

class PlayerInfoViewTest : public SocialWorld {
 protected:
  // The recording panels must be in place before the first Show, or the view would not report to
  // them. The local player is made here too, so each test can open either its own profile or that
  // of a remote player it adds.
  PlayerInfoViewTest() {
    window = PlayerInfoWindow::Build(world.Engine().activeScene());
    panels = &window.leftPanel->AddComponent<RecordingProfilePanels>();
    window.view->_panels = panels;
    local = MakeLocal({}, 1, "Wren");
    world.Pump();
  }
  // Pumps the world once after Show, so the checks that follow see the screen after an update.
  void Open(const std::shared_ptr<PlayerEntity>& entity) {
    window.view->Show(std::make_shared<PlayerInfoScreenData>(entity));
    world.Pump();
  }
  // Reads the picker's own active flag, which stays true under a hidden parent. A closed picker
  // has therefore been switched off itself.
  bool PickerOpen() const { return window.view->_avatarSelectionView->object().activeSelf(); }

  PlayerInfoWindow window;
  RecordingProfilePanels* panels = nullptr;
  Player local;
};

// Walks through open, close by an outside tap, a refused reopening and a successful one. The
// picker and the settings grid swap places at each step, so both are checked.
TEST_F(PlayerInfoViewTest, ThePickerOpensOnTheOwnProfileAndStaysBlockedBrieflyAfterItCloses) {
  Open(local.entity);
  ASSERT_TRUE(window.view->IsShown());
  // An empty optional does not equal false, so this also proves that the view did call
  // ShowEquipment.
  EXPECT_EQ(panels->equipmentShown, false);
  EXPECT_TRUE(window.view->_settingsGridLayout->activeSelf());
  EXPECT_FALSE(PickerOpen());

  window.view->ShowAvatarSelection();
  EXPECT_TRUE(PickerOpen());
  EXPECT_FALSE(window.view->_settingsGridLayout->activeSelf());

  // A tap outside closes it: the left panel is back and the same tap cannot reopen the picker.
  window.view->_avatarSelectionView->CheckAndClose(true);
  EXPECT_FALSE(PickerOpen());
  EXPECT_TRUE(window.view->_settingsGridLayout->activeSelf());
  // Taken right after the close, as the block is measured from there. The small tolerance below
  // absorbs rounding when two float times are subtracted.
  const float closedAt = world.Engine().time().time;
  window.view->ShowAvatarSelection();
  EXPECT_FALSE(PickerOpen());
  EXPECT_TRUE(window.view->_settingsGridLayout->activeSelf());

  ASSERT_TRUE(world.PumpUntil([&] { return window.view->SelectionEnabled(); }, 120));
  EXPECT_GE(world.Engine().time().time - closedAt, PlayerInfoView::kSelectionBlockSeconds - 1e-4f);
  window.view->ShowAvatarSelection();
  EXPECT_TRUE(PickerOpen());
}

TEST_F(PlayerInfoViewTest, AChosenAvatarIsSentAndThePickerCloses) {
  Open(local.entity);
  // The result is dropped on purpose: the call only moves the mark past packets sent so far, so
  // the count below covers the choice alone.
  TakeSent<ClientSetAvatarPacket>();
  window.view->ShowAvatarSelection();
  window.view->OnItemSelected(2);
  EXPECT_FALSE(PickerOpen());
  EXPECT_TRUE(window.view->_settingsGridLayout->activeSelf());
  const auto sent = TakeSent<ClientSetAvatarPacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->AvatarId, 2);
  // Choosing is no close: the picker opens again at once.
  window.view->ShowAvatarSelection();
  EXPECT_TRUE(PickerOpen());
}

// Pointers are compared, so the panels must receive the very entity that was opened, and be
// initialised once for it. The picker request is ignored here, and no avatar packet goes out.
TEST_F(PlayerInfoViewTest, AnotherPlayersProfileShowsItsPanelsAndNoPicker) {
  Player other = MakeRemote({}, 1, "Mira");
  Open(other.entity);
  ASSERT_TRUE(window.view->IsShown());
  ASSERT_EQ(panels->initialised.size(), 1u);
  EXPECT_EQ(panels->initialised[0], other.entity.get());
  EXPECT_EQ(panels->character, other.entity.get());
  EXPECT_EQ(panels->equipmentShown, true);
  EXPECT_FALSE(window.view->_settingsGridLayout->activeSelf());
  EXPECT_FALSE(window.view->_leaveReviewButton->activeSelf());
  window.view->ShowAvatarSelection();
  EXPECT_FALSE(PickerOpen());
  EXPECT_TRUE(TakeSent<ClientSetAvatarPacket>().empty());
}

// Initialise returns false here, and the view must then stay hidden although Show was called.
TEST_F(PlayerInfoViewTest, APlayerWithoutEquipmentIsNotShown) {
  panels->hasEquipment = false;
  Player other = MakeRemote({}, 1, "Mira");
  Open(other.entity);
  EXPECT_FALSE(window.view->IsShown());
}

TEST_F(PlayerInfoViewTest, TheViewedPlayerLeavingViewAsksForItsInformation) {
  Player other = MakeRemote({}, 1, "Mira");
  Player stranger = MakeRemote({}, 1, "Osric");
  Open(other.entity);
  // Discards requests sent while opening, so the one counted below can only come from the destroy
  // packets.
  TakeSent<ClientPlayerInformationPacket>();
  const auto destroy = [&](const Player& p) {
    auto gone = std::make_shared<ServerDestroyEntityPacket>();
    gone->ServerInstanceId = p.entity->ServerGuid();
    players->OnServerDestroyEntityPacket(gone);
  };
  // The stranger goes first as a control: a view that reacted to any departure would already have
  // sent a request here.
  destroy(stranger);
  EXPECT_TRUE(TakeSent<ClientPlayerInformationPacket>().empty());
  destroy(other);
  const auto asked = TakeSent<ClientPlayerInformationPacket>();
  ASSERT_EQ(asked.size(), 1u);
  // The departure is matched by server instance, but the request names the player by PlayerGuid.
  // The test still holds the entity, so it can be read after the destroy.
  EXPECT_EQ(asked[0]->PlayerGuid, other.entity->PlayerGuid);
}

// The first case meets all three conditions and shows the button; each of the others fails exactly
// one and hides it.
TEST_F(PlayerInfoViewTest, TheReviewButtonNeedsTheTutorialDoneAndThePromptAllowedOnTheOwnProfile) {
  auto& prompt = world.Common().AddComponent<ProfileReviewPrompt>();
  popups->SetReviewPopup(&prompt);
  ProfileQuests quests;
  // The provider refers to the local quests object, so it may be called only while this test body
  // runs.
  HudServices::SetController<IPlayerQuestController>([&](INetworkEntity&) { return &quests; });
  Player other = MakeRemote({}, 1, "Mira");
  struct Case {
    bool own, tutorialDone, promptAllowed, shown;
  } cases[] = {{true, true, true, true},    {true, false, true, false}, {true, true, false, false},
               {false, true, true, false}};
  for (const Case& c : cases) {
    // Names the failing case by its flags: the second one prints as truefalsetrue.
    SCOPED_TRACE(testing::Message() << c.own << c.tutorialDone << c.promptAllowed);
    quests.complete = c.tutorialDone;
    prompt.canDisplay = c.promptAllowed;
    Open(c.own ? local.entity : other.entity);
    // Unlike activeSelf, this also needs every parent to be active, so it tells whether the button
    // can really be seen.
    EXPECT_EQ(window.view->_leaveReviewButton->activeInHierarchy(), c.shown);
  }
  window.view->LeaveReview();
  EXPECT_EQ(prompt.flows, 1);
}

TEST_F(PlayerInfoViewTest, TheSkinPreviewFollowsAnotherPlayerAndHidesOnTheOwnProfile) {
  auto& wardrobe = world.Engine().CreateObject("Wardrobe").AddComponent<RecordingWardrobe>();
  // Must be set before Open, since the view passes the skin on while it shows a player.
  window.view->_wardrobeActionPanelView = &wardrobe;
  Player other = MakeRemote({}, 1, "Mira");
  Open(other.entity);
  EXPECT_TRUE(wardrobe.object().activeSelf());
  // Stops the test when nothing was recorded, because back() on an empty vector is undefined.
  ASSERT_FALSE(wardrobe.skins.empty());
  EXPECT_EQ(wardrobe.skins.back(), std::make_pair(other.entity.get(), true));
  // Clears the other player's entry, so the last check proves that the own profile sends no skin.
  wardrobe.skins.clear();
  Open(local.entity);
  EXPECT_FALSE(wardrobe.object().activeSelf());
  EXPECT_TRUE(wardrobe.skins.empty());
}

// PickerOpen ignores the parents, so hiding the screen alone would not satisfy this: Hide has to
// close the picker too.
TEST_F(PlayerInfoViewTest, HidingClosesTheWindowsOpenedFromTheScreen) {
  Open(local.entity);
  window.view->ShowAvatarSelection();
  ASSERT_TRUE(PickerOpen());
  window.view->Hide();
  EXPECT_FALSE(PickerOpen());
  EXPECT_FALSE(window.view->IsShown());
}

}  // namespace
}  // namespace varnhold
