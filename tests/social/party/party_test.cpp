/*
 * Drives the party controllers with server messages and checks what follows: the party held, the
 * boosts, the popup texts, the entity events and the packets sent back. Each message is addressed
 * to the local player, whose controller passes on what concerns a remote one. A client request
 * alone changes no party, so a test sends the server's answer itself. TakeSent and TakeInfoTexts
 * empty what they return, so each check sees only what came since the last one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/network_manager.h"
#include "shared/packets/client/party_packets.h"
#include "shared/packets/server/party_packets.h"
#include "social/party/player_party_controller.h"
#include "social/social_world.h"

namespace varnhold {
namespace {

using Rank = PartyMemberRank;
using BuffList = std::vector<std::pair<BuffType, std::int32_t>>;
// What the local player carries while the party has at least two full members. Comparisons with
// Buffs are between lists, so the order counts too.
const BuffList kPartyBuffs{{BuffType::PartyCombatXpBoost, 5}, {BuffType::PartyLootDropBoost, 10}};

class PartyTest : public SocialWorld {
 protected:
  // Points at a Player of the test body, which has to outlive the entry.
  struct Entry {
    const Player* player;
    Rank rank;
  };

  // Without an argument the player starts outside any party. The buff controller is added as well
  // because the party's boosts land there and Buffs reads them from it.
  static AddControllers WithParty(std::shared_ptr<Party> party = nullptr) {
    return [party](PlayerEntity& p) {
      p.AddController<PlayerBuffController>(std::make_shared<PlayerBuffController>());
      p.AddController<PlayerPartyController>(std::make_shared<PlayerPartyController>(party));
    };
  }

  // Makes a new record on each call, so an Update carries the server's version of a member and not
  // the object already in the party. The name comes from the spawn data, so the popups read "Mira"
  // when the player was made as "Mira".
  static std::shared_ptr<PartyMember> Member(const Player& player, Rank rank) {
    auto member = std::make_shared<PartyMember>();
    member->PlayerGuid = player.entity->PlayerGuid;
    member->Rank = rank;
    member->Name = player.entity->SpawnPlayerData->CharacterData->Name;
    return member;
  }

  // Each call builds a separate party with separate entries under the test's one partyGuid.
  // Controllers joined from two calls share no list, so each has to apply a change itself.
  std::shared_ptr<Party> PartyOf(const std::vector<Entry>& entries) {
    auto party = std::make_shared<Party>();
    party->PartyData = std::make_shared<PartyData>();
    party->PartyData->PartyGuid = partyGuid;
    for (const Entry& e : entries) party->PartyMembers.push_back(Member(*e.player, e.rank));
    return party;
  }

  // Needs a player made with WithParty, since the controller is dereferenced unchecked.
  static PlayerPartyController& PartyOfPlayer(const Player& p) {
    return *p.entity->GetController<PlayerPartyController>();
  }

  static BuffList Buffs(const Player& p) {
    BuffList list;
    for (const auto& buff : p.entity->GetController<PlayerBuffController>()->PlayerBuffs) {
      list.emplace_back(buff.BuffType, buff.BuffPercent);
    }
    return list;
  }

  // Addressed to the local player, as the session client addresses a message without an instance id.
  template <class T>
  std::shared_ptr<T> Send(std::shared_ptr<T> message) {
    // Fills in the address only when it is empty. Tests read the result on the next line without
    // pumping, so the message has to be handled by the time this returns.
    if (message->ServerInstanceId.IsEmpty()) message->ServerInstanceId = world.LocalPlayerId();
    return world.Server().Send(message);
  }
  template <class T>
  std::shared_ptr<T> ToLocal(const Guid& playerGuid) {
    // Two ids are at work: ServerInstanceId says who receives the message, here the local player,
    // and PlayerGuid says whom it is about.
    auto message = std::make_shared<T>();
    message->PlayerGuid = playerGuid;
    return Send(message);
  }
  void Join(const Guid& playerGuid, std::shared_ptr<Party> party) {
    auto message = std::make_shared<ServerPartyJoinPacket>();
    message->PlayerGuid = playerGuid;
    message->Party = std::move(party);
    Send(message);
  }
  // One message serves several changes, and the receiver tells them apart by its own list: Ned's
  // unknown entry is added as invited, Mira's known entry turns from invited to member.
  void Update(std::shared_ptr<PartyMember> member) {
    auto message = std::make_shared<ServerPartyMemberUpdatePacket>();
    message->PartyMember = std::move(member);
    Send(message);
  }
  void NewLeader(const Guid& leader) {
    auto message = std::make_shared<ServerPartyNewLeaderPacket>();
    message->PartyLeaderGuid = leader;
    Send(message);
  }

  Guid partyGuid = Guid::NewGuid();
};

// The leader invites; the invited entry turns member; both get the party's boosts once two are full
// members.
TEST_F(PartyTest, InviteAndJoin) {
  Player local = MakeLocal(WithParty(), 1, "Me");
  Player mira = MakeRemote(WithParty(), 1, "Mira");
  Player ned = MakeRemote(WithParty(), 1, "Ned");
  // Both recordings write to the one events list, so it also shows the order in which the two
  // entities heard things.
  Record(*local.entity, "local", {EventType::PartyJoined, EventType::PartyMemberUpdated});
  Record(*mira.entity, "mira", {EventType::PartyJoined});

  PartyOfPlayer(local).InvitePlayer(mira.entity->PlayerGuid);
  const auto invites = TakeSent<ClientPartyInvitePacket>();
  ASSERT_EQ(invites.size(), 1u);
  EXPECT_EQ(invites[0]->PlayerToInviteGuid, mira.entity->PlayerGuid);
  EXPECT_FALSE(PartyOfPlayer(local).IsInParty());  // nothing changes until the server answers

  // The server opens the party with Mira invited.
  Join(local.entity->PlayerGuid, PartyOf({{&local, Rank::Leader}, {&mira, Rank::Invited}}));
  EXPECT_TRUE(PartyOfPlayer(local).IsLocalPartyLeader());
  // Mira already has an entry, and an invited one is enough to refuse a second invitation.
  EXPECT_FALSE(PartyOfPlayer(local).CanInvitePlayer(mira.entity->PlayerGuid, 1));
  EXPECT_TRUE(Buffs(local).empty());  // one full member only
  // Ned is invited in an update: the popup and a cooldown.
  Update(Member(ned, Rank::Invited));
  // Mira accepts.
  Update(Member(mira, Rank::Member));
  // The leader and Mira now make two full members. Ned's invited entry does not count.
  EXPECT_EQ(Buffs(local), kPartyBuffs);
  EXPECT_EQ(TakeInfoTexts(),
            (std::vector<std::string>{"<color=#00FFFFFF>Ned</color> was invited to the party",
                                      "<color=#00FFFFFF>Mira</color> joined the party"}));
  // 54 is PartyJoined and 55 PartyMemberUpdated. Mira's entity hears the local player's join too,
  // and the two 55s are the updates for Ned and Mira.
  EXPECT_EQ(events, (std::vector<std::string>{"local 54", "mira 54", "local 55", "local 55"}));
  const auto& cooldowns = PartyOfPlayer(local).PartyInvites();
  // Mira's cooldown comes from the join message that already listed her as invited, which showed
  // no popup. Ned's comes from his update, hence the order.
  ASSERT_EQ(cooldowns.size(), 2u);
  EXPECT_EQ(cooldowns[0].PlayerGuid, mira.entity->PlayerGuid);
  EXPECT_EQ(cooldowns[1].PlayerGuid, ned.entity->PlayerGuid);
  EXPECT_TRUE(PartyOfPlayer(local).IsPlayerInSamePartyAndFullMember(*mira.entity));
  EXPECT_FALSE(PartyOfPlayer(local).IsPlayerInSamePartyAndFullMember(*ned.entity));

  // The joining side: Mira's own join message reaches her controller through the local one.
  Join(mira.entity->PlayerGuid, PartyOf({{&local, Rank::Leader}, {&mira, Rank::Member}}));
  EXPECT_TRUE(PartyOfPlayer(mira).IsLocalPartyMember());
  EXPECT_TRUE(Buffs(mira).empty());      // the boosts are the local player's alone
  EXPECT_TRUE(TakeInfoTexts().empty());  // and so are the popups
}

// The invitee's side: the invitation holds the party with the own entry invited; an invitation for
// another player is not for this controller.
TEST_F(PartyTest, AnInvitationReachesOnlyTheInvitedPlayer) {
  Player local = MakeLocal(WithParty(), 1, "Me");
  Player mira = MakeRemote(WithParty(), 1, "Mira");
  std::vector<std::shared_ptr<PartyInviteReceivedEventData>> received;
  local.entity->EventInstanceObserver()->Subscribe(
      EventType::PartyInviteReceived, [&](const std::shared_ptr<IEventData>& data) {
        received.push_back(std::dynamic_pointer_cast<PartyInviteReceivedEventData>(data));
      });
  auto invite = std::make_shared<ServerPartyInvitePacket>();
  invite->PlayerGuid = mira.entity->PlayerGuid;
  invite->Party = PartyOf({{&mira, Rank::Leader}, {&local, Rank::Invited}});
  Send(invite);
  // The first message reached the local player but named Mira, so no party is taken over from it.
  EXPECT_FALSE(PartyOfPlayer(local).IsInParty());

  // A copy, so that the message already sent stays as it was. It keeps the party and the address,
  // and only whom it is for, the inviter and the expiry are set anew.
  invite = std::make_shared<ServerPartyInvitePacket>(*invite);
  invite->PlayerGuid = local.entity->PlayerGuid;
  invite->InviterGuid = mira.entity->PlayerGuid;
  invite->ExpiresAt = world.ServerUtcNow().AddSeconds(30);
  Send(invite);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]->InviterGuid, mira.entity->PlayerGuid);
  EXPECT_EQ(received[0]->ExpiresAt, invite->ExpiresAt);
  EXPECT_TRUE(PartyOfPlayer(local).IsInParty());
  // An invited player counts as in the party but not as a member of it, which is why this check
  // differs from the one above.
  EXPECT_FALSE(PartyOfPlayer(local).IsLocalPartyMember());
  // Declining: the server says the invited player left; an invited player sees nothing.
  ToLocal<ServerPartyMemberLeftPacket>(local.entity->PlayerGuid);
  EXPECT_FALSE(PartyOfPlayer(local).IsInParty());
  EXPECT_TRUE(TakeInfoTexts().empty());
}

TEST_F(PartyTest, AVisibleRemotePlayerKicked) {
  Player local = MakeLocal(WithParty(), 1, "Me");
  Player mira = MakeRemote(WithParty(), 1, "Mira");
  Player ned = MakeRemote(WithParty(), 1, "Ned");
  const auto entries =
      std::vector<Entry>{{&local, Rank::Leader}, {&mira, Rank::Member}, {&ned, Rank::Member}};
  Join(local.entity->PlayerGuid, PartyOf(entries));
  // Mira's controller needs a party of its own, or it would have nothing to leave when she is
  // kicked.
  Join(mira.entity->PlayerGuid, PartyOf(entries));
  EXPECT_EQ(Buffs(local), kPartyBuffs);
  // Recording starts after the joins, so their events stay out of the list.
  Record(*local.entity, "local", {EventType::PartyMemberUpdated, EventType::PartyGlobalLeft});
  // Listens for both ways of leaving. Mira's list below holds only 57, PartyGlobalLeft, so
  // PartyLeft was not sent for her.
  Record(*mira.entity, "mira", {EventType::PartyGlobalLeft, EventType::PartyLeft});

  ToLocal<ServerPartyMemberKickPacket>(mira.entity->PlayerGuid);
  EXPECT_FALSE(PartyOfPlayer(local).IsInLocalParty(mira.entity->PlayerGuid));
  EXPECT_EQ(PartyOfPlayer(local).Party()->PartyMembers.size(), 2u);
  EXPECT_FALSE(PartyOfPlayer(mira).IsInParty());
  EXPECT_EQ(TakeInfoTexts(), std::vector<std::string>{"Mira was kicked from the Party"});
  // The remote controller leaves in the global form: every entity hears it.
  EXPECT_EQ(events, (std::vector<std::string>{"local 55", "local 57", "mira 57"}));
  // Two full members remain: the boosts stay.
  EXPECT_EQ(Buffs(local), kPartyBuffs);

  // The local player kicked: it leaves, then reads why; the boosts go.
  events.clear();
  ToLocal<ServerPartyMemberKickPacket>(local.entity->PlayerGuid);
  EXPECT_FALSE(PartyOfPlayer(local).IsInParty());
  // The same message as for Mira, but the text changes to "You" when the guid is the local
  // player's.
  EXPECT_EQ(TakeInfoTexts(), std::vector<std::string>{"You were kicked from the Party"});
  EXPECT_TRUE(Buffs(local).empty());
}

TEST_F(PartyTest, ANewLeader) {
  Player local = MakeLocal(WithParty(), 1, "Me");
  Player mira = MakeRemote(WithParty(), 1, "Mira");
  Join(local.entity->PlayerGuid, PartyOf({{&local, Rank::Leader}, {&mira, Rank::Member}}));
  NewLeader(mira.entity->PlayerGuid);
  // The message names only the new leader, so the controller has to lower the former one itself.
  EXPECT_FALSE(PartyOfPlayer(local).IsLocalPartyLeader());
  EXPECT_EQ(PartyOfPlayer(local).Party()->GetPartyLeader()->PlayerGuid, mira.entity->PlayerGuid);
  NewLeader(mira.entity->PlayerGuid);  // already the leader: nothing
  NewLeader(Guid::NewGuid());          // not in the party: nothing
  NewLeader(local.entity->PlayerGuid);
  EXPECT_TRUE(PartyOfPlayer(local).IsLocalPartyLeader());
  // Four messages, two texts: the repeated leader and the unknown guid leave no popup.
  EXPECT_EQ(TakeInfoTexts(),
            (std::vector<std::string>{"Mira is now the Party Leader", "You are now the Party Leader"}));
  // The former leader's requests: a member may not kick.
  NewLeader(mira.entity->PlayerGuid);
  // Throws away the popup of this last change, so that only the refusals are left to compare.
  TakeInfoTexts();
  // Both requests are refused on the client: each gives a popup and no packet goes out. Leaving
  // needs no rank, so the Leave further down does send one.
  PartyOfPlayer(local).KickPlayer(mira.entity->PlayerGuid);
  PartyOfPlayer(local).MakePlayerLeader(mira.entity->PlayerGuid);
  EXPECT_TRUE(TakeSent<ClientPartyKickPacket>().empty());
  EXPECT_TRUE(TakeSent<ClientPartyMakeLeaderPacket>().empty());
  EXPECT_EQ(TakeInfoTexts(), (std::vector<std::string>{"Only the Party Leader can perform that action",
                                                       "Only the Party Leader can perform that action"}));
  PartyOfPlayer(local).Leave();
  EXPECT_EQ(TakeSent<ClientPartyLeavePacket>().size(), 1u);
}

// How a break-up reads depends on who is left; the chat leaves the party channel.
TEST_F(PartyTest, Disbands) {
  Player local = MakeLocal(WithParty(), 1, "Me");
  Player mira = MakeRemote(WithParty(), 1, "Mira");
  Player ned = MakeRemote(WithParty(), 1, "Ned");
  struct Case {
    std::vector<Entry> entries;
    std::vector<std::string> texts;
  };
  Record(*local.entity, "local", {EventType::PartyLeft});
  // The text follows from the entries at the moment of the break-up. A leader with only an invited
  // Mira reads it as her declining; any other full member makes it "Party disbanded", with or
  // without Ned's invitation; a player who was only invited reads nothing.
  for (const Case& c : std::vector<Case>{
           {{{&local, Rank::Leader}, {&mira, Rank::Invited}},
            {"<color=#00FFFFFF>Mira</color> declined the party invitation"}},
           {{{&local, Rank::Leader}, {&mira, Rank::Member}}, {"Party disbanded"}},
           {{{&local, Rank::Member}, {&mira, Rank::Leader}, {&ned, Rank::Invited}}, {"Party disbanded"}},
           {{{&local, Rank::Invited}, {&mira, Rank::Leader}}, {}},
       }) {
    // Each pass joins anew, because the disband of the pass before left the player without a
    // party.
    Join(local.entity->PlayerGuid, PartyOf(c.entries));
    // Put on the party channel first, so that the switch back to the general one can be seen.
    chat.active = ChatChannel::Party;
    // Clears the event of the pass before; each disband has to give exactly one PartyLeft, number
    // 56.
    events.clear();
    Send(std::make_shared<ServerPartyDisbandPacket>());
    EXPECT_FALSE(PartyOfPlayer(local).IsInParty());
    EXPECT_EQ(TakeInfoTexts(), c.texts);
    EXPECT_EQ(events, std::vector<std::string>{"local 56"});
    EXPECT_EQ(chat.active, ChatChannel::Channel);
    EXPECT_TRUE(Buffs(local).empty());
  }
  // Without a party the requests are refused here.
  PartyOfPlayer(local).Leave();
  // Having no party is what gets reported here, not the lack of the leader's rank.
  PartyOfPlayer(local).KickPlayer(mira.entity->PlayerGuid);
  EXPECT_TRUE(TakeSent<ClientPartyLeavePacket>().empty());
  EXPECT_TRUE(TakeSent<ClientPartyKickPacket>().empty());
  EXPECT_EQ(TakeInfoTexts(), (std::vector<std::string>{"Party not found", "Party not found"}));
}

TEST_F(PartyTest, LeavingAndMembersLeavingOrReconnecting) {
  Player local = MakeLocal(WithParty(), 1, "Me");
  Player mira = MakeRemote(WithParty(), 1, "Mira");
  Player ned = MakeRemote(WithParty(), 1, "Ned");
  Join(local.entity->PlayerGuid,
       PartyOf({{&local, Rank::Leader}, {&mira, Rank::Member}, {&ned, Rank::Invited}}));
  ToLocal<ServerPartyMemberDisconnectedPacket>(mira.entity->PlayerGuid);
  std::shared_ptr<PartyMember> entry;
  // entry shares the record held in the party's list. The connected message later flips the flag
  // on that same object, so the check after it needs no new lookup.
  ASSERT_TRUE(PartyOfPlayer(local).Party()->TryGetPartyMember(mira.entity->PlayerGuid, entry));
  EXPECT_TRUE(entry->Disconnected);
  ToLocal<ServerPartyMemberConnectedPacket>(mira.entity->PlayerGuid);
  EXPECT_FALSE(entry->Disconnected);
  // The three messages below are of one type, and the reader's text depends on whom they name: an
  // invited entry declined, a member left, and the local player gets "You". The disconnect and
  // reconnect above add no popup.
  ToLocal<ServerPartyMemberLeftPacket>(ned.entity->PlayerGuid);
  ToLocal<ServerPartyMemberLeftPacket>(mira.entity->PlayerGuid);
  ToLocal<ServerPartyMemberLeftPacket>(local.entity->PlayerGuid);
  EXPECT_EQ(TakeInfoTexts(),
            (std::vector<std::string>{"<color=#00FFFFFF>Ned</color> declined the party invitation",
                                      "<color=#00FFFFFF>Mira</color> left the party", "You left the Party"}));
  EXPECT_FALSE(PartyOfPlayer(local).IsInParty());
}

// Messages without what they are about are logged and change nothing.
TEST_F(PartyTest, MessagesWithoutTheirGuidOrRecordAreIgnored) {
  Player local = MakeLocal(WithParty(), 1, "Me");
  Player mira = MakeRemote(WithParty(), 1, "Mira");
  Join(local.entity->PlayerGuid, nullptr);
  EXPECT_FALSE(PartyOfPlayer(local).IsInParty());
  // A proper party comes next, so the messages that follow have something they could wrongly
  // change.
  Join(local.entity->PlayerGuid, PartyOf({{&local, Rank::Leader}, {&mira, Rank::Member}}));
  Update(nullptr);
  // The rank is Leader on purpose: if this record were applied, it would show as a third entry or
  // as a change of leader.
  auto nameless = Member(mira, Rank::Leader);
  nameless->PlayerGuid = Guid();
  Update(nameless);
  ToLocal<ServerPartyMemberKickPacket>(Guid());
  ToLocal<ServerPartyMemberLeftPacket>(Guid());
  NewLeader(Guid());
  auto invite = std::make_shared<ServerPartyInvitePacket>();
  invite->PlayerGuid = local.entity->PlayerGuid;
  Send(invite);
  EXPECT_EQ(PartyOfPlayer(local).Party()->PartyMembers.size(), 2u);
  EXPECT_TRUE(PartyOfPlayer(local).IsLocalPartyLeader());
  EXPECT_TRUE(TakeInfoTexts().empty());
  // One error for each message that was turned down: the join without a party, the update without
  // a record, the update, kick, leave and new leader with an empty guid, and the invitation
  // without a party make seven.
  EXPECT_GE(world.Engine().log().Count(engine::LogType::Error), 7);
}

TEST_F(PartyTest, TheInviteCooldownRunsOnTheServerClock) {
  Player local = MakeLocal(WithParty(), 1, "Me");
  Player mira = MakeRemote(WithParty(), 1, "Mira");
  Player ned = MakeRemote(WithParty(), 1, "Ned");
  Join(local.entity->PlayerGuid, PartyOf({{&local, Rank::Leader}, {&ned, Rank::Member}}));
  // Taken just before the invitation, so that start plus 60 seconds is the instant at which the
  // cooldown expires.
  const DateTime start = world.ServerUtcNow();
  Update(Member(mira, Rank::Invited));
  // Removes Mira's entry, so from here on only the cooldown can refuse her.
  ToLocal<ServerPartyMemberLeftPacket>(mira.entity->PlayerGuid);  // Mira declines
  auto& party = PartyOfPlayer(local);
  const Guid id = mira.entity->PlayerGuid;
  EXPECT_FALSE(party.CanInvitePlayer(id, 1));
  // The server's time is the local clock plus this offset. Setting the local clock to start plus
  // 60 seconds minus the offset therefore puts the server's clock exactly on the expiry.
  const TimeSpan offset = world.ServerUtcNow() - world.UtcClock().UtcNow();
  world.UtcClock().SetUtcNow(start.AddSeconds(60) - offset);
  EXPECT_FALSE(party.CanInvitePlayer(id, 1));  // at the expiry instant
  // A single tick past the expiry is enough: the instant itself still refuses, the next tick
  // allows.
  world.UtcClock().SetUtcNow(start.AddSeconds(60) - offset + TimeSpan(1));
  EXPECT_TRUE(party.CanInvitePlayer(id, 1));
  // A full party takes no one, invited entries counted.
  Player others[3] = {MakeRemote(WithParty()), MakeRemote(WithParty()), MakeRemote(WithParty())};
  Update(Member(others[0], Rank::Invited));
  Update(Member(others[1], Rank::Invited));
  // The local player, Ned and two invited players make four, so a fifth still fits. The update
  // below fills that place.
  EXPECT_TRUE(party.CanInvitePlayer(others[2].entity->PlayerGuid, 1));  // four entries
  Update(Member(others[2], Rank::Invited));
  EXPECT_TRUE(party.IsPartyFull());
  // A new guid has neither an entry nor a cooldown, so only the full party can refuse it.
  EXPECT_FALSE(party.CanInvitePlayer(Guid::NewGuid(), 1));
}

// The invited player's faction, whether the faction lists are loaded, and the answer expected from
// both the group check and the invitation.
struct FactionCase {
  const char* name;
  std::int32_t other;
  bool withGroups;
  bool same;
};

class FactionGroups : public PartyTest, public ::testing::WithParamInterface<FactionCase> {};

TEST_P(FactionGroups, InviteOnlyWithinTheFactionGroup) {
  if (GetParam().withGroups) {
    auto entry = [](ChannelInstanceType type, std::int32_t id, std::vector<std::int32_t> ids) {
      auto f = std::make_shared<FactionInformation>();
      f->InstanceType = type;
      f->FactionId = id;
      f->GroupedFactionIds = std::move(ids);
      return f;
    };
    // Factions 1, 2 and 3 exist, but group 9 takes in only 1 and 2. So 1 with 2 passes, while 1
    // with 3 fails although both are known.
    FactionsByType factions;
    factions[ChannelInstanceType::Faction] = {entry(ChannelInstanceType::Faction, 1, {}),
                                              entry(ChannelInstanceType::Faction, 2, {}),
                                              entry(ChannelInstanceType::Faction, 3, {})};
    factions[ChannelInstanceType::FactionGroup] = {entry(ChannelInstanceType::FactionGroup, 9, {1, 2})};
    world.Network().SetFactions(factions);
  }
  Player local = MakeLocal(WithParty(), 1);
  // The local player is of faction 1, so the bare check and the invitation have to agree. The
  // player has no party and the guid is new, which leaves the faction as the only ground for
  // refusal.
  EXPECT_EQ(PlayerPartyController::AreInSameFactionGroup(1, GetParam().other), GetParam().same);
  EXPECT_EQ(PartyOfPlayer(local).CanInvitePlayer(Guid::NewGuid(), GetParam().other), GetParam().same);
}

// Without groups only equal ids match: 1 with 1 passes and 1 with 2 does not, while the same pair
// passes once group 9 is loaded. The names become part of the test names, so they have to be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FactionGroups,
                         ::testing::Values(FactionCase{"SameFaction", 1, false, true},
                                           FactionCase{"OtherWithoutGroups", 2, false, false},
                                           FactionCase{"OtherInTheGroup", 2, true, true},
                                           FactionCase{"OtherOutsideTheGroup", 3, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnhold
