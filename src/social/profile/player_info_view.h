#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/services/inetwork_entity.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/characters/character_data.h"
#include "shared/guilds/guild_types.h"
#include "shared/social/player_friend.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class IWardrobePreview;
class PlayerEntity;
class ProfilePanels;
class RemotePlayerDestroyedEventData;
class SelectionView;

// Which of the profile's buttons show, from what the local player and the viewed player are to each other.
struct PlayerInfoButtons {
  struct Inputs {
    bool Own = false;
    // The local friend list's entry of the viewed player, if any.
    std::optional<PlayerFriendState> FriendState;
    bool AnyRequestFrom = false;
    varnhold::UserLevel LocalUserLevel = varnhold::UserLevel::Standard;
    // The local player's rank in its own guild; none outside a guild.
    std::optional<GuildMemberRank> LocalGuildRank;
    // The viewed player's rank in the local guild's lists; none when not listed.
    std::optional<GuildMemberRank> ViewedRankInLocalGuild;
    bool ViewedHasGuild = false;
    bool SameFaction = false;
    bool ViewedInParty = false;
    bool ViewedFullPartyMember = false;
    bool CanInviteToParty = false;
    bool LocalFullPartyMember = false;
    bool LocalPartyLeader = false;
    // The local party lists the viewed player with a rank other than Invited.
    bool ViewedListedInLocalParty = false;
  };

  bool SubMenuRemote = false, ShowPvpInfo = false, NewRequests = false;
  bool AddFriend = false, Block = false, Message = false;
  bool Mute = false, Ban = false, BlockConnection = false;
  bool GuildInvite = false, GuildAccept = false, GuildDecline = false, GuildCancelInvite = false;
  bool GuildView = false, RemoteButtons = false;
  bool PartyInvite = false, PartyLeave = false, PartyKick = false, PartyMakeLeader = false,
       PartyButtons = false;

  static PlayerInfoButtons Decide(const Inputs& in);
};

// The "PlayerInfoWindow" screen: one player's profile and the social actions on that player.
class PlayerInfoView : public ScreenView {
 public:
  engine::Image* _avatar = nullptr;
  engine::Label* _name = nullptr;
  engine::SceneObject* _settingsGridLayout = nullptr;
  engine::SceneObject* _subMenuRemote = nullptr;
  engine::SceneObject* _muteButton = nullptr;
  engine::SceneObject* _banButton = nullptr;
  engine::SceneObject* _blockConnectionButton = nullptr;
  engine::SceneObject* _addFriendButton = nullptr;
  engine::SceneObject* _blockButton = nullptr;
  engine::SceneObject* _messageButton = nullptr;
  engine::SceneObject* _newRequests = nullptr;
  engine::SceneObject* _remoteButtons = nullptr;
  engine::SceneObject* _guildInvite = nullptr;
  engine::SceneObject* _guildCancelInvite = nullptr;
  engine::SceneObject* _guildAccept = nullptr;
  engine::SceneObject* _guildDecline = nullptr;
  engine::SceneObject* _guildView = nullptr;
  engine::SceneObject* _partyButtons = nullptr;
  engine::SceneObject* _partyInvite = nullptr;
  engine::SceneObject* _partyLeave = nullptr;
  engine::SceneObject* _partyKick = nullptr;
  engine::SceneObject* _partyMakeLeader = nullptr;
  engine::SceneObject* _showPvpInfoButton = nullptr;
  engine::SceneObject* _leaveReviewButton = nullptr;
  SelectionView* _avatarSelectionView = nullptr;
  engine::Ref<ProfilePanels> _panels;
  // The viewed player's skin preview, when the composition places one (a component implementing it).
  IWardrobePreview* _wardrobeActionPanelView = nullptr;
  // Windows opened from the screen, closed when it hides.
  std::vector<engine::SceneObject*> _popupsList;

  // How long a closed avatar picker stays closed, so that the tap that closed it cannot reopen it.
  static constexpr float kSelectionBlockSeconds = 0.1f;

  void Start() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void UpdateView();
  const std::shared_ptr<PlayerEntity>& Viewed() const { return _playerEntity; }

  void AddFriend();
  void Block();
  void Message();
  void Mute();
  void Ban();
  void BlockConnection();
  void OnInviteToPartyButtonPressed();
  void OnLeavePartyButtonPressed();
  void OnKickFromPartyButtonPressed();
  void OnMakePartyLeaderButtonPressed();
  void InviteToGuild();
  void CancelInviteToGuild();
  void AcceptToGuild();
  void DeclineRequestToGuild();
  void ViewGuild();
  void ShowAvatarSelection();
  void OnItemSelected(int index);
  void LeaveReview();
  void ShowPvpInfo();
  void OpenPlayerGuide();
  bool SelectionEnabled() const { return _showSelectionEnabled; }

  void OnDisable() override;

 private:
  void Subscribe();
  void DropSubscriptions();
  void OnPlayerEvent(const std::shared_ptr<IEventData>& data);
  void OnRemoteDestroyed(const RemotePlayerDestroyedEventData& data);
  std::string ViewedName() const;
  void ShowLeftPanel();
  void FillAvatarPicker(PlayerEntity& entity);
  void ShowAvatar(const CharacterData& data);
  void OnAvatarSelectionClosed();
  engine::Routine AllowSelectionLater();

  std::shared_ptr<PlayerEntity> _playerEntity;
  std::weak_ptr<EntityEventObserver> _events;
  bool _listeningPlayers = false;
  bool _showSelectionEnabled = true;
  engine::RoutineHandle _selectionBlock;
};

}  // namespace varnhold
