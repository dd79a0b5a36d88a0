/*
 * Tests a guild controller in both directions: server packets by the events, state and rank lookup
 * they lead to, and confirmed requests by the dialog they open and the client packet they send.
 * Two tables carry most of the work, with lambdas in each row that build the input and judge the
 * result. For a server message, MakeGuildPlayer supplies a fresh player in or outside a guild,
 * then Deliver sends the packet and pumps the world before anything is read. For a request, the
 * row opens the dialog, and only its Ok may send the packet.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/packets/client/guild_packets.h"
#include "shared/packets/server/guild_packets.h"
#include "social/guilds/player_guild_controller.h"
#include "social/social_world.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_dialog_view.h"

namespace varnhold {
namespace {

using GuildRank = GuildMemberRank;
using GuildFilter = GuildMemberListFilter;

// Without a player guid each call describes a new player, and without a guild guid the entry gets
// a default one. Entries meant for the same player have to share the guid.
std::shared_ptr<GuildMember> GuildEntry(GuildRank rank, const std::string& name, Guid player = Guid::NewGuid(),
                                        Guid guild = {}) {
  auto entry = std::make_shared<GuildMember>();
  entry->PlayerGuid = player;
  entry->GuildGuid = guild;
  entry->Rank = rank;
  entry->Name = name;
  return entry;
}

class GuildControllerTest : public SocialWorld {
 protected:
  GuildControllerTest() {
    auto& popupRoot = world.Engine().CreateObject("Popups");
    dialog = &CommonPopupBuilders::BuildPopupDialogView(popupRoot);
    // Confirmations open in this dialog, where the request test reads the texts and answers.
    popups->AddPopups({engine::Ref<PopupWindow>(dialog)}, {});
  }

  // The local player as a member of a guild with a leader, an officer, an invited player and a request,
  // or outside any guild with one invite and one application of its own.
  PlayerGuildController& MakeGuildPlayer(bool inGuild) {
    // The player of an earlier row goes first: it shares the local player's id.
    if (me.entity) me.entity->Destroy();
    // Changes with each player, while the other guids stay fixed for the whole test. Rows have to
    // read this one after the player is made.
    guildGuid = Guid::NewGuid();
    // The entries below copy p.PlayerGuid, so the entity must already have its id when this
    // callback runs.
    me = MakeLocal([&](PlayerEntity& p) {
      std::shared_ptr<Guild> guild;
      PlayerGuildController::MemberList own;
      if (inGuild) {
        guild = std::make_shared<Guild>();
        guild->GuildData = std::make_shared<GuildData>();
        guild->GuildData->GuildGuid = guildGuid;
        guild->GuildData->Prefix = "OLD";
        // The rows depend on this order, for example on Ivo at index 2. Leader and R1 count as
        // members, Invited and Requested as requests, which makes two of each. The guild gets no
        // skill map, so the EP row can check that one is created.
        guild->GuildMembers = {GuildEntry(GuildRank::Leader, "Lea", leaderGuid, guildGuid),
                               GuildEntry(GuildRank::R1, "Me", p.PlayerGuid, guildGuid),
                               GuildEntry(GuildRank::Invited, "Ivo", invitedGuid, guildGuid),
                               GuildEntry(GuildRank::Requested, "Rey", requestGuid, guildGuid)};
      } else {
        // Both entries carry the local player's guid, so only the guild guid tells them apart. The
        // invite is at index 0, the application at index 1.
        own = {GuildEntry(GuildRank::Invited, "Me", p.PlayerGuid, inviteFrom),
               GuildEntry(GuildRank::Requested, "Me", p.PlayerGuid, appliedTo)};
      }
      // One of the two arguments is always blank: the guild is null outside, and the own list is
      // empty inside.
      p.AddController<PlayerGuildController>(std::make_shared<PlayerGuildController>(guild, own));
    });
    // Players of earlier rows stay in the world: each is recorded under a name of its own.
    Record(*me.entity, "p" + std::to_string(++made),
           {EventType::StatsDirty, EventType::GuildMemberUpdate, EventType::GuildUpdate, EventType::GuildLeave,
            EventType::GuildRequestsAndInvitesUpdate, EventType::GuildJoined, EventType::GuildEpUpdated,
            EventType::GuildStarSkillUpdated, EventType::GlobalGuildMembersModified});
    // Don't use the reference after the next call, which destroys the entity holding this
    // controller.
    return *me.entity->GetController<PlayerGuildController>();
  }

  // Sets the receiver on the shared packet itself, so the rows don't have to.
  void Deliver(const std::shared_ptr<ServerPacket>& message) {
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
    world.Pump();
  }

  // The member map holds exactly the guild list's entries (by guid and rank), and nothing else.
  static void ExpectMemberMapMatches(const PlayerGuildController& guilds, const std::vector<Guid>& gone,
                                     const std::string& row) {
    // With no guild, none of the given ids may have a rank. Leaving must therefore clear the map
    // as well as drop the guild.
    const auto guild = guilds.Guild();
    if (!guild) {
      for (const Guid& id : gone) EXPECT_FALSE(guilds.GetMemberRank(id)) << row;
      return;
    }
    for (const auto& entry : guild->GuildMembers) {
      EXPECT_EQ(guilds.GetMemberRank(entry->PlayerGuid), entry->Rank) << row;
    }
    // The caller passes the same ids for each row, so some may still be listed; only the others
    // must have no rank. After the leader leaves, Lea's guid is checked here while Ivo's is
    // skipped.
    for (const Guid& id : gone) {
      const bool listed = std::any_of(guild->GuildMembers.begin(), guild->GuildMembers.end(),
                                      [&](const auto& entry) { return entry->PlayerGuid == id; });
      if (!listed) {
        EXPECT_FALSE(guilds.GetMemberRank(id)) << row;
      }
    }
    // The two filters together must account for the whole list. After the newcomer's request that
    // is 2 + 3 = 5 entries.
    EXPECT_EQ(guilds.GetFilterCount(GuildFilter::Members) + guilds.GetFilterCount(GuildFilter::Requests),
              static_cast<int>(guild->GuildMembers.size()))
        << row;
  }

  PopupDialogView* dialog = nullptr;
  // Number of players made so far; the latest is recorded as "p" plus this number.
  int made = 0;
  Player me;
  Guid guildGuid;
  const Guid leaderGuid = Guid::NewGuid(), invitedGuid = Guid::NewGuid(), requestGuid = Guid::NewGuid();
  // stranger belongs to no entry the fixture creates. Rows use it both as a player's guid and as a
  // guild's.
  const Guid inviteFrom = Guid::NewGuid(), appliedTo = Guid::NewGuid(), stranger = Guid::NewGuid();
};

// With no fill the packet keeps its defaults, which rows use for a missing payload or for a
// message that must be ignored anyway. The test before the call is needed because calling an empty
// std::function throws.
template <class T>
std::shared_ptr<T> GuildMessage(std::function<void(T&)> fill = {}) {
  auto message = std::make_shared<T>();
  if (fill) fill(*message);
  return message;
}

// Every handler in and outside a guild: the events it raises (the global one last where it comes), what
// it changes, and the member map kept equal to the guild's list.
TEST_F(GuildControllerTest, TheHandlersInAndOutsideAGuild) {
  using T = std::remove_reference_t<decltype(*this)>;
  // T is the class the macro generates for this test. The fixture's members are protected, so
  // lambdas written here can reach them only through that class, not through a plain
  // GuildControllerTest reference.
  struct Case {
    std::string name;
    bool inGuild;
    // Builds the packet when the row runs, not when the table is made, because guildGuid and the
    // local player exist only from then on.
    std::function<std::shared_ptr<ServerPacket>(T&)> message;
    // In the expected order; empty when the message must be ignored.
    std::vector<EventType> raised;
    // May be left empty; the loop tests it before the call.
    std::function<void(T&, PlayerGuildController&)> check;
  };
  using E = EventType;
  using C = PlayerGuildController;
  // Declared before the table because lambdas in it capture this by reference. It serves as a new
  // player in one row and as a new guild in another.
  const Guid newcomer = Guid::NewGuid();
  const std::vector<Case> cases{
      {"member update, new entry appended", true,
       [&](T& t) {
         return GuildMessage<ServerGuildMemberUpdatePacket>(
             [&](auto& m) { m.GuildMember = GuildEntry(GuildRank::Requested, "New", newcomer, t.guildGuid); });
       },
       {E::GuildMemberUpdate},
       [&](T&, C& g) {
         // The new entry goes to the end, and being Requested it raises the request count from 2
         // to 3.
         EXPECT_EQ(g.Guild()->GuildMembers.back()->PlayerGuid, newcomer);
         EXPECT_EQ(g.GetFilterCount(GuildFilter::Requests), 3);
       }},
      {"member update, known entry replaced in place", true,
       [](T& t) {
         return GuildMessage<ServerGuildMemberUpdatePacket>(
             [&](auto& m) { m.GuildMember = GuildEntry(GuildRank::R2, "Ivo", t.invitedGuid, t.guildGuid); });
       },
       {E::GuildMemberUpdate},
       [](T& t, C& g) {
         // The index stays 2 while the rank goes from Invited to R2, which also makes Ivo a full
         // member.
         EXPECT_EQ(g.Guild()->GuildMembers[2]->Rank, GuildRank::R2);
         EXPECT_TRUE(g.IsGuildMember(t.invitedGuid));
       }},
      {"member update without a member", true, [](T&) { return GuildMessage<ServerGuildMemberUpdatePacket>(); },
       {}, {}},
      {"member update outside: known guild keeps its entry, takes the rank", false,
       [](T& t) {
         // Outside a guild the entry is found by guild guid: the player guid here is new, yet the
         // application to appliedTo matches. Its rank becomes Invited, so the application now
         // counts as an invite, but the name stays "Me" and does not become "Other".
         return GuildMessage<ServerGuildMemberUpdatePacket>(
             [&](auto& m) { m.GuildMember = GuildEntry(GuildRank::Invited, "Other", Guid::NewGuid(), t.appliedTo); });
       },
       {E::GuildMemberUpdate},
       [](T& t, C& g) {
         ASSERT_EQ(g.GuildRequestsAndInvites().size(), 2u);
         EXPECT_EQ(g.GuildRequestsAndInvites()[1]->Name, "Me");
         EXPECT_TRUE(g.HasInviteFrom(t.appliedTo));
         EXPECT_FALSE(g.HasRequestTo(t.appliedTo));
       }},
      {"member update outside: new guild appended", false,
       [&](T&) {
         return GuildMessage<ServerGuildMemberUpdatePacket>(
             [&](auto& m) { m.GuildMember = GuildEntry(GuildRank::Requested, "Me", Guid::NewGuid(), newcomer); });
       },
       {E::GuildMemberUpdate}, [&](T&, C& g) { EXPECT_TRUE(g.HasRequestTo(newcomer)); }},
      {"description", true,
       [](T&) { return GuildMessage<ServerGuildDescriptionUpdatePacket>([](auto& m) { m.Description = "d"; }); },
       {E::GuildUpdate}, [](T&, C& g) { EXPECT_EQ(g.Guild()->GuildData->Description, "d"); }},
      {"description outside", false, [](T&) { return GuildMessage<ServerGuildDescriptionUpdatePacket>(); }, {}, {}},
      {"name", true, [](T&) { return GuildMessage<ServerGuildNameUpdatePacket>([](auto& m) { m.Name = "N"; }); },
       {E::GuildUpdate}, [](T&, C& g) { EXPECT_EQ(g.Guild()->GuildData->Name, "N"); }},
      {"prefix", true,
       [](T&) { return GuildMessage<ServerGuildPrefixUpdatePacket>([](auto& m) { m.Prefix = "NEW"; }); },
       {E::GuildUpdate, E::GlobalGuildMembersModified},
       [](T&, C& g) { EXPECT_EQ(g.Guild()->GuildData->Prefix, "NEW"); }},
      {"prefix outside", false, [](T&) { return GuildMessage<ServerGuildPrefixUpdatePacket>(); }, {}, {}},
      {"allow requests", true,
       [](T&) { return GuildMessage<ServerGuildAllowRequestsUpdatePacket>([](auto& m) { m.AllowRequests = true; }); },
       {E::GuildUpdate}, [](T&, C& g) { EXPECT_TRUE(g.Guild()->GuildData->AllowRequests); }},
      {"removal of an own entry", false,
       [](T& t) {
         // With the invite removed, the application is left, and that does not count as an invite.
         return GuildMessage<ServerGuildDeleteRequestOrinvitePacket>([&](auto& m) { m.GuildGuid = t.inviteFrom; });
       },
       {E::GuildRequestsAndInvitesUpdate}, [](T&, C& g) { EXPECT_FALSE(g.HasInvites()); }},
      {"removal naming a guild not in the own list", false,
       [](T& t) {
         return GuildMessage<ServerGuildDeleteRequestOrinvitePacket>([&](auto& m) { m.GuildGuid = t.stranger; });
       },
       {}, [](T&, C& g) { EXPECT_EQ(g.GuildRequestsAndInvites().size(), 2u); }},
      {"leave of another member", true,
       [](T& t) { return GuildMessage<ServerGuildLeavePacket>([&](auto& m) { m.PlayerGuid = t.leaderGuid; }); },
       {E::GuildMemberUpdate, E::GlobalGuildMembersModified},
       [](T&, C& g) { EXPECT_EQ(g.GetGuildLeaderMember(), nullptr); }},
      {"leave naming a player not in the guild", true,
       [](T& t) { return GuildMessage<ServerGuildLeavePacket>([&](auto& m) { m.PlayerGuid = t.stranger; }); }, {},
       [](T&, C& g) { EXPECT_EQ(g.Guild()->GuildMembers.size(), 4u); }},
      {"own leave", true,
       [](T& t) {
         // The same packet serves for any leaving player. When the guid is the local player's own,
         // the whole guild goes and GuildLeave takes the place of GuildMemberUpdate.
         return GuildMessage<ServerGuildLeavePacket>([&](auto& m) { m.PlayerGuid = t.me.entity->PlayerGuid; });
       },
       {E::GuildLeave, E::GlobalGuildMembersModified},
       [](T& t, C& g) {
         EXPECT_EQ(g.Guild(), nullptr);
         EXPECT_FALSE(g.GetMemberRank(t.leaderGuid));
         // The filtered lists have to go with the guild, so a lookup by index gives null instead
         // of a former member.
         EXPECT_EQ(g.GetGuildMember(0, GuildFilter::Members), nullptr);
       }},
      {"leave outside", false,
       [](T& t) {
         // The guid is the local player's own, but there is no guild to leave, so the invite and
         // the application both stay.
         return GuildMessage<ServerGuildLeavePacket>([&](auto& m) { m.PlayerGuid = t.me.entity->PlayerGuid; });
       },
       {}, [](T&, C& g) { EXPECT_EQ(g.GuildRequestsAndInvites().size(), 2u); }},
      {"join empties the own list", false,
       [](T& t) {
         return GuildMessage<ServerGuildJoinPacket>([&](auto& m) {
           m.Guild = std::make_shared<Guild>();
           m.Guild->GuildData = std::make_shared<GuildData>();
           // Both entries carry the same player guid. The list has to shrink to one along with the
           // map, which holds one rank per guid; otherwise the filter counts and the list size
           // would differ.
           m.Guild->GuildMembers = {GuildEntry(GuildRank::Leader, "Boss", t.stranger, t.inviteFrom),
                                    GuildEntry(GuildRank::R1, "Dup", t.stranger, t.inviteFrom)};
         });
       },
       {E::GuildJoined, E::GlobalGuildMembersModified},
       [](T& t, C& g) {
         EXPECT_TRUE(g.GuildRequestsAndInvites().empty());
         // A guid named twice keeps its first entry.
         EXPECT_EQ(g.Guild()->GuildMembers.size(), 1u);
         EXPECT_EQ(g.GetMemberRank(t.stranger), GuildRank::Leader);
       }},
      {"join of a guild without members drops the previous members", true,
       [](T&) {
         return GuildMessage<ServerGuildJoinPacket>([](auto& m) {
           // Replaces a guild of four with one that has nobody. Old ranks must not survive the
           // join, and the filtered list is then missing rather than empty.
           m.Guild = std::make_shared<Guild>();
           m.Guild->GuildData = std::make_shared<GuildData>();
         });
       },
       {E::GuildJoined, E::GlobalGuildMembersModified},
       [](T& t, C& g) {
         EXPECT_FALSE(g.GetMemberRank(t.leaderGuid));
         EXPECT_FALSE(g.GetFilteredGuildMembers(GuildFilter::Members));
       }},
      {"join without a guild", false, [](T&) { return GuildMessage<ServerGuildJoinPacket>(); }, {},
       [](T&, C& g) { EXPECT_EQ(g.Guild(), nullptr); }},
      {"EP update creates the skill map", true,
       [](T&) {
         // The handler has to create the map before it can store 500 for this skill. Guild skills
         // feed the player's stats, so StatsDirty follows the guild event and the bonus shows up
         // in GetStatBonuses.
         return GuildMessage<ServerGuildEpUpdatePacket>([](auto& m) {
           m.GuildSkillType = GuildSkillType::HealthPercentBoost;
           m.GuildSkillXp = 500;
           m.GuildFund = 9;
           m.TotalEldrithPoints = 11;
           m.GuildLevel = 2;
         });
       },
       {E::GuildEpUpdated, E::StatsDirty},
       [](T&, C& g) {
         EXPECT_EQ(g.Guild()->GuildSkills->at(GuildSkillType::HealthPercentBoost), 500);
         EXPECT_EQ(g.Guild()->GuildData->Level, 2);
         EXPECT_EQ(g.Guild()->GuildData->GuildFund, 9);
         EXPECT_TRUE(g.GetStatBonuses()->contains(StatType::HealthPercent));
       }},
      {"EP update outside", false, [](T&) { return GuildMessage<ServerGuildEpUpdatePacket>(); }, {}, {}},
      {"star skill cleared", true, [](T&) { return GuildMessage<ServerGuildStarSkillUpdatePacket>(); },
       {E::GuildStarSkillUpdated}, [](T&, C& g) { EXPECT_FALSE(g.Guild()->GuildData->StarSkill); }},
      {"star skill outside", false, [](T&) { return GuildMessage<ServerGuildStarSkillUpdatePacket>(); }, {}, {}},
  };
  for (const Case& c : cases) {
    auto& guilds = MakeGuildPlayer(c.inGuild);
    // Drops whatever was recorded while the player was set up, so that only the message's own
    // events count.
    events.clear();
    Deliver(c.message(*this));
    const std::string prefix = "p" + std::to_string(made) + " ";
    // Whole lists are compared, so a missing, extra or misplaced event fails the row. The prefix
    // row is the ninth, so both of its expected strings start with "p9 ".
    std::vector<std::string> expected, seen;
    for (EventType type : c.raised) expected.push_back(prefix + std::to_string(static_cast<int>(type)));
    // Keeps the events recorded for this row's player and leaves out those under other names.
    for (const auto& event : events) {
      if (event.starts_with(prefix)) seen.push_back(event);
    }
    EXPECT_EQ(seen, expected) << c.name;
    if (c.check) c.check(*this, guilds);
    // Runs for ignored messages as well, so a handler that touched the map but not the list would
    // fail there too.
    ExpectMemberMapMatches(guilds, {leaderGuid, invitedGuid, requestGuid, stranger}, c.name);
  }
}

TEST_F(GuildControllerTest, TheQueriesOverTheMemberList) {
  auto& guilds = MakeGuildPlayer(true);
  EXPECT_EQ(guilds.GetFilterCount(GuildFilter::Members), 2);
  EXPECT_EQ(guilds.GetFilterCount(GuildFilter::Requests), 2);
  EXPECT_EQ(guilds.GetGuildMember(0, GuildFilter::Members)->Name, "Lea");
  EXPECT_EQ(guilds.GetLocalGuildMember()->Name, "Me");
  // Being listed is not enough: invited and requesting players have a rank in the map but are not
  // members yet.
  EXPECT_FALSE(guilds.IsGuildMember(invitedGuid));
  EXPECT_FALSE(guilds.IsGuildMember(requestGuid));
  EXPECT_TRUE(guilds.IsGuildMember(leaderGuid));
  EXPECT_TRUE(guilds.HasRequestsToManage());
  // This searches the player's own invites and applications, which are empty here, so even the
  // guid of the player's guild finds nothing.
  EXPECT_EQ(guilds.GetInviteOrRequest(guildGuid), nullptr);

  // Members only: the requests list is empty, not missing; no members at all: both missing.
  auto members = std::make_shared<Guild>();
  members->GuildData = std::make_shared<GuildData>();
  members->GuildMembers = {GuildEntry(GuildRank::R1, "A")};
  EXPECT_EQ(PlayerGuildController(members, {}).GetFilteredGuildMembers(GuildFilter::Requests)->size(), 0u);
  // The next line builds a new controller over the same Guild object, so it starts from the
  // emptied list.
  members->GuildMembers.clear();
  EXPECT_FALSE(PlayerGuildController(members, {}).GetFilteredGuildMembers(GuildFilter::Requests));
}

// The nine confirmed requests: title, text and the message sent on "Confirm"; the five member requests
// need a guild.
TEST_F(GuildControllerTest, TheConfirmedRequests) {
  using T = std::remove_reference_t<decltype(*this)>;
  struct Case {
    // The guid names a guild or a player, depending on the row. The first four requests are static
    // and ignore the controller they are handed.
    std::function<void(PlayerGuildController&, const Guid&)> open;
    std::string title;
    std::string text;
    // True when exactly one packet of the row's type was sent and it carries the guid. Reading
    // takes the packets away, so each call judges only what was sent since the last one.
    std::function<bool(T&, const Guid&)> sent;
    bool needsGuild;
  };
  // The tag exists to pass a packet type as an argument: M is read back from the tag's type, and
  // its value is not used. The returned lambda needs no capture, since M is fixed at compile time.
  auto byGuild = [](auto typeTag) {
    using M = typename decltype(typeTag)::type;
    return [](T& t, const Guid& id) {
      auto sent = t.TakeSent<M>();
      return sent.size() == 1 && sent[0]->GuildGuid == id;
    };
  };
  auto byPlayer = [](auto typeTag) {
    using M = typename decltype(typeTag)::type;
    return [](T& t, const Guid& id) {
      auto sent = t.TakeSent<M>();
      return sent.size() == 1 && sent[0]->PlayerGuid == id;
    };
  };
  using Join = std::type_identity<ClientGuildApplyOrAcceptInvitePacket>;
  using Drop = std::type_identity<ClientGuildCancelRequestPacket>;
  using Remove = std::type_identity<ClientGuildDeleteMemberPacket>;
  using C = PlayerGuildController;
  // Several requests share a packet: Apply with AcceptInvite, CancelRequest with DeclineInvite,
  // and three of the member requests use the delete packet. Title and text are what tells those
  // rows apart.
  const std::vector<Case> cases{
      {[](C&, const Guid& id) { C::Apply(id, "Wolves"); }, "Apply To Guild", "Are you sure you want to apply to\n",
       byGuild(Join{}), false},
      {[](C&, const Guid& id) { C::CancelRequest(id, "Wolves"); }, "Cancel Request",
       "Are you sure you want to cancel your request to join\n", byGuild(Drop{}), false},
      {[](C&, const Guid& id) { C::AcceptInvite(id, "Wolves"); }, "Accept Invite",
       "Are you sure you want to accept the invite to join\n", byGuild(Join{}), false},
      {[](C&, const Guid& id) { C::DeclineInvite(id, "Wolves"); }, "Decline Invite",
       "Are you sure you want to decline the invite to join\n", byGuild(Drop{}), false},
      {[](C& g, const Guid& id) { g.AcceptRequest(id, "Wolves"); }, "Accept Member",
       "Are you sure you want to accept\n", byPlayer(std::type_identity<ClientGuildAcceptMemberPacket>{}), true},
      {[](C& g, const Guid& id) { g.DeclineRequest(id, "Wolves"); }, "Reject Member",
       "Are you sure you want to reject\n", byPlayer(Remove{}), true},
      {[](C& g, const Guid& id) { g.Cancelinvite(id, "Wolves"); }, "Cancel Invite",
       "Are you sure you want to cancel the invite to\n", byPlayer(Remove{}), true},
      {[](C& g, const Guid& id) { g.KickMember(id, "Wolves"); }, "Kick Member", "Are you sure you want to kick\n",
       byPlayer(Remove{}), true},
      {[](C& g, const Guid& id) { g.InviteMember(id, "Wolves"); }, "Invite Member",
       "Are you sure you want to invite\n", byPlayer(std::type_identity<ClientGuildInviteMemberPacket>{}), true},
  };
  auto& member = MakeGuildPlayer(true);
  // Has no guild and belongs to no entity; it shows that member requests are refused without a
  // guild.
  PlayerGuildController outside(nullptr, {});
  for (const Case& c : cases) {
    const Guid id = Guid::NewGuid();
    // Closes what an earlier row may have left open, so an active dialog afterwards is this row's
    // own.
    dialog->CheckAndClose(true);
    c.open(member, id);
    // Ends the whole test on failure, because the texts and Ok below mean nothing without an open
    // dialog.
    ASSERT_TRUE(dialog->object().activeSelf()) << c.title;
    EXPECT_EQ(dialog->_title->text, c.title);
    // Each text in the table ends with a line break, so the colored name and the question mark
    // stand on the second line.
    EXPECT_EQ(dialog->_message->text, c.text + "<color=#00FFFFFF>Wolves</color>?");
    // Opening the dialog must not send anything yet; the same check has to turn true after Ok.
    EXPECT_FALSE(c.sent(*this, id)) << c.title;
    dialog->Ok();
    EXPECT_TRUE(c.sent(*this, id)) << c.title;
    // The static requests never see a controller, so there is no guild to test for. For the rest
    // the dialog is closed again, and if it stays inactive, the request was dropped before asking.
    if (!c.needsGuild) continue;
    dialog->CheckAndClose(true);
    c.open(outside, id);
    EXPECT_FALSE(dialog->object().activeSelf()) << c.title;
  }
}

}  // namespace
}  // namespace varnhold
