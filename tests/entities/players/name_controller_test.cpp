/*
 * Checks the text and colours that NameController puts on the name plates of players and NPCs.
 * MakeNamed builds a player with fake guild, membership and party controllers beside the
 * NameController, and a FakePlate that keeps the last values it was given. Names are coloured from
 * the local player's point of view, so tests of guild or party colours create the local player
 * before the others. All fake party controllers share one set, and the channel and factions live
 * on the world's network manager, so a change there concerns every plate at once.
 */
#include "entities/players/name_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "entities/characters/npc_entity.h"
#include "entities/players/name_plate_view.h"
#include "entities/players/player_world.h"
#include "net/faction_tables.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/merchant_packets.h"

namespace varnhold {
namespace {

// The name plate: what it was last told.
class FakePlate : public engine::Component, public INamePlateView {
 public:
  // Overwrites the last values but also counts the calls, so a redraw that gives the same text can
  // still be noticed.
  void SetName(const std::string& characterName, const std::string& factionName, bool isMyFaction,
               bool alignNameToCenter) override {
    name = characterName;
    faction = factionName;
    myFaction = isMyFaction;
    centred = alignNameToCenter;
    ++calls;
  }
  void FadeOut() override { ++fades; }
  std::string name, faction;
  bool myFaction = false, centred = false;
  int calls = 0, fades = 0;
};

// WithoutData is a guild object whose GuildData was never filled in, which differs from having no
// guild at all.
enum class GuildKind { None, Own, Other, WithoutData };

class NameTest : public PlayerWorld {
 protected:
  NameTest() {
    FactionsByType factions;
    auto own = std::make_shared<FactionInformation>();
    own->FactionName = "Vale";  // the signed-in player's faction (id 0 before any sign-in)
    factions[ChannelInstanceType::Faction] = {own};
    world.Network().Factions = factions;
    SetChannel(ChannelInstanceType::Faction);
  }

  // Puts a new channel in place of the old one. The tests call it before the plate is built or
  // before an update that draws it again.
  void SetChannel(ChannelInstanceType type) {
    auto channel = std::make_shared<ChannelInstance>();
    channel->ChannelInstanceType = type;
    world.Network().ChannelInstance = channel;
  }

  // Own and Other get the same default prefix and differ only in their guid, so a test that tells
  // them apart proves that the id is compared and not the text.
  std::shared_ptr<Guild> MakeGuild(GuildKind kind, const std::string& prefix = "WOLF") {
    if (kind == GuildKind::None) return nullptr;
    auto guild = std::make_shared<Guild>();
    if (kind == GuildKind::WithoutData) return guild;
    guild->GuildData = std::make_shared<GuildData>();
    guild->GuildData->GuildGuid = kind == GuildKind::Own ? ownGuild : Guid::NewGuid();
    guild->GuildData->Prefix = prefix;
    return guild;
  }

  // Keeps the player together with plain pointers to its parts. The controllers were handed over
  // to the entity, so the pointers are of use only while it lives.
  struct Named {
    Player player;
    NameController* names = nullptr;
    FakePlate* plate = nullptr;
    FakeGuild* guild = nullptr;
    FakeMembership* membership = nullptr;
  };

  // A player whose plate sits on a child of its body, with guild, party and membership controllers.
  Named MakeNamed(bool local, const std::string& name, UserLevel level, bool member, bool inParty,
                  GuildKind guild, const std::string& faction = "Vale") {
    Named n;
    // Captures the result by reference and fills it in while the player is being made, so the
    // pointers are set once MakeLocal or MakeRemote returns.
    auto add = [&](PlayerEntity& p) {
      engine::SceneObject& plateObject = world.Engine().CreateObject("Plate", p.Body());
      plateObject.SetActive(false);  // found inactive too
      n.plate = &plateObject.AddComponent<FakePlate>();
      n.guild = p.AddController(std::make_shared<FakeGuild>());
      n.guild->guild = MakeGuild(guild);
      n.membership = p.AddController(std::make_shared<FakeMembership>());
      n.membership->active = member;
      p.AddController(std::make_shared<FakeParty>(party));
      // Membership goes by the entity's address, and the set does not own the entities in it.
      if (inParty) party->insert(&p);
      // The controller starts with the same guild object and membership flag as the fakes, so the
      // two sources agree until a test changes one of them.
      n.names =
          p.AddController(std::make_shared<NameController>(name, faction, level, member, n.guild->guild));
    };
    n.player = local ? MakeLocal(add, 1, name) : MakeRemote(add, 1, name);
    return n;
  }

  Guid ownGuild = Guid::NewGuid();
  std::shared_ptr<std::set<const PlayerEntity*>> party = std::make_shared<std::set<const PlayerEntity*>>();
};

// One row describes the other player as the local one sees it, with the exact markup expected on
// the plate.
struct PlayerLineCase {
  std::string name;
  UserLevel level;
  bool member, inParty;
  GuildKind guild;
  std::string line;
};

class PlayerLines : public NameTest, public ::testing::WithParamInterface<PlayerLineCase> {};

TEST_P(PlayerLines, ColourThePrefixAndTheNameByTheLocalPlayersGuildAndParty) {
  const PlayerLineCase& t = GetParam();
  // The local player is in the party and in the own guild in every row, so only the other player's
  // data varies.
  MakeNamed(true, "Me", UserLevel::Standard, false, true, GuildKind::Own);
  Named other = MakeNamed(false, "Ann", t.level, t.member, t.inParty, t.guild);
  EXPECT_EQ(other.names->ViewName(), t.line);
  EXPECT_EQ(other.plate->name, t.line);
  EXPECT_TRUE(other.plate->centred);
  // The markup belongs to the plate; the entity keeps the bare name.
  EXPECT_EQ(other.player.entity->Name(), "Ann");
}

// The rows fix the order of precedence for the name: party first, then admin, then member, then
// standard. The prefix is coloured separately by guild: in OtherGuild a party member's name is
// #D700FFFF while the foreign prefix stays #FFEB04FF. A guild without data adds no prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerLines,
    ::testing::Values(PlayerLineCase{"PartyOverAdmin", UserLevel::Admin, true, true, GuildKind::None,
                                     "<color=#D700FFFF>Ann</color>"},
                      PlayerLineCase{"Admin", UserLevel::Admin, true, false, GuildKind::None,
                                     "<color=red>Ann</color>"},
                      PlayerLineCase{"GmShowsAsMember", UserLevel::Gm, true, false, GuildKind::None,
                                     "<color=#00FFFF>Ann</color>"},
                      PlayerLineCase{"GmShowsAsStandard", UserLevel::Gm, false, false, GuildKind::None,
                                     "<color=#FFEB04FF>Ann</color>"},
                      PlayerLineCase{"Member", UserLevel::Tester, true, false, GuildKind::None,
                                     "<color=#00FFFF>Ann</color>"},
                      PlayerLineCase{"Standard", UserLevel::Standard, false, false, GuildKind::None,
                                     "<color=#FFEB04FF>Ann</color>"},
                      PlayerLineCase{"OwnGuild", UserLevel::Standard, false, false, GuildKind::Own,
                                     "<color=#00FF00FF>[WOLF]</color> <color=#FFEB04FF>Ann</color>"},
                      PlayerLineCase{"OtherGuild", UserLevel::Standard, false, true, GuildKind::Other,
                                     "<color=#FFEB04FF>[WOLF]</color> <color=#D700FFFF>Ann</color>"},
                      PlayerLineCase{"GuildWithoutData", UserLevel::Standard, false, false,
                                     GuildKind::WithoutData, "<color=#FFEB04FF>Ann</color>"}),
    [](const auto& info) { return info.param.name; });

// The level is lowered when it is stored, which is why the two Gm rows above show the member and
// standard colours.
TEST_F(NameTest, TheGmLevelIsStoredAsStandard) {
  Named gm = MakeNamed(false, "Ann", UserLevel::Gm, false, false, GuildKind::None);
  EXPECT_EQ(gm.names->UserLevel(), UserLevel::Standard);
}

TEST_F(NameTest, ServerTextHoldingTagsShowsThemAsText) {
  MakeNamed(true, "Me", UserLevel::Standard, false, false, GuildKind::Own);
  Named sly = MakeNamed(false, "<color=red>Boss</color>", UserLevel::Standard, false, false, GuildKind::None,
                        "<b>Vale</b>");
  sly.guild->guild = MakeGuild(GuildKind::Other, "<i>X");
  // Faction text appears on a shared channel only, so the channel is opened before the update that
  // redraws the plate.
  SetChannel(ChannelInstanceType::Open);
  sly.names->UpdateGuild(sly.guild->guild);
  // The expected text is built with the same escaping function, so the test does not depend on how
  // a tag is escaped, only that every piece of server text is.
  EXPECT_EQ(sly.names->ViewName(), "<color=#FFEB04FF>[" + engine::EscapeRichText("<i>X") +
                                       "]</color> <color=#FFEB04FF>" +
                                       engine::EscapeRichText("<color=red>Boss</color>") + "</color>");
  EXPECT_EQ(sly.plate->faction, engine::EscapeRichText("<b>Vale</b>"));
  // Stripping removes the controller's own colour tags and brings back the text as it was typed,
  // tags included.
  EXPECT_EQ(engine::StripRichText(sly.plate->name), "[<i>X] <color=red>Boss</color>");
}

// The row separates the text shown from the own-faction flag, because the two do not go together.
struct FactionCase {
  std::string name;
  ChannelInstanceType channel;
  bool local;
  std::string faction;
  std::string shown;
  bool mine;
};

class FactionTags : public NameTest, public ::testing::WithParamInterface<FactionCase> {};

TEST_P(FactionTags, ShowOnSharedChannelsForOtherPlayers) {
  const FactionCase& t = GetParam();
  SetChannel(t.channel);
  Named n = MakeNamed(t.local, "Ann", UserLevel::Standard, false, false, GuildKind::None, t.faction);
  EXPECT_EQ(n.plate->faction, t.shown);
  EXPECT_EQ(n.plate->myFaction, t.mine);
}

// The signed-in faction is "Vale". On the faction channel the text is empty but the flag is still
// true, and the local player has no text even on an open channel. "Moor" in a faction group is
// shown and marked as foreign.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactionTags,
    ::testing::Values(FactionCase{"FactionChannel", ChannelInstanceType::Faction, false, "Vale", "", true},
                      FactionCase{"OpenOwnFaction", ChannelInstanceType::Open, false, "Vale", "Vale", true},
                      FactionCase{"GroupOtherFaction", ChannelInstanceType::FactionGroup, false, "Moor",
                                  "Moor", false},
                      FactionCase{"NeverTheLocalPlayer", ChannelInstanceType::Open, true, "Vale", "", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(NameTest, LeavingTheGuildRendersEveryPlateAgain) {
  Named me = MakeNamed(true, "Me", UserLevel::Standard, false, false, GuildKind::Own);
  Named mate = MakeNamed(false, "Mate", UserLevel::Standard, false, false, GuildKind::Own);
  Named other = MakeNamed(false, "Ann", UserLevel::Standard, false, false, GuildKind::Other);
  EXPECT_EQ(me.names->ViewName(), "<color=#00FF00FF>[WOLF]</color> <color=#FFEB04FF>Me</color>");
  EXPECT_EQ(mate.names->ViewName(), "<color=#00FF00FF>[WOLF]</color> <color=#FFEB04FF>Mate</color>");
  // Taken after all three players exist, since each one built may have caused redraws of its own.
  const int otherCalls = other.plate->calls;

  me.guild->guild = nullptr;  // the guild controller has let go first
  me.names->UpdateGuild(nullptr);
  EXPECT_EQ(me.names->ViewName(), "<color=#FFEB04FF>Me</color>");
  // The mate still has its guild and its prefix, but the prefix loses the own-guild colour because
  // the local player no longer has a guild to compare with.
  EXPECT_EQ(mate.plate->name, "<color=#FFEB04FF>[WOLF]</color> <color=#FFEB04FF>Mate</color>");
  // One redraw exactly, although this plate's text does not change.
  EXPECT_EQ(other.plate->calls, otherCalls + 1);
}

TEST_F(NameTest, PartyAndMembershipChangesAndRenames) {
  Named me = MakeNamed(true, "Me", UserLevel::Standard, false, true, GuildKind::None);
  Named ann = MakeNamed(false, "Ann", UserLevel::Standard, false, false, GuildKind::None);
  party->insert(ann.player.entity.get());
  // Called on the local player's controller, yet it is Ann's line that has to change: her colour
  // depends on the party they share.
  me.names->UpdateParty();
  EXPECT_EQ(ann.names->ViewName(), "<color=#D700FFFF>Ann</color>");

  // The party colour would hide the member colour, so the party has to be emptied first.
  party->clear();
  ann.membership->active = true;  // the membership controller is read on every rebuild
  ann.names->UpdateName();
  EXPECT_EQ(ann.names->ViewName(), "<color=#00FFFF>Ann</color>");

  auto rename = std::make_shared<ServerUpdateNamePacket>();
  rename->Name = "Anna";
  // The rename arrives through the entity's own observer. It changes both the entity and the
  // plate, and the member colour is kept.
  ann.player.entity->PacketInstanceObserver()->Invoke(rename);
  EXPECT_EQ(ann.player.entity->Name(), "Anna");
  EXPECT_EQ(ann.plate->name, "<color=#00FFFF>Anna</color>");
  // A rename with no name in it is logged and ignored, so "Anna" stays.
  rename->Name.reset();
  ann.player.entity->PacketInstanceObserver()->Invoke(rename);
  EXPECT_EQ(ann.player.entity->Name(), "Anna");
  EXPECT_TRUE(world.Engine().log().Contains("rename without a name"));

  ann.names->FadeOut();
  EXPECT_EQ(ann.plate->fades, 1);
}

// Without a body there is no plate, and ViewName gives back the plain name: neither the admin
// colour nor the guild prefix is added.
TEST_F(NameTest, WithoutABodyNothingIsBuilt) {
  PlayerEntity inspected(Guid::NewGuid(), 1);
  auto* names = inspected.AddController(
      std::make_shared<NameController>("Ann", "", UserLevel::Admin, false, MakeGuild(GuildKind::Other)));
  inspected.ActivateControllers();
  EXPECT_EQ(names->ViewName(), "Ann");
  names->FadeOut();  // no plate: nothing to fade
  inspected.Destroy();
}

// The name is given as the server sends it, with a title in square brackets at its end when there
// is one.
struct NpcCase {
  std::string name;
  NpcTypes type;
  std::string line;
};

// "Mira [Smith]" is split at the bracket: the title goes on the first line with its brackets, and
// the name without it on the second. "Eel" has no title and stays on one line. The name's colour
// differs between the enemy and the merchant.
TEST_F(NameTest, NpcLinesShowTheTitleAboveTheName) {
  const NpcCase cases[] = {
      {"Eel", NpcTypes::Enemy, "<color=#FFFFFFFF>Eel</color>"},
      {"Mira [Smith]", NpcTypes::Merchant, "<color=#00FFFFFF>[Smith]</color>\n<color=#00FF00FF>Mira</color>"},
  };
  for (const NpcCase& c : cases) {
    auto spawn = std::make_shared<ServerSpawnNpcPacket>();
    spawn->ServerInstanceId = Guid::NewGuid();
    NpcEntity npc(spawn);
    npc.NpcData = std::make_shared<Npc>();
    npc.NpcData->NpcData().Type = c.type;
    engine::SceneObject& body = world.Engine().CreateObject("Npc");
    body.AddComponent<NetworkEntityComponent>();
    auto& plate = body.AddComponent<FakePlate>();
    // The body, with the plate on it, is attached before the controller is added and activated, so
    // the plate is there to be found.
    npc.SetBody(&body);
    auto* names =
        npc.AddController(std::make_shared<NameController>(c.name, "", UserLevel::Standard, false, nullptr));
    npc.ActivateControllers();
    EXPECT_EQ(names->ViewName(), c.line);
    EXPECT_EQ(plate.name, c.line);
    EXPECT_EQ(plate.faction, "");
    // The entity ends with this pass while the body belongs to the world's engine, so the two are
    // parted before the entity is destroyed.
    npc.SetBody(nullptr);
    npc.Destroy();
  }
}

}  // namespace
}  // namespace varnhold
