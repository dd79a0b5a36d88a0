/*
 * Shows one player's profile, the local player's own or someone else's, with the actions that fit
 * the relation between the two. Show stores the viewed player, subscribes to changes and runs
 * UpdateView, which gathers facts from both players' controllers, has PlayerInfoButtons::Decide
 * turn them into flags and applies those to the scene. Later events run the same UpdateView again.
 * The press handlers act on the stored player through the local player's controllers or the chat
 * manager. Hide and OnDisable end the subscriptions. The avatar picker takes the place of the
 * settings grid while it is open on the own profile.
 */
#include "social/profile/player_info_view.h"

#include <exception>

#include "core/definitions/character_data_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_info_screen_data.h"
#include "entities/players/player_manager.h"
#include "hud/appearance/iwardrobe_preview.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "hud/local/local_player_views.h"
#include "hud/pvp/pvp_info_view.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/util/logger.h"
#include "social/chat/chat_manager.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"
#include "social/profile/profile_panels.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

void ShowProfileObject(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

// Subscribe and DropSubscriptions both walk this list, so a type added here is also unsubscribed.
// Each one leads to a full UpdateView.
constexpr EventType kProfileEvents[] = {EventType::PlayerFriendUpdate, EventType::GuildMemberUpdate,
                                        EventType::NameUpdated,        EventType::PartyLeft,
                                        EventType::PartyGlobalLeft,    EventType::PartyJoined,
                                        EventType::PartyMemberUpdated};

}  // namespace

// Works from its inputs alone and touches no scene object. Flags that a branch does not assign
// keep their defaults, so the own profile gets no decision on friend, moderation or guild buttons
// here.
PlayerInfoButtons PlayerInfoButtons::Decide(const Inputs& in) {
  PlayerInfoButtons b;
  b.SubMenuRemote = !in.Own;
  b.ShowPvpInfo = in.Own;
  if (in.Own) {
    b.NewRequests = in.AnyRequestFrom;
  } else {
    b.AddFriend = !in.FriendState.has_value();
    // With no friend entry the state is empty, which differs from Blocked and from Accepted: a
    // stranger gets AddFriend and Block, but not Message.
    b.Block = in.FriendState != PlayerFriendState::Blocked;
    b.Message = in.FriendState == PlayerFriendState::Accepted;
    b.Mute = in.LocalUserLevel == UserLevel::Gm || in.LocalUserLevel == UserLevel::Admin;
    b.Ban = b.BlockConnection = in.LocalUserLevel == UserLevel::Admin;
    // Without a guild of their own, the local player can at most look at the viewed player's
    // guild.
    if (!in.LocalGuildRank) {
      b.GuildView = b.RemoteButtons = in.ViewedHasGuild;
    } else {
      // Strictly above R3, so a local player of exactly R3 gets no invite, accept, decline or
      // cancel button.
      const bool canManage = *in.LocalGuildRank > GuildMemberRank::R3;
      const bool free = !in.ViewedHasGuild;
      const bool invite = canManage && !in.ViewedRankInLocalGuild && in.SameFaction;
      const bool request = canManage && in.ViewedRankInLocalGuild == GuildMemberRank::Requested;
      const bool invited = canManage && in.ViewedRankInLocalGuild == GuildMemberRank::Invited;
      b.GuildInvite = invite && free;
      b.GuildAccept = b.GuildDecline = request && free;
      b.GuildCancelInvite = invited && free;
      b.GuildView = in.ViewedHasGuild;
      // The free test can be left out here: when it fails, ViewedHasGuild is already true. For a
      // manager viewing a guildless player with a pending request, request is true, so the group
      // shows with Accept and Decline, while Invite, CancelInvite and View stay off.
      b.RemoteButtons = invite || request || invited || in.ViewedHasGuild;
    }
  }
  // A player who is only invited to some party also counts as being in one, so no second
  // invitation is offered.
  b.PartyInvite = !in.Own && !in.ViewedInParty && in.CanInviteToParty;
  b.PartyLeave = in.Own && in.LocalFullPartyMember;
  // Two sources must agree: the viewed player's own controller reports full membership, and the
  // local party's list holds that player. The first alone would also be true for a member of a
  // different party.
  b.PartyKick = b.PartyMakeLeader =
      !in.Own && in.ViewedFullPartyMember && in.LocalPartyLeader && in.ViewedListedInLocalParty;
  b.PartyButtons = b.PartyInvite || b.PartyLeave || b.PartyKick;
  return b;
}

// Hooks the picker's close signal once for the life of the view rather than on each Show, which
// would add the handler again every time.
void PlayerInfoView::Start() {
  if (_avatarSelectionView) {
    _avatarSelectionView->OnClose += engine::Delegate<void()>(this, &PlayerInfoView::OnAvatarSelectionClosed);
    _avatarSelectionView->object().SetActive(false);
  }
  _showSelectionEnabled = true;
}

// Refuses data of the wrong type, a missing player or a destroyed one by closing the screens, and
// returns before the base Show. The viewed player must be stored before UpdateView runs, because
// UpdateView returns at once without it.
void PlayerInfoView::Show(std::shared_ptr<IScreenData> screenData) {
  auto* data = dynamic_cast<PlayerInfoScreenData*>(screenData.get());
  const auto closeAll = [] {
    if (MenuManager* menus = MenuManager::Instance()) menus->CloseScreens();
  };
  if (!data || !data->PlayerEntity || data->PlayerEntity->IsDestroyed()) {
    closeAll();
    return;
  }
  _playerEntity = data->PlayerEntity;
  if (const auto character = _playerEntity->CharacterData()) {
    FillAvatarPicker(*_playerEntity);
    ShowAvatar(*character);
  }
  // Clears a block that the previous showing may have left when the picker closed shortly before
  // the screen did.
  _showSelectionEnabled = true;
  // A profile without the equipment to show would be a broken one.
  if (_panels && !_panels->Initialise(*_playerEntity)) {
    closeAll();
    return;
  }
  Subscribe();
  UpdateView();
  if (_avatarSelectionView) _avatarSelectionView->object().SetActive(false);
  ScreenView::Show(screenData);
}

void PlayerInfoView::Hide() {
  ScreenView::Hide();
  for (engine::SceneObject* popup : _popupsList) ShowProfileObject(popup, false);
  DropSubscriptions();
}

// Covers a view that is disabled without Hide being called. When both run, the second call finds
// nothing left to remove.
void PlayerInfoView::OnDisable() { DropSubscriptions(); }

void PlayerInfoView::Subscribe() {
  // Makes repeated Show calls harmless: without it a second one would register the same handlers
  // twice.
  DropSubscriptions();
  // The events come from the local player's observer, whoever is being viewed, while the removal
  // of remote players is announced by the player manager.
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (const auto events = local ? local->EventInstanceObserver() : nullptr) {
    for (EventType type : kProfileEvents)
      events->Subscribe(type, EventAction<IEventData>(this, &PlayerInfoView::OnPlayerEvent));
    _events = events;
  }
  if (PlayerManager* players = PlayerManager::Instance()) {
    players->OnRemotePlayerDestroyed += engine::Delegate<void(const RemotePlayerDestroyedEventData&)>(
        this, &PlayerInfoView::OnRemoteDestroyed);
    _listeningPlayers = true;
  }
}

void PlayerInfoView::DropSubscriptions() {
  // The observer is not kept alive from here. If it is already gone, lock gives null and there is
  // nothing to unsubscribe from.
  if (auto events = _events.lock()) {
    for (EventType type : kProfileEvents)
      events->Unsubscribe(type, EventAction<IEventData>(this, &PlayerInfoView::OnPlayerEvent));
  }
  _events.reset();
  // The flag records that the delegate was really added, so it is not removed without having been
  // registered. The manager is looked up again because it may no longer exist at this point.
  if (_listeningPlayers) {
    if (PlayerManager* players = PlayerManager::Instance()) {
      players->OnRemotePlayerDestroyed -= engine::Delegate<void(const RemotePlayerDestroyedEventData&)>(
          this, &PlayerInfoView::OnRemoteDestroyed);
    }
  }
  _listeningPlayers = false;
}

void PlayerInfoView::OnPlayerEvent(const std::shared_ptr<IEventData>&) { UpdateView(); }

void PlayerInfoView::OnRemoteDestroyed(const RemotePlayerDestroyedEventData& data) {
  // The player walked out of view: the server's copy takes the spawned one's place.
  if (!_playerEntity || data.PlayerGuid != _playerEntity->PlayerGuid) return;
  if (PlayerManager* players = PlayerManager::Instance()) players->GetPlayerInformation(data.PlayerGuid);
}

// Gives an empty string when there is no viewed player, no character record or no name in it.
std::string PlayerInfoView::ViewedName() const {
  const auto data = _playerEntity ? _playerEntity->CharacterData() : nullptr;
  return data && data->Name ? *data->Name : std::string();
}

// Recomputes everything from the current state instead of applying single changes, so it can be
// called at any time and in any order of events. An exception is logged and goes no further;
// objects not yet reached then keep their earlier visibility.
void PlayerInfoView::UpdateView() {
  try {
    PlayerEntity* local = PlayerManager::LocalPlayer();
    if (!_playerEntity || !local) return;
    PlayerInfoButtons::Inputs in;
    in.Own = _playerEntity->PlayerGuid == local->PlayerGuid;
    if (auto* friends = local->GetController<PlayerFriendController>()) {
      // Runs through the whole list without stopping at a match, because it looks for two things:
      // a request from anyone, which lights the marker on the own profile, and the state of the
      // viewed player.
      for (const auto& entry : friends->PlayerFriends()) {
        if (!entry) continue;
        if (entry->FriendState == PlayerFriendState::RequestFrom) in.AnyRequestFrom = true;
        if (entry->FriendPlayerGuid == _playerEntity->PlayerGuid) in.FriendState = entry->FriendState;
      }
    }
    if (const auto data = local->CharacterData()) in.LocalUserLevel = data->UserLevel;
    const auto* localGuild = local->GetController<PlayerGuildController>();
    if (localGuild && localGuild->Guild()) {
      const auto own = localGuild->GetLocalGuildMember();
      // A guild whose list lacks the local player still sets a rank, so Decide takes the branch
      // for guild members and not the one for players without a guild.
      in.LocalGuildRank = own ? own->Rank : GuildMemberRank::Invited;
      in.ViewedRankInLocalGuild = localGuild->GetMemberRank(_playerEntity->PlayerGuid);
    }
    const auto* viewedGuild = _playerEntity->GetController<PlayerGuildController>();
    in.ViewedHasGuild = viewedGuild && viewedGuild->Guild();
    const auto localData = local->CharacterData();
    const auto viewedData = _playerEntity->CharacterData();
    // If either record is missing this is false, which rules out a guild invitation.
    in.SameFaction = localData && viewedData && localData->FactionId == viewedData->FactionId;
    const auto* viewedParty = _playerEntity->GetController<PlayerPartyController>();
    in.ViewedInParty = viewedParty && viewedParty->IsInParty();
    // Asked of the viewed player's controller, so the answer is about the viewed player, despite
    // the method's name.
    in.ViewedFullPartyMember = viewedParty && viewedParty->IsLocalPartyMember();
    if (auto* party = local->GetController<PlayerPartyController>()) {
      in.CanInviteToParty =
          party->CanInvitePlayer(_playerEntity->PlayerGuid, viewedData ? viewedData->FactionId : 0);
      in.LocalFullPartyMember = party->IsLocalPartyMember();
      in.LocalPartyLeader = party->IsLocalPartyLeader();
      std::shared_ptr<PartyMember> listed;
      // Invited players are listed among the members, so being found is not enough. Someone still
      // holding an invitation is not offered for kicking or leadership.
      in.ViewedListedInLocalParty = party->Party() &&
                                    party->Party()->TryGetPartyMember(_playerEntity->PlayerGuid, listed) &&
                                    listed && listed->Rank != PartyMemberRank::Invited;
    }
    const PlayerInfoButtons b = PlayerInfoButtons::Decide(in);
    if (_panels) _panels->SetCharacter(*_playerEntity);
    if (_name) _name->SetText(ViewedName());
    ShowProfileObject(_subMenuRemote, b.SubMenuRemote);
    ShowProfileObject(_showPvpInfoButton, b.ShowPvpInfo);
    ShowProfileObject(_newRequests, b.NewRequests);
    ShowProfileObject(_addFriendButton, b.AddFriend);
    // Decide does not assign Block for the own profile, so that case is masked here.
    ShowProfileObject(_blockButton, !in.Own && b.Block);
    ShowProfileObject(_messageButton, b.Message);
    ShowProfileObject(_muteButton, b.Mute);
    ShowProfileObject(_banButton, b.Ban);
    ShowProfileObject(_blockConnectionButton, b.BlockConnection);
    ShowProfileObject(_guildInvite, b.GuildInvite);
    ShowProfileObject(_guildAccept, b.GuildAccept);
    ShowProfileObject(_guildDecline, b.GuildDecline);
    ShowProfileObject(_guildCancelInvite, b.GuildCancelInvite);
    ShowProfileObject(_guildView, b.GuildView);
    ShowProfileObject(_remoteButtons, b.RemoteButtons);
    ShowProfileObject(_partyInvite, b.PartyInvite);
    ShowProfileObject(_partyLeave, b.PartyLeave);
    ShowProfileObject(_partyKick, b.PartyKick);
    ShowProfileObject(_partyMakeLeader, b.PartyMakeLeader);
    ShowProfileObject(_partyButtons, b.PartyButtons);
    ShowLeftPanel();
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
  }
}

namespace {

// Folds a missing local player and a missing controller into one null, so the press handlers below
// need a single test for both.
template <class C>
C* LocalProfileController() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<C>() : nullptr;
}

}  // namespace

void PlayerInfoView::AddFriend() {
  if (auto* friends = LocalProfileController<PlayerFriendController>(); friends && _playerEntity)
    friends->RequestFriend(_playerEntity->PlayerGuid);
}

void PlayerInfoView::Block() {
  if (auto* friends = LocalProfileController<PlayerFriendController>(); friends && _playerEntity)
    friends->BlockPlayer(_playerEntity->PlayerGuid);
}

// Looks the friend up again at the press instead of relying on the button, since the chat needs
// the friend entry itself and the state must still be Accepted. Without such an entry nothing
// opens.
void PlayerInfoView::Message() {
  auto* friends = LocalProfileController<PlayerFriendController>();
  ChatManager* chat = ChatManager::Instance();
  if (!friends || !_playerEntity || !chat) return;
  for (const auto& entry : friends->PlayerFriends()) {
    if (entry && entry->FriendPlayerGuid == _playerEntity->PlayerGuid &&
        entry->FriendState == PlayerFriendState::Accepted) {
      chat->OpenPrivateChat(entry);
      return;
    }
  }
}

// This and the two moderation actions below identify the player by name, unlike the friend and
// party requests, which use the Guid.
void PlayerInfoView::Mute() {
  if (ChatManager* chat = ChatManager::Instance(); chat && _playerEntity) chat->Mute(ViewedName());
}
void PlayerInfoView::Ban() {
  if (ChatManager* chat = ChatManager::Instance(); chat && _playerEntity) chat->Ban(ViewedName());
}
void PlayerInfoView::BlockConnection() {
  if (ChatManager* chat = ChatManager::Instance(); chat && _playerEntity) chat->BlockConnection(ViewedName());
}

void PlayerInfoView::OnInviteToPartyButtonPressed() {
  if (auto* party = LocalProfileController<PlayerPartyController>(); party && _playerEntity)
    party->InvitePlayer(_playerEntity->PlayerGuid);
}
void PlayerInfoView::OnLeavePartyButtonPressed() {
  if (auto* party = LocalProfileController<PlayerPartyController>(); party && _playerEntity) party->Leave();
}
void PlayerInfoView::OnKickFromPartyButtonPressed() {
  if (auto* party = LocalProfileController<PlayerPartyController>(); party && _playerEntity)
    party->KickPlayer(_playerEntity->PlayerGuid);
}
void PlayerInfoView::OnMakePartyLeaderButtonPressed() {
  if (auto* party = LocalProfileController<PlayerPartyController>(); party && _playerEntity)
    party->MakePlayerLeader(_playerEntity->PlayerGuid);
}

void PlayerInfoView::InviteToGuild() {
  if (auto* guild = LocalProfileController<PlayerGuildController>(); guild && _playerEntity)
    guild->InviteMember(_playerEntity->PlayerGuid, ViewedName());
}
void PlayerInfoView::CancelInviteToGuild() {
  if (auto* guild = LocalProfileController<PlayerGuildController>(); guild && _playerEntity)
    guild->Cancelinvite(_playerEntity->PlayerGuid, ViewedName());
}
void PlayerInfoView::AcceptToGuild() {
  if (auto* guild = LocalProfileController<PlayerGuildController>(); guild && _playerEntity)
    guild->AcceptRequest(_playerEntity->PlayerGuid, ViewedName());
}
void PlayerInfoView::DeclineRequestToGuild() {
  if (auto* guild = LocalProfileController<PlayerGuildController>(); guild && _playerEntity)
    guild->DeclineRequest(_playerEntity->PlayerGuid, ViewedName());
}

void PlayerInfoView::ViewGuild() {
  const auto* viewed = _playerEntity ? _playerEntity->GetController<PlayerGuildController>() : nullptr;
  const auto guild = viewed ? viewed->Guild() : nullptr;
  // The request is built from the guild's own data, so a guild object without it cannot be asked
  // about.
  if (!guild || !guild->GuildData) return;
  auto packet = std::make_shared<ClientGuildInfoPacket>();
  packet->GuildGuid = guild->GuildData->GuildGuid;
  packet->FactionId = guild->GuildData->FactionId;
  SendToServer(packet);
}

// ---- left panel and avatar picker ---------------------------------------------------------------------

void PlayerInfoView::ShowLeftPanel() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local) return;
  // With no viewed player this is false, so the panel falls into the layout for someone else's
  // profile, but the wardrobe is not told whom to dress.
  const bool own = _playerEntity && _playerEntity->PlayerGuid == local->PlayerGuid;
  if (_panels) _panels->ShowEquipment(!own);
  // The field is held as an interface, and only a component has a scene object to switch. The cast
  // also gives null when the field is unset.
  if (auto* wardrobe = dynamic_cast<engine::Component*>(_wardrobeActionPanelView)) {
    // Told whom to dress before it is enabled, since it dresses the copy as it is enabled; one already on
    // show is enabled again for the new player.
    if (!own && _playerEntity) {
      _wardrobeActionPanelView->SetSkin(*_playerEntity, true, true);
      wardrobe->object().SetActive(false);
    }
    wardrobe->object().SetActive(!own);
  }
  // Stays false on other players' profiles. On the own one it needs a finished tutorial as well as
  // a prompt that may be displayed now.
  bool review = false;
  if (own) {
    const auto* quests = HudServices::ControllerOf<IPlayerQuestController>(local);
    const PopupManager* popups = PopupManager::Instance();
    const IReviewPrompt* prompt = popups ? popups->ReviewPopup() : nullptr;
    review = quests && quests->IsTutorialComplete() && prompt && prompt->CanBeDisplayed();
  }
  ShowProfileObject(_leaveReviewButton, review);
  ShowProfileObject(_settingsGridLayout, own);
}

namespace {

// A sprite's position in the result is its avatar id, which OnItemSelected later sends. Entries
// must therefore not be skipped or reordered: leaving out number 2 would make a click on number 3
// send 2. Empty when there is no creation data or no avatar list.
std::vector<std::shared_ptr<engine::Sprite>> ClassAvatars(std::uint8_t classType) {
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  CharacterCreationData* creation = CharacterCreationData::Instance();
  const auto& avatars = creation ? creation->GetClassCharacterData(classType).AvatarDefinitions : nullptr;
  if (!avatars) return sprites;
  for (std::size_t i = 0; i < avatars->Data.size(); ++i) sprites.push_back(avatars->Get(static_cast<int>(i)));
  return sprites;
}

}  // namespace

void PlayerInfoView::FillAvatarPicker(PlayerEntity& entity) {
  const auto character = entity.CharacterData();
  if (!_avatarSelectionView || !character) return;
  // The callback stays with the picker, so it goes through a reference that it tests before each
  // use.
  engine::Ref<PlayerInfoView> self(this);
  _avatarSelectionView->SetupItems(
      ClassAvatars(character->ClassType),
      [self](int index) {
        if (self) self->OnItemSelected(index);
      },
      character->AvatarId);
}

void PlayerInfoView::ShowAvatar(const CharacterData& data) {
  if (_avatar) _avatar->sprite = AvatarSpriteOf(data);
}

// Works only on the local player's own profile. While the block after a close is running, a press
// leaves the picker shut and restores the left panel instead of opening it.
void PlayerInfoView::ShowAvatarSelection() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local || !_playerEntity || _playerEntity->PlayerGuid != local->PlayerGuid || !_avatarSelectionView) return;
  if (!_showSelectionEnabled) {
    _avatarSelectionView->object().SetActive(false);
    ShowLeftPanel();
    return;
  }
  // Filled anew on each opening, so the marked avatar is the one currently in the local player's
  // record.
  FillAvatarPicker(*local);
  _avatarSelectionView->object().SetActive(true);
  if (_panels) _panels->ShowEquipment(false);
  ShowProfileObject(_settingsGridLayout, false);
}

// Brings the left panel back and blocks reopening for kSelectionBlockSeconds, so a press right
// after closing does not open the picker again.
void PlayerInfoView::OnAvatarSelectionClosed() {
  ShowLeftPanel();
  _showSelectionEnabled = false;
  // An earlier countdown must be stopped first, or it would lift the new block too soon.
  if (_selectionBlock.IsRunning()) StopRoutine(_selectionBlock);
  if (object().activeInHierarchy()) {
    _selectionBlock = StartRoutine(AllowSelectionLater());
  } else {
    // No countdown is started on an inactive object, so the block is lifted at once; otherwise the
    // flag would stay false until the next Show.
    _showSelectionEnabled = true;
  }
}

engine::Routine PlayerInfoView::AllowSelectionLater() {
  co_yield engine::WaitSeconds{kSelectionBlockSeconds};
  _showSelectionEnabled = true;
}

// Closes the picker and restores the panel before checking the index, so even a rejected choice
// leaves the screen in order.
void PlayerInfoView::OnItemSelected(int index) {
  if (_avatarSelectionView) _avatarSelectionView->object().SetActive(false);
  ShowLeftPanel();
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // The packet carries the avatar id in one byte. Without the upper limit, index 256 would be
  // narrowed to 0 and select the first avatar.
  if (!local || index < 0 || index > 255) return;
  auto packet = std::make_shared<ClientSetAvatarPacket>();
  packet->AvatarId = static_cast<std::uint8_t>(index);
  SendToServer(packet);
  // The chosen portrait shows at once; the server's echo brings the player's record up to date.
  if (const auto character = local->CharacterData()) {
    // Works on a copy, so the player's record keeps the old avatar id until the server's answer
    // arrives.
    CharacterData chosen = *character;
    chosen.AvatarId = packet->AvatarId;
    ShowAvatar(chosen);
  }
}

void PlayerInfoView::ShowPvpInfo() {
  PopupManager* popups = PopupManager::Instance();
  PvpInfoView* info = popups ? popups->GetPopup<PvpInfoView>() : nullptr;
  if (!info) return;
  // The popup is initialised before it is shown; the player guide below follows the same order.
  info->Initialize(nullptr);
  info->Show();
}

void PlayerInfoView::OpenPlayerGuide() {
  PopupManager* popups = PopupManager::Instance();
  NewPlayerHelpPopup* guide = popups ? popups->GetPopup<NewPlayerHelpPopup>() : nullptr;
  if (!guide) return;
  guide->Initialize(nullptr);
  guide->Show();
}

void PlayerInfoView::LeaveReview() {
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowSimpleReviewPopup(false, false, nullptr);
}

}  // namespace varnhold
