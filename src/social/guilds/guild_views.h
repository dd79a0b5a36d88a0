/*
 * Declares the components of the guild screen and the rows and dialogs they use. GuildView holds
 * the guild being shown and hands over to the tab pages: the info, members and skills pages take a
 * guild through UpdateView, while the management page takes no argument and keeps a guild of its
 * own. The two dialogs own the member lists, and their recycled rows ask for a member by index.
 * Widget references are public because the code that builds the scene fills them in, which has to
 * happen before the components run. Event subscriptions are remembered through weak pointers, so
 * no view keeps the observed entity alive.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "social/guilds/guild_screen_rules.h"
#include "social/guilds/player_guild_controller.h"
#include "ui/category_tree.h"
#include "ui/framework/context_window.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

// Declared ahead because rows and pages below hold pointers or references to these types before,
// or without, their full definition. Code that calls into them needs the complete type.
class GuildMembersDialogView;
class PlayerFriendOnlineStatus;
class GuildMembersDonationLeaderboardDialogView;

// The local player's guild controller, or null.
PlayerGuildController* LocalGuildController();

// The guild's information tab, with the join buttons for a player without a guild.
class GuildInfoView : public engine::Component {
 public:
  engine::Ref<engine::Label> GuildName, GuildLevel, GuildLeader, GuildMemberCount, AcceptingRequests,
      GuildDescription, EldrithPoints;
  // Held as scene objects and not as buttons, since the view has to show or hide them; the click
  // handlers are attached when the page is built.
  engine::Ref<engine::SceneObject> EmptyDescription, ApplyButton, CancelApplyButton, AcceptButton,
      DeclineButton, ButtonsGroup;

  void UpdateView(std::shared_ptr<const Guild> guild);
  void Apply();
  void Cancel();
  void Accept();
  void Decline();

 private:
  // Pointer to const: the page can read the guild but can't change it. Sharing ownership keeps the
  // guild valid for the button actions, which take no guild argument.
  std::shared_ptr<const Guild> _guild;
};

// One member of a members-tab section: avatar, name, combat level, the online mark and, for an offline
// member, the time since the last login.
class GuildMemberView : public engine::Component {
 public:
  engine::Ref<engine::Label> Name, CombatLevel, LastLogin;
  engine::Ref<PlayerFriendOnlineStatus> OnlineStatus;
  engine::Ref<engine::Image> Avatar;

  void SetMember(std::shared_ptr<GuildMember> member);
  void OpenProfile();
  const std::shared_ptr<GuildMember>& Member() const { return _guildMember; }

 private:
  std::shared_ptr<GuildMember> _guildMember;
};

// The members of one rank; its header hides while the rank has nobody.
class GuildMembersRankView : public engine::Component {
 public:
  // R1 is just the starting value. The builder sets the real rank for each section, and it must do
  // so before GuildMembersView keys its map by rank.
  GuildMemberRank RankForSection = GuildMemberRank::R1;
  engine::Ref<engine::Label> HeaderText;
  // Filled once by the builder with a fixed number of rows, separate from _guildMembers, whose
  // length follows the guild. Code that walks both must stop at the shorter one.
  std::vector<engine::Ref<GuildMemberView>> _memberViews;

  void SetMembers(std::vector<std::shared_ptr<GuildMember>> members);
  void ToggleShow();
  bool IsShowing() const { return _isShowing; }

 private:
  bool _isShowing = false;
  std::vector<std::shared_ptr<GuildMember>> _guildMembers;
};

// Gathers the rank sections in a map keyed by rank and passes members on to them.
class GuildMembersView : public engine::Component {
 public:
  void Awake() override;
  void UpdateView(std::shared_ptr<const Guild> guild);
  const std::map<GuildMemberRank, GuildMembersRankView*>& Sections() const {
    return _guildMemberRankViewsDict;
  }

 private:
  // Raw pointers that own nothing: the sections belong to the scene. A map has one entry per rank,
  // so two sections with the same RankForSection can't both be in it.
  std::map<GuildMemberRank, GuildMembersRankView*> _guildMemberRankViewsDict;
};

// One row of the member management dialog, with the actions the local rank allows.
class GuildMemberManageView : public engine::Component, public IRecyclingListRow {
 public:
  // Accepted, Requested and Invited are the three button groups of a row, one for each state a
  // member can be in. They sit on the same spot, so two of them active together would overlap.
  engine::Ref<engine::SceneObject> Accepted, Requested, Invited, IncreaseRankButton, DecreaseRankButton;
  // Wider than its name: the builder also puts the accept, decline and cancel buttons in here, so
  // switching this list affects all of those actions.
  std::vector<engine::Ref<engine::SceneObject>> KickButtons;
  engine::Ref<engine::Label> Name, Rank, OnlineStatus;
  // The type is written with its namespace because the field has the same name and hides it inside
  // the class.
  std::shared_ptr<varnhold::GuildMember> GuildMember;

  // The list reuses row objects while scrolling, so one row stands for different members over
  // time. The actions below must work on the member held now, not on one remembered from an
  // earlier index.
  void ScrollCellIndex(int index) override;
  void View();
  void Accept();
  void Decline();
  void Cancel();
  void Kick();
  void IncreaseRank();
  void DecreaseRank();

 private:
  GuildMembersDialogView* Dialog();
  // Non-owning, and null until it is looked up, so go through Dialog() instead of reading it
  // directly.
  GuildMembersDialogView* _guildMembersDialogView = nullptr;
};

// Lists the guild's members or its join requests, depending on the filter, and serves them to the
// recycled rows by index.
class GuildMembersDialogView : public ContextWindow {
 public:
  engine::Ref<engine::SceneObject> EmptyListItem, NewRequestIcon;
  engine::Ref<engine::RecyclingScrollList> ScrollRect;

  void OnEnable() override;
  void OnDisable() override;
  void UpdateMembers();
  void SetTab(GuildMemberListFilter filter);
  // An empty std::function throws when called, so the stored callback needs a test before use.
  void ShowPopup(std::function<void()> onClose);
  void Hide();
  void Close() override;
  std::shared_ptr<varnhold::GuildMember> GetGuildMember(int index) const;
  std::shared_ptr<varnhold::GuildMember> GetLocalGuildMember() const;
  std::shared_ptr<varnhold::GuildMember> GetGuildLeaderMember() const;
  GuildMemberListFilter Filter() const { return _guildMemberListFilter; }

 private:
  void OnMembersChanged(const std::shared_ptr<IEventData>& data);
  std::function<void()> _onClosed;
  GuildMemberListFilter _guildMemberListFilter = GuildMemberListFilter::Members;
  // Remembers which observer OnMembersChanged was attached to. It has to be locked before use and
  // gives null once the observer is gone, in which case nothing is left to detach from.
  std::weak_ptr<EntityEventObserver> _subscribed;
};

// The management tab: the leader edits the guild, officers manage members, everyone else may leave.
class GuildManageView : public engine::Component {
 public:
  engine::Ref<engine::Toggle> AllowRequests;
  engine::Ref<engine::Label> GuildName, GuildPrefix, GuildMemberCount, GuildDescription;
  engine::Ref<engine::SceneObject> FillScreen, NewRequestsIcon, LeaveButton;
  engine::Ref<GuildMembersDialogView> MembersDialog;
  // Two separate lists, so that the rights to manage members and to edit the guild can be shown
  // independently of each other.
  std::vector<engine::Ref<engine::SceneObject>> ManageMembersButtons, ManageGuildButtons;

  void UpdateView();
  void ShowManageMembers();
  void HideManageMembers();
  void ShowEditGuildName();
  void ShowEditPrefix();
  void ShowEditDescription();
  void Disband();
  void Leave();
  void ToggleAllowRequests(bool allowRequests);

  // Static, so a text can be checked without a view instance.
  static bool IsValidName(const std::string& text);
  static bool IsValidPrefix(const std::string& text);

 private:
  // Not const, unlike the guild in the other pages, because this tab edits it.
  std::shared_ptr<Guild> _localGuild;
  bool _finishedInitialize = false;
};

// One skill: level, progress, bonuses, the donate button and the star.
class GuildSkillItemView : public engine::Component {
 public:
  engine::Ref<engine::Image> SkillProgressBar;
  engine::Ref<engine::Label> Level, SkillName, CurrentBenefit, NextBenefit, Xp;
  engine::Ref<engine::SceneObject> DonateButton, Max, Star, StarGroup;

  void Set(GuildSkillType type, std::int64_t currentXp, bool isStarActive, bool canDonate);
  void Donate();
  void SetStar();
  GuildSkillType SkillType() const { return _guildSkillType; }

 private:
  // A placeholder until Set runs; before that, SkillType() reports this value whatever skill the
  // row is meant for.
  GuildSkillType _guildSkillType = GuildSkillType::AttackPercentBoost;
  std::int64_t _currentXp = 0;
};

// One member of the donation leaderboard.
class GuildMemberDonationView : public engine::Component, public IRecyclingListRow {
 public:
  engine::Ref<engine::Label> Name, Rank, EldrithPoints, OnlineStatus;
  std::shared_ptr<varnhold::GuildMember> GuildMember;

  void ScrollCellIndex(int index) override;
  void View();

 private:
  GuildMembersDonationLeaderboardDialogView* _dialog = nullptr;
};

// Shows members ordered by weekly or total donations. The rows index into a sorted copy of the
// list, not into the guild's own order.
class GuildMembersDonationLeaderboardDialogView : public ContextWindow {
 public:
  engine::Ref<engine::RecyclingScrollList> ScrollRect;
  DonationLeaderboardType Type = DonationLeaderboardType::Weekly;

  void OnEnable() override;
  void OnDisable() override;
  void UpdateMembers();
  void SetTab(DonationLeaderboardType type);
  void ShowPopup(std::function<void()> onClose);
  void Hide();
  void Close() override;
  std::shared_ptr<varnhold::GuildMember> GetGuildMember(int index) const;

 private:
  void OnMembersChanged(const std::shared_ptr<IEventData>& data);
  std::function<void()> _onClosed;
  // Row indexes refer to this vector, so when it is reordered or resized the list must refresh its
  // rows, or they keep showing the earlier members.
  std::vector<std::shared_ptr<varnhold::GuildMember>> _sortedMembers;
  std::weak_ptr<EntityEventObserver> _subscribed;
};

// The skills tab of the own guild.
class GuildSkillsView : public engine::Component {
 public:
  engine::Ref<engine::Label> EldrithPoints, TotalDonated, ThisWeek, GuildLevel;
  engine::Ref<GuildMembersDonationLeaderboardDialogView> LeaderboardDialog;
  engine::Ref<engine::SceneObject> FillScreen, EpDonationFooter;
  std::vector<engine::Ref<GuildSkillItemView>> _guildSkillItemViews;

  void UpdateView(std::shared_ptr<const Guild> guild);
  void ShowLeaderboard();
  // Donating needs a safe-zone tile while the PvP system is on.
  static bool CanDonateHere();
};

// The "GuildInfoWindow" screen: one guild in four tabs, skills and management only for the own guild.
class GuildView : public ScreenView {
 public:
  engine::Ref<GuildInfoView> InfoView;
  engine::Ref<GuildMembersView> MembersView;
  engine::Ref<GuildSkillsView> SkillsView;
  engine::Ref<GuildManageView> ManageView;
  engine::Ref<TabGroup> Tabs;
  engine::Ref<engine::SceneObject> NewRequestsIcon, SearchGuildsButton;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDisable() override;
  // Takes the position of the tab in the strip: 0 information, 1 members, 2 skills, 3 management.
  void SelectTab(int tab);
  void OpenSearchGuilds();
  bool IsOwnGuild() const;
  const std::shared_ptr<const Guild>& ShownGuild() const { return _guild; }

 private:
  void Subscribe();
  void Unsubscribe();
  void OnGuildChanged(const std::shared_ptr<IEventData>& data);
  void OnGuildLeft(const std::shared_ptr<IEventData>& data);
  void UpdateLocalGuildView();
  std::shared_ptr<const Guild> _guild;
  // Weak for the same reason as in the dialogs: the subscription must not prolong the life of the
  // entity it watches.
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
