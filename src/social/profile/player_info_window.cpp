/*
 * Builds the profile screen's object tree in code and finds its view again in a loaded scene.
 * Build puts one PlayerInfoView on a stretched root, hangs panels and buttons beneath it, and
 * stores pointers to many of them in the view's public fields. A press goes from a button's
 * onClick through a tested engine::Ref either to a PlayerInfoView method or to an action component
 * on the button itself; the close button asks the MenuManager instead. The canvas stays inactive
 * until all of this is wired.
 */
#include "social/profile/player_info_window.h"

#include <string>

#include "hud/actions/popup_actions.h"
#include "hud/actions/screen_actions.h"
#include "social/profile/player_info_view.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// The name serves as both object name and caption. The scene object is returned rather than the
// button, because that is the type the view's fields keep.
engine::SceneObject* ProfileButton(engine::SceneObject& parent, const char* name, engine::Vector2 at,
                                   PlayerInfoView& view, void (PlayerInfoView::*action)()) {
  engine::Button& button = B::Button(parent, name, at, {220, 60}, name);
  // The Ref is tested at each press, so the member function is called only while it still yields a
  // view.
  engine::Ref<PlayerInfoView> ref(&view);
  button.onClick += [ref, action] {
    if (ref) (ref.get()->*action)();
  };
  return &button.object();
}

}  // namespace

// The returned struct holds plain pointers into the tree under the new canvas, so neither may be
// used once that tree is destroyed.
PlayerInfoWindow PlayerInfoWindow::Build(engine::Scene& scene) {
  PlayerInfoWindow built;
  engine::Canvas& canvas = B::Canvas(scene, "PlayerInfoWindowCanvas", 20);
  // Switched off first, so that the view is not active in the hierarchy while its pointers are
  // still null.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "PlayerInfoView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<PlayerInfoView>();
  built.view = &view;
  engine::SceneObject& content = B::Stretched(root, "Content");
  engine::Button& avatar = B::Button(content, "Avatar", {-600, 300}, {200, 200});
  // The Image comes from the button's own object, so the picture and the press target are one.
  view._avatar = avatar.object().GetComponent<engine::Image>();
  {
    engine::Ref<PlayerInfoView> ref(&view);
    avatar.onClick += [ref] {
      if (ref) ref->ShowAvatarSelection();
    };
  }
  view._name = &B::Label(content, "Name", {-600, 150}, {400, 60});
  view._newRequests = &B::Rect(content, "NewRequests", {-520, 380}, {30, 30});
  view._showPvpInfoButton = ProfileButton(content, "PvpInfo", {-600, 60}, view, &PlayerInfoView::ShowPvpInfo);
  engine::SceneObject& grid = B::Rect(content, "SettingsGrid", {200, 0}, {800, 600});
  view._settingsGridLayout = &grid;
  engine::Button& contacts = B::Button(grid, "ContactsButton", {-260, 200}, {220, 60}, "Contacts");
  auto& openContacts = contacts.object().AddComponent<OpenFriendsPopup>();
  contacts.onClick += [ref = engine::Ref<OpenFriendsPopup>(&openContacts)] {
    if (ref) ref->Run();
  };
  engine::Button& leaderboard = B::Button(grid, "LeaderboardButton", {0, 200}, {220, 60}, "Leaderboard");
  auto& openLeaderboard = leaderboard.object().AddComponent<OpenLeaderboardScreen>();
  leaderboard.onClick += [ref = engine::Ref<OpenLeaderboardScreen>(&openLeaderboard)] {
    if (ref) ref->Run();
  };
  view._leaveReviewButton = ProfileButton(grid, "LeaveReviewButton", {260, 200}, view, &PlayerInfoView::LeaveReview);
  ProfileButton(grid, "PlayerGuideButton", {-260, 120}, view, &PlayerInfoView::OpenPlayerGuide);
  // Shares its position and width with the settings grid, so the two cover the same area. It is
  // handed out through the result, since the view has no field for it.
  engine::SceneObject& left = B::Rect(content, "LeftPanel", {200, 0}, {800, 900});
  built.leftPanel = &left;

  engine::SceneObject& remote = B::Rect(content, "SubMenuRemote", {200, 200}, {800, 300});
  view._subMenuRemote = &remote;
  view._addFriendButton =
      ProfileButton(remote, "AddFriendButton", {-260, 100}, view, &PlayerInfoView::AddFriend);
  view._blockButton = ProfileButton(remote, "BlockButton", {0, 100}, view, &PlayerInfoView::Block);
  view._messageButton = ProfileButton(remote, "MessageButton", {260, 100}, view, &PlayerInfoView::Message);
  view._muteButton = ProfileButton(remote, "MuteButton", {-260, 20}, view, &PlayerInfoView::Mute);
  view._banButton = ProfileButton(remote, "BanButton", {0, 20}, view, &PlayerInfoView::Ban);
  view._blockConnectionButton =
      ProfileButton(remote, "BlockConnectionButton", {260, 20}, view, &PlayerInfoView::BlockConnection);

  // Columns step by 240 (-300, -60, 180), which leaves 20 between buttons 220 wide. The second row
  // lies 70 lower, 10 clear of buttons 60 high.
  engine::SceneObject& guild = B::Rect(content, "GuildButtons", {200, -60}, {800, 140});
  view._remoteButtons = &guild;
  view._guildInvite = ProfileButton(guild, "GuildInvite", {-300, 30}, view, &PlayerInfoView::InviteToGuild);
  view._guildCancelInvite =
      ProfileButton(guild, "GuildCancelInvite", {-60, 30}, view, &PlayerInfoView::CancelInviteToGuild);
  view._guildAccept = ProfileButton(guild, "GuildAccept", {180, 30}, view, &PlayerInfoView::AcceptToGuild);
  view._guildDecline =
      ProfileButton(guild, "GuildDecline", {-300, -40}, view, &PlayerInfoView::DeclineRequestToGuild);
  view._guildView = ProfileButton(guild, "GuildView", {-60, -40}, view, &PlayerInfoView::ViewGuild);

  engine::SceneObject& party = B::Rect(content, "PartyButtons", {200, -250}, {800, 140});
  view._partyButtons = &party;
  view._partyInvite =
      ProfileButton(party, "PartyInvite", {-300, 30}, view, &PlayerInfoView::OnInviteToPartyButtonPressed);
  view._partyLeave =
      ProfileButton(party, "PartyLeave", {-60, 30}, view, &PlayerInfoView::OnLeavePartyButtonPressed);
  view._partyKick =
      ProfileButton(party, "PartyKick", {180, 30}, view, &PlayerInfoView::OnKickFromPartyButtonPressed);
  view._partyMakeLeader = ProfileButton(party, "PartyMakeLeader", {-300, -40}, view,
                                        &PlayerInfoView::OnMakePartyLeaderButtonPressed);

  // Over every panel: the picker takes the left panel's place while open.
  view._avatarSelectionView = &CommonPopupBuilders::BuildSelectionView(content, PlayerInfoWindow::kAvatarChoices);
  view._avatarSelectionView->object().SetActive(false);
  // Listed as a popup so that a picker left open is closed together with the screen.
  view._popupsList.push_back(&view._avatarSelectionView->object());
  engine::Button& close = B::Button(content, "Close", {860, 470}, {100, 80}, "X");
  // Captures nothing and looks the manager up at press time; without a manager the press does
  // nothing.
  close.onClick += [] {
    if (MenuManager* menus = MenuManager::Instance()) menus->PreviousScreen();
  };
  // Comes last: the fields are filled and the picker is already off, so it stays hidden when the
  // canvas appears.
  canvas.object().SetActive(true);
  return built;
}

// Returns the first view under the scene's root objects, searching inactive children too. Callers
// must test for null, which also means that the scene is absent or not loaded yet.
PlayerInfoView* PlayerInfoWindow::Find(engine::Engine& engine) {
  engine::Scene* scene = engine.scenes().GetByName(ScreenKeys::PlayerInfoWindow);
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* rootObject : scene->RootObjects()) {
    if (auto* view = rootObject->GetComponentInChildren<PlayerInfoView>(true)) return view;
  }
  return nullptr;
}

}  // namespace varnhold
