#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/social_store.h"
#include "shared/account/player_membership_data.h"
#include "shared/account/sign_in_records.h"
#include "shared/characters/character_data.h"
#include "shared/guilds/guild.h"
#include "shared/meta/marketplace_item.h"
#include "shared/meta/player_eldrith_points_data.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server_packet.h"
#include "shared/party/party.h"
#include "shared/social/chat_types.h"
#include "shared/social/player_friend.h"
#include "shared/time/clock.h"
#include "shared/time/time_span.h"
#include "shared/util/guid.h"

namespace varnhold {

// The social records that the game servers share: membership, eldrith points, friend lists, parties,
// guilds, collection books and skins. Players reach each other through it whatever channel they are on:
// each online player is registered with a way to deliver a message to it (a game server queues it for its
// own thread). Everything but the parties is kept in the sandbox's database, a row per record, each change
// written off the caller's thread (SocialStore); parties live while the hub does. Thread-safe; delivery
// happens under the hub's lock, so a delivery must not call back.
class SandboxSocial {
 public:
  using Deliver = std::function<void(std::shared_ptr<ServerPacket>)>;

  // The records file of older builds, moved into the database once.
  static constexpr const char* kImportFile = "social.json";

  struct Options {
    // The SQLite database the records are kept in (the accounts' own file); none keeps them in memory only.
    std::filesystem::path Database;
    // The records file of an older build (kImportFile in the data folder): read once, when the database has
    // no social records yet, moved in and renamed.
    std::filesystem::path ImportFile;
    std::int32_t FriendsLimitStandard = 50;
    std::int32_t FriendsLimitMember = 100;
    // How long an invitation stands.
    TimeSpan InviteLifetime = TimeSpan::FromSeconds(60);
    // Whether players of the two realms may party together; the same realm only when unset.
    std::function<bool(std::int32_t, std::int32_t)> SameFactionGroup;
    // The hub's clock; the machine's when null. Must outlive the hub.
    const Clock* WorldClock = nullptr;
    // Marketplace search results per page.
    std::int32_t MarketplacePageSize = 20;
  };

  // Who a player is, as the others see it.
  struct PlayerCard {
    Guid PlayerGuid;
    std::string Name;
    std::int32_t FactionId = 0;
    std::int32_t Avatar = 0;
    std::uint8_t ClassType = 0;
    std::shared_ptr<ChannelIdentifier> Channel;
    // The map the player is on: Nearby lines reach the players of the same map and channel.
    std::int32_t MapId = 0;
    ::varnhold::UserLevel UserLevel = ::varnhold::UserLevel::Standard;
    // The player's entity on its game server: chat lines name their speaker's, for the speech bubbles.
    Guid EntityGuid;
  };

  // What a spawn carries of the player.
  struct SpawnRecords {
    std::shared_ptr<PlayerMembershipData> Membership;
    std::shared_ptr<PlayerEldrithPointsData> Points;
    std::vector<std::shared_ptr<PlayerFriend>> Friends;
    std::shared_ptr<varnhold::Party> Party;
    std::shared_ptr<varnhold::Guild> Guild;
    // The player's own invites and applications, while outside a guild.
    std::vector<std::shared_ptr<GuildMember>> GuildRequestsAndInvites;
    // A sold or expired listing of the player waits to be collected.
    bool HasMarketplaceUpdate = false;
    // When the player came online before this time (kept while the hub lives), none the first time.
    std::optional<DateTime> LastLogin;
  };

  // Reads the records once, from the database (after moving an older build's file in); a database or file
  // that cannot be read is reported through the log and left alone (the hub starts empty and stores
  // nothing). Failures of later writes go to the log too.
  explicit SandboxSocial(Options options, std::function<void(const std::string&)> log = {});
  // Writes every change made so far first.
  ~SandboxSocial();
  // Whether a FactionGroup entry of the realm list holds both realms.
  static bool InOneFactionGroup(const std::vector<FactionInformation>& factions, std::int32_t a,
                                std::int32_t b);
  SandboxSocial() : SandboxSocial(Options{}) {}

  // The player comes online (a spawn) for the owner (its connection): its friends learn it, its party hears
  // it is back. A later registration of the same player takes the place of an earlier one.
  SpawnRecords Online(const PlayerCard& card, Deliver deliver, const void* owner = nullptr);
  // The owner's player goes offline: nothing is delivered to it after this returns. Nothing when the
  // player is online for another owner by now (a reconnect that came before the old connection closed).
  void Offline(const Guid& playerGuid, const void* owner = nullptr);
  bool IsOnline(const Guid& playerGuid) const;
  // Waits until every change made so far is stored; false when the latest write failed (or nothing is
  // stored, the records being in memory only).
  bool Flush();
  // Test knob: called on the store's writer thread at each step of a write (SocialStore::SetWriteStepHook).
  void SetWriteStepHook(std::function<void(const char* step)> hook);

  // Knobs: the records change and the player, when online, is sent its message.
  void SetMembership(const Guid& playerGuid, const PlayerMembershipData& data);
  void SetPoints(const Guid& playerGuid, const PlayerEldrithPointsData& data);
  std::shared_ptr<PlayerMembershipData> MembershipOf(const Guid& playerGuid) const;

  // Friend requests: none when done, else the refusal for the asking player.
  std::optional<InfoTypes> RequestFriend(const Guid& from, const Guid& to);
  std::optional<InfoTypes> AcceptFriend(const Guid& from, const Guid& other);
  std::optional<InfoTypes> DeclineFriend(const Guid& from, const Guid& other);
  std::optional<InfoTypes> CancelFriendRequest(const Guid& from, const Guid& other);
  std::optional<InfoTypes> DeleteFriend(const Guid& from, const Guid& other);
  std::optional<InfoTypes> BlockPlayer(const Guid& from, const Guid& other);
  std::vector<std::shared_ptr<PlayerFriend>> FriendsOf(const Guid& playerGuid) const;

  // Party requests: none when done, else the refusal for the asking player.
  std::optional<InfoTypes> InviteToParty(const Guid& from, const Guid& target);
  std::optional<InfoTypes> AnswerPartyInvite(const Guid& target, bool accepted);
  std::optional<InfoTypes> LeaveParty(const Guid& playerGuid);
  std::optional<InfoTypes> KickFromParty(const Guid& leader, const Guid& target);
  std::optional<InfoTypes> MakePartyLeader(const Guid& leader, const Guid& target);
  // A copy of the player's party, or none.
  std::shared_ptr<varnhold::Party> PartyOf(const Guid& playerGuid) const;

  // Guild requests: none when done, else the refusal for the asking player.
  // Officers (rank R3 and above) invite, accept and remove; a member is removed only by a higher rank.
  // Every change reaches the online members and the player concerned.
  std::optional<InfoTypes> CreateGuild(const Guid& leader, const std::string& name, const std::string& prefix,
                                       bool allowRequests = true);
  // Joins on an invite, else applies (when the guild takes requests).
  std::optional<InfoTypes> ApplyOrAcceptGuildInvite(const Guid& playerGuid, const Guid& guildGuid);
  // Drops the player's own invite or application.
  std::optional<InfoTypes> CancelGuildRequest(const Guid& playerGuid, const Guid& guildGuid);
  std::optional<InfoTypes> InviteToGuild(const Guid& from, const Guid& target);
  std::optional<InfoTypes> AcceptGuildMember(const Guid& from, const Guid& target);
  // Declines a request, cancels an invite or kicks.
  std::optional<InfoTypes> RemoveGuildMember(const Guid& from, const Guid& target);
  std::optional<InfoTypes> LeaveGuild(const Guid& playerGuid);
  // Sends the guild's information to the player.
  std::optional<InfoTypes> GuildInformation(const Guid& playerGuid, const Guid& guildGuid);
  // The player's collection book and owned skins, by item id.
  std::vector<std::int32_t> CollectionOf(const Guid& playerGuid) const;
  // False when the book holds the item already.
  bool AddToCollection(const Guid& playerGuid, std::int32_t itemId);
  std::vector<std::int32_t> SkinsOf(const Guid& playerGuid) const;
  // Knob: the player owns these skins too.
  void GrantSkins(const Guid& playerGuid, const std::vector<std::int32_t>& skinItemIds);
  // The bag stack the book made for a worn entry, by the entry's item id: taken back when the entry comes
  // off, so that wearing from the book never leaves a second piece behind.
  std::optional<std::int16_t> LentStack(const Guid& playerGuid, std::int32_t itemId) const;
  void Lend(const Guid& playerGuid, std::int32_t itemId, std::int16_t slotId);
  void EndLoan(const Guid& playerGuid, std::int32_t itemId);

  // The player's own marketplace listings (kept while the hub lives). Knob: a test may put listings in
  // place; each listing's key names the player and its slot.
  void SetListings(const Guid& playerGuid, const std::vector<MarketplaceItem>& listings);
  std::vector<std::shared_ptr<MarketplaceItem>> ListingsOf(const Guid& playerGuid);

  // The marketplace (sandbox_marketplace.cpp). A listing runs two days from its start on the hub's clock,
  // then turns Unlisted; every change of a listing reaches its seller, when online, as the listing's
  // update. The game server checks and moves the items; the hub keeps the listings and their states.
  struct ListingPage {
    std::vector<std::shared_ptr<MarketplaceItem>> Results;
    std::int32_t TotalPages = 0;
    std::int32_t CurrentPageIndex = 0;
    std::int32_t TotalCount = 0;
  };
  static constexpr std::int32_t ListingLimitStandard = 5;
  static constexpr std::int32_t ListingLimitMember = 10;
  // Stores the listing under the seller's first free slot, Listed from now; none when stored (the
  // listing then holds its key, start and state).
  std::optional<InfoTypes> AddListing(const Guid& seller, MarketplaceItem& listing);
  // The listed offers of those sub-categories, oldest first, one page of them.
  ListingPage FindListings(const std::vector<ItemSubCategory>& subCategories, std::int32_t pageIndex);
  // The listing as it stands now, or none.
  std::optional<MarketplaceItem> FindListing(const MarketplaceItemIdentifier& id);
  // A listed offer of another player becomes Sold; none when done, `sold` then the listing.
  std::optional<InfoTypes> MarkSold(const Guid& buyer, const MarketplaceItemIdentifier& id, MarketplaceItem& sold);
  // The seller's own listing: an Unlisted one starts again, a Listed one is withdrawn.
  std::optional<InfoTypes> Relist(const Guid& seller, MarketplaceItemSlotType slot, MarketplaceItem& updated);
  std::optional<InfoTypes> Unlist(const Guid& seller, MarketplaceItemSlotType slot, MarketplaceItem& updated);
  // What the seller may take from the slot: a Sold listing's proceeds or an Unlisted listing's stack.
  std::optional<InfoTypes> Collectable(const Guid& seller, MarketplaceItemSlotType slot,
                                       MarketplaceItemState wanted, MarketplaceItem& found);
  // Removes the slot's listing when it is still in that state.
  bool RemoveListing(const Guid& seller, MarketplaceItemSlotType slot, MarketplaceItemState expected);
  // The seller's share of a sale: the total less the fee, rounded down.
  static std::int64_t Proceeds(const MarketplaceItem& listing);

  // Chat (sandbox_chat.cpp). The hub fills in the speaker, cleanses the line again and routes it: Nearby to
  // the same map and channel, Channel to the same channel, Faction and Trade to the realm, Guild and Party
  // to the online members, Private to the addressee unless it blocked the speaker, with the speaker's copy.
  // Empty, over-long and flooding lines are dropped; so are moderation lines from a player without staff
  // level, while a staff member's mute, ban or block silences the named player.
  void Chat(const Guid& from, ChatChannel channel, const std::string& text, const std::string& room,
            std::optional<Guid> toPlayer);
  // The pair's private lines (the newest kept) as one batch; an empty batch for a stranger.
  void PrivateHistory(const Guid& from, const Guid& other);
  // Knobs: a server announcement to every online player, and a player's staff level.
  void Announce(const std::string& text);
  void SetUserLevel(const Guid& playerGuid, ::varnhold::UserLevel level);
  // Whether a staff command silenced the player (by its name, in lower case).
  bool IsSilenced(const std::string& playerName) const;
  static constexpr std::size_t MaxChatLength = 200;
  static constexpr std::size_t MaxPrivateHistory = 50;
  // Lines a player may send within one flood window.
  static constexpr int ChatLinesPerWindow = 10;

  // Profiles and portraits (sandbox_profiles.cpp).
  std::shared_ptr<PlayerEldrithPointsData> PointsOf(const Guid& playerGuid) const;
  // The card of an online player, or none.
  std::optional<PlayerCard> CardOf(const Guid& playerGuid) const;
  // The player's portrait changed: its card and party entry carry it from now on, and its partners hear it.
  void SetAvatar(const Guid& playerGuid, std::int32_t avatar);
  // Invitations whose time has passed end as declined ones; the game servers call it as their clock runs.
  void ExpireInvitations();

  // A copy of the guild the player is a member of, or none.
  std::shared_ptr<varnhold::Guild> GuildOf(const Guid& playerGuid) const;

  // The guild screen's requests (sandbox_guild_screen.cpp): each answers the asking player with an
  // information code, Done when the change was made. Name and prefix follow the guild name rules; a
  // description is at most 255 characters; the leader edits, disbands and sets the star (officers too);
  // ranks follow the rank rules, and an officer takes the lead from a leader away for 14 days.
  struct GuildAnswer {
    InfoTypes Info = InfoTypes::Success;
    bool Done = false;
  };
  static constexpr std::size_t MaxGuildDescriptionLength = 255;
  std::vector<std::shared_ptr<SearchGuild>> SearchGuilds() const;
  // Whether the player may found this guild now (the price aside).
  std::optional<InfoTypes> CreateGuildRefusal(const Guid& leader, const std::string& name,
                                              const std::string& prefix) const;
  GuildAnswer RenameGuild(const Guid& from, const std::string& name);
  GuildAnswer SetGuildPrefix(const Guid& from, const std::string& prefix);
  // Whether the player leads a guild and the new name or prefix is free (the price aside).
  std::optional<InfoTypes> RenameRefusal(const Guid& from, const std::string& text, bool prefix) const;
  GuildAnswer SetGuildDescription(const Guid& from, const std::string& description);
  GuildAnswer SetGuildAllowRequests(const Guid& from, bool allowRequests);
  GuildAnswer DisbandGuild(const Guid& from);
  GuildAnswer SetGuildMemberLevel(const Guid& from, const Guid& target, GuildMemberRank rank);
  GuildAnswer DonateToGuild(const Guid& from, std::int64_t points, GuildSkillType skill);
  GuildAnswer SetGuildStarSkill(const Guid& from, std::optional<GuildSkillType> skill);
  // Knob: a guild entry's last login (none clears it).
  void SetGuildLastLogin(const Guid& playerGuid, std::optional<DateTime> lastLogin);

 private:
  struct Record {
    std::string Name;
    std::int32_t FactionId = 0;
    PlayerMembershipData Membership;
    PlayerEldrithPointsData Points;
    // The player's own view of each other player it has an entry for.
    std::map<Guid, PlayerFriendState> Friends;
  };
  struct Presence {
    PlayerCard Card;
    Deliver Send;
    const void* Owner = nullptr;
  };
  struct GuildRecord {
    std::shared_ptr<GuildData> Data;
    // Members with the guild's pending invites and requests.
    std::vector<std::shared_ptr<GuildMember>> Members;
    // Each skill's donated experience.
    std::map<GuildSkillType, std::int64_t> Skills;
  };
  struct PartyRecord {
    Guid PartyGuid;
    std::vector<std::shared_ptr<PartyMember>> Members;
    // Per invited player: when the invitation lapses.
    std::map<Guid, DateTime> InviteExpiry;
  };

  DateTime Now() const;
  bool IsMember(const Record& record) const;
  std::shared_ptr<PlayerFriend> FriendEntry(const Guid& owner, const Guid& other) const;
  // Sets the owner's entry (Delete removes it) and tells the owner when online.
  void SetFriendState(const Guid& owner, const Guid& other, PlayerFriendState state);
  void SendTo(const Guid& playerGuid, std::shared_ptr<ServerPacket> message) const;
  void TellFriendsOnlineState(const Guid& playerGuid);
  std::shared_ptr<varnhold::Party> Snapshot(const PartyRecord& party) const;
  PartyRecord* FindParty(const Guid& playerGuid);
  const PartyRecord* FindParty(const Guid& playerGuid) const;
  std::shared_ptr<PartyMember> MemberOf(PartyRecord& party, const Guid& playerGuid) const;
  // Every entry of the party but `except`.
  template <class Make>
  void SendToParty(const PartyRecord& party, const Guid& except, Make make) const;
  // Removes the entry; a party left without two full members ends for whoever remains.
  void RemoveFromParty(PartyRecord& party, const Guid& playerGuid);
  void EndPartyIfAlone(const Guid& partyGuid);
  void DropExpiredInvites();
  GuildRecord* MemberGuild(const Guid& playerGuid);
  std::shared_ptr<varnhold::Guild> GuildSnapshot(const GuildRecord& guild) const;
  std::vector<std::shared_ptr<GuildMember>> OwnGuildEntries(const Guid& playerGuid) const;
  std::shared_ptr<GuildMember> NewGuildEntry(const Guid& playerGuid, const Guid& guildGuid,
                                             GuildMemberRank rank) const;
  // To every online member of the guild and to `concerned`.
  void SendToGuild(const GuildRecord& guild, const Guid& concerned,
                   const std::function<std::shared_ptr<ServerPacket>()>& make) const;
  // The entry turns member: the player gets the guild, the others the entry; its other pending entries go.
  // The other guilds whose pending entries of the player it dropped.
  std::vector<Guid> JoinGuild(GuildRecord& guild, const std::shared_ptr<GuildMember>& entry);

  // The stored form (sandbox_social_records.cpp): one document per record, as the rows of the database and
  // the older build's file hold them.
  using RecordKey = std::pair<SocialStore::Table, Guid>;
  static nlohmann::json PlayerDocument(const Record& record);
  static Record ReadPlayer(const nlohmann::json& document);
  static nlohmann::json GuildDocument(const GuildRecord& guild);
  static GuildRecord ReadGuild(const nlohmann::json& document);
  static nlohmann::json IdsDocument(const std::set<std::int32_t>& ids);
  static std::set<std::int32_t> ReadIds(const nlohmann::json& document);
  static nlohmann::json LentDocument(const std::map<std::int32_t, std::int16_t>& stacks);
  static std::map<std::int32_t, std::int16_t> ReadLent(const nlohmann::json& document);
  // The older build's file as rows, each record read (and so checked) on the way.
  static std::vector<SocialStore::Row> ReadImportFile(const std::filesystem::path& file);
  // Caller holds the lock: the records' current states (a removal for one that is gone), written together.
  void Store(const std::vector<RecordKey>& records);
  SocialStore::Row RowOf(const RecordKey& record) const;
  // Opens the store and takes its records in; on failure the hub keeps its records in memory only.
  void Open();
  void TakeRow(const SocialStore::Row& row);
  // The guild's entries indexed again (none when it is gone).
  void IndexGuild(const Guid& guildGuid);

  Options _options;
  std::function<void(const std::string&)> _log;
  SystemClock _systemClock;
  std::unique_ptr<SocialStore> _store;
  mutable std::recursive_mutex _mutex;
  std::map<Guid, Record> _records;
  // For each player, the players whose lists hold an entry for it: whom its coming and going reaches.
  std::map<Guid, std::set<Guid>> _listedBy;
  // For each player, the guilds with an entry of it (member, invite or application), and for each guild
  // the players it was indexed under: a spawn finds its guild without going through all of them.
  std::map<Guid, std::set<Guid>> _guildsOf;
  std::map<Guid, std::set<Guid>> _guildPlayers;
  std::map<Guid, Presence> _online;
  std::map<Guid, PartyRecord> _parties;
  std::map<Guid, GuildRecord> _guilds;
  std::map<Guid, std::set<std::int32_t>> _collections;
  std::map<Guid, std::set<std::int32_t>> _skins;
  std::map<Guid, std::map<std::int32_t, std::int16_t>> _lentStacks;
  std::map<Guid, std::vector<MarketplaceItem>> _listings;
  // Turns listings past their two days Unlisted and tells their online sellers.
  void ExpireListings();
  MarketplaceItem* OwnListing(const Guid& seller, MarketplaceItemSlotType slot);
  // Chat: the pairs' private lines keyed by the room, recent send times per player, silenced names,
  // staff levels set by the knob, and each player's previous login.
  std::map<std::string, std::vector<std::shared_ptr<ServerPacket>>> _privateLines;
  std::map<Guid, std::vector<DateTime>> _chatTimes;
  std::set<std::string> _silenced;
  std::map<Guid, ::varnhold::UserLevel> _userLevels;
  std::map<Guid, DateTime> _lastLogin;
};

}  // namespace varnhold
