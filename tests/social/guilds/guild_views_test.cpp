#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/players/bag_item_reads.h"
#include "hud/actions/button_action_data.h"
#include "shared/inventory/item_constants.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/packets/server/guild_packets.h"
#include "social/friends/player_friend_view.h"
#include "social/guilds/guild_windows.h"
#include "social/guilds/player_guild_controller.h"
#include "social/social_world.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_dialog_view.h"

namespace varnhold {
namespace {

using ViewRank = GuildMemberRank;

// Entries start out online. A test that needs another status changes it afterwards.
std::shared_ptr<GuildMember> ViewEntry(ViewRank rank, const std::string& name, Guid player, Guid guild) {
  auto entry = std::make_shared<GuildMember>();
  entry->PlayerGuid = player;
  entry->GuildGuid = guild;
  entry->Rank = rank;
  entry->Name = name;
  entry->OnlineStatus = PlayerOnlineStatusType::Online;
  return entry;
}

// Holds the local player, the guild window and the popup dialog for one test. MakeMember and Open
// may be called repeatedly, as the loops do, and each call replaces the player or window of the
// round before.
class GuildViewsTest : public SocialWorld {
 protected:
  GuildViewsTest() {
    auto& popupRoot = world.Engine().CreateObject("Popups");
    dialog = &CommonPopupBuilders::BuildPopupDialogView(popupRoot);
    // The dialog is registered before any view runs, so a view that asks for confirmation finds it
    // and the test can answer through the same pointer.
    popups->AddPopups({engine::Ref<PopupWindow>(dialog)}, {});
  }

  // The local player (faction 1) with the given rank in its own guild, or outside any guild.
  PlayerGuildController& MakeMember(std::optional<ViewRank> rank) {
    // The previous player goes first, so that a loop over ranks never has two local players at
    // once.
    if (me.entity) me.entity->Destroy();
    me = MakeLocal([&](PlayerEntity& p) {
      std::shared_ptr<Guild> guild;
      // Without a rank the guild pointer stays null, and the controller receives that as being
      // outside any guild.
      if (rank) {
        guild = std::make_shared<Guild>();
        guild->GuildData = std::make_shared<GuildData>();
        guild->GuildData->GuildGuid = ownGuid;
        guild->GuildData->Name = "Wolves";
        guild->GuildData->Prefix = "WLF";
        guild->GuildData->FactionId = 1;
        const bool leads = *rank == ViewRank::Leader;
        // The guild must have exactly one leader, so Lea joins only if the local player doesn't
        // lead. Bo is then R1, but becomes R4 under a leading local player, one step below the
        // leadership that the promotion test offers him.
        if (!leads) guild->GuildMembers.push_back(ViewEntry(ViewRank::Leader, "Lea", leaderGuid, ownGuid));
        guild->GuildMembers.push_back(ViewEntry(leads ? ViewRank::R4 : ViewRank::R1, "Bo", boGuid, ownGuid));
        guild->GuildMembers.push_back(ViewEntry(ViewRank::Invited, "Ivo", Guid::NewGuid(), ownGuid));
        guild->GuildMembers.push_back(ViewEntry(*rank, "Me", p.PlayerGuid, ownGuid));
      }
      p.AddController<PlayerGuildController>(
          std::make_shared<PlayerGuildController>(guild, PlayerGuildController::MemberList{}));
    });
    // The reference is good only until the next MakeMember, which destroys the entity that holds
    // the controller.
    return *me.entity->GetController<PlayerGuildController>();
  }

  // The returned view belongs to the window member, so a reference from an earlier call should not
  // be used after the next one.
  GuildView& Open(std::shared_ptr<const Guild> guild) {
    window = GuildInfoWindow::Build(world.Engine().activeScene());
    world.Pump();
    auto data = std::make_shared<GuildInfoScreenData>();
    data->Guild = std::move(guild);
    window.view->Show(data);
    return *window.view;
  }

  // The new GuildGuid differs from ownGuid, which makes this a foreign guild even for a player who
  // is in one. Rey's open application and the tags in the description are there for the member
  // count and the plain text checks.
  static std::shared_ptr<Guild> OtherGuild(std::int32_t faction, bool allowRequests) {
    auto guild = std::make_shared<Guild>();
    guild->GuildData = std::make_shared<GuildData>();
    guild->GuildData->GuildGuid = Guid::NewGuid();
    guild->GuildData->Name = "Owls";
    guild->GuildData->Prefix = "OWL";
    guild->GuildData->FactionId = faction;
    guild->GuildData->AllowRequests = allowRequests;
    guild->GuildData->Description = "<b>Night</b>\nflyers";
    guild->GuildMembers = {
        ViewEntry(ViewRank::Leader, "Oda", Guid::NewGuid(), guild->GuildData->GuildGuid),
        ViewEntry(ViewRank::Requested, "Rey", Guid::NewGuid(), guild->GuildData->GuildGuid)};
    return guild;
  }

  PopupDialogView* dialog = nullptr;
  Player me;
  GuildInfoWindow window;
  // These stay fixed for the whole test, so a packet can be compared with the member it should
  // name.
  const Guid ownGuid = Guid::NewGuid(), leaderGuid = Guid::NewGuid(), boGuid = Guid::NewGuid();
};

TEST_F(GuildViewsTest, InformationAndManagementFollowTheShownGuildAndTheLocalRank) {
  struct Case {
    const char* name;
    std::optional<ViewRank> rank;
    bool ownShown;
    std::int32_t faction;
    bool allow;
    bool apply, group, ownTabs, manageMembers, manageGuild, leave;
  };
  // Faction and openness only shape the foreign guild. Rows with ownShown take the controller's
  // guild instead, and their values in those two columns have no effect.
  const Case cases[] = {
      {"no guild, open guild of the own realm", std::nullopt, false, 1, true, true, true, false, false, false,
       false},
      {"no guild, other realm", std::nullopt, false, 2, true, false, false, false, false, false, false},
      {"no guild, closed guild", std::nullopt, false, 1, false, false, false, false, false, false, false},
      {"a member looks at another guild", ViewRank::R1, false, 1, true, false, false, false, false, false,
       false},
      {"a member at home", ViewRank::R1, true, 1, true, false, false, true, false, false, true},
      {"an officer at home", ViewRank::R4, true, 1, true, false, false, true, true, false, true},
      {"the leader at home", ViewRank::Leader, true, 1, true, false, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    PlayerGuildController& guilds = MakeMember(c.rank);
    GuildView& view = Open(c.ownShown ? guilds.Guild() : OtherGuild(c.faction, c.allow));
    EXPECT_EQ(view.IsOwnGuild(), c.ownShown) << c.name;
    EXPECT_EQ(view.InfoView->ButtonsGroup->activeSelf(), c.group) << c.name;
    // For a player with a rank the whole button group is expected to be hidden, so the state of
    // the single button inside it says nothing there.
    if (!c.rank) {
      EXPECT_EQ(view.InfoView->ApplyButton->activeSelf(), c.apply) << c.name;
    }
    EXPECT_EQ(view.Tabs->Tabs[2]->object().activeSelf(), c.ownTabs) << c.name;
    EXPECT_EQ(view.SearchGuildsButton->activeSelf(), c.ownTabs) << c.name;
    if (!c.ownShown) {
      EXPECT_EQ(view.InfoView->GuildName->text, "[OWL] Owls") << c.name;
      // The guild has two entries but counts one member: Oda is the leader, while Rey has only
      // applied.
      EXPECT_EQ(view.InfoView->GuildMemberCount->text, "1 / 25") << c.name;
      EXPECT_EQ(view.InfoView->GuildDescription->text, "Night\nflyers") << c.name;
      // The management checks need the own guild, so rows with a foreign guild end here.
      continue;
    }
    view.SelectTab(3);
    GuildManageView& manage = *view.ManageView;
    EXPECT_EQ(manage.ManageMembersButtons[0]->activeSelf(), c.manageMembers) << c.name;
    EXPECT_EQ(manage.ManageGuildButtons[1]->activeSelf(), c.manageGuild) << c.name;
    EXPECT_EQ(manage.LeaveButton->activeSelf(), c.leave) << c.name;
    // Refreshing the tab sends nothing; a toggle by the leader sends one message.
    TakeSent<ClientGuildAllowRequestsUpdatePacket>();
    // Selecting the tab again makes the view fill the toggle from the guild data. If that counted
    // as a change by the user, merely looking at the tab would send an update.
    view.SelectTab(3);
    EXPECT_TRUE(TakeSent<ClientGuildAllowRequestsUpdatePacket>().empty()) << c.name;
    if (c.manageGuild) {
      // The opposite of the current value is set, so that the toggle really changes.
      manage.AllowRequests->SetIsOn(!manage.AllowRequests->isOn());
      EXPECT_EQ(TakeSent<ClientGuildAllowRequestsUpdatePacket>().size(), 1u) << c.name;
    }
  }
}

TEST_F(GuildViewsTest, MembersShowTheirAvatarAndOneOfThreeOnlineMarks) {
  LoadPortraits();
  auto guild = OtherGuild(1, true);
  const Guid guildGuid = guild->GuildData->GuildGuid;
  // Oda and Rey are removed, so the rows of the R1 section correspond to the cases by index.
  guild->GuildMembers.clear();
  struct Case {
    const char* name;
    std::uint8_t classType;
    std::int32_t avatar;
    PlayerOnlineStatusType status;
    const char* portrait;
    const char* mark;
  };
  // ClassType selects the Female or Male set and Avatar the number in it. Avatar 7 ends at Male0,
  // so a number without a portrait falls back to 0 instead of leaving the picture blank.
  const Case cases[] = {
      {"On", 1, 1, PlayerOnlineStatusType::Online, "Female1", "Online"},
      {"Off", 0, 1, PlayerOnlineStatusType::Offline, "Male1", "Offline"},
      {"Who", 0, 7, PlayerOnlineStatusType::Unknown, "Male0", "Unknown"},
  };
  for (const Case& c : cases) {
    auto entry = ViewEntry(ViewRank::R1, c.name, Guid::NewGuid(), guildGuid);
    entry->ClassType = c.classType;
    entry->Avatar = c.avatar;
    entry->OnlineStatus = c.status;
    guild->GuildMembers.push_back(entry);
  }
  MakeMember(std::nullopt);
  GuildView& view = Open(guild);
  ASSERT_NE(view.MembersView, nullptr);
  // The members view is filled directly, without selecting its tab.
  view.MembersView->UpdateView(guild);
  GuildMembersRankView* section = view.MembersView->Sections().at(ViewRank::R1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    GuildMemberView& row = *section->_memberViews[i];
    ASSERT_NE(row.Avatar->sprite, nullptr);
    EXPECT_EQ(row.Avatar->sprite->name, cases[i].portrait);
    // The names of all active marks are joined. Two marks at once would give something like
    // OnlineOffline and no mark would give nothing, so equality also proves that exactly one is
    // on.
    std::string shown;
    for (const auto& [mark, object] :
         {std::pair{"Online", row.OnlineStatus->Online}, std::pair{"Offline", row.OnlineStatus->Offline},
          std::pair{"Unknown", row.OnlineStatus->Unknown}})
      if (object->activeSelf()) shown += mark;
    EXPECT_EQ(shown, cases[i].mark);
  }
}

TEST_F(GuildViewsTest, APromotionNamesTheEntryOfTheDialogsOpening) {
  // As the local player leads, Bo is R4, and his next rank is Leader. That is why the dialog asks
  // about a new leader.
  PlayerGuildController& guilds = MakeMember(ViewRank::Leader);
  GuildView& view = Open(guilds.Guild());
  view.SelectTab(3);
  view.ManageView->ShowManageMembers();
  world.Pump();
  GuildMemberManageView* boRow = nullptr;
  // The row is found by name, because its position depends on how the list is sorted.
  for (auto* row :
       view.ManageView->MembersDialog->object().GetComponentsInChildren<GuildMemberManageView>(false))
    if (row->GuildMember && row->GuildMember->Name == "Bo") boRow = row;
  ASSERT_NE(boRow, nullptr);
  EXPECT_TRUE(boRow->IncreaseRankButton->activeSelf());
  // This only opens the dialog. The packet leaves when Ok is called further down.
  boRow->IncreaseRank();
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(dialog->_title->text, "Increase Rank");
  EXPECT_EQ(dialog->_message->text,
            "Are you sure you want to set <color=#00FFFFFF>Bo's</color> as the new leader?");

  // A member update re-sorts the list and refills the rows while the dialog is open.
  auto update = std::make_shared<ServerGuildMemberUpdatePacket>();
  // Al is new to the guild, so after the refill boRow may show someone else. The dialog must keep
  // the player it was opened for, or the leadership would go to the wrong member.
  update->GuildMember = ViewEntry(ViewRank::R1, "Al", Guid::NewGuid(), ownGuid);
  // The update is addressed to the local player, whose guild controller has to take it in.
  update->ServerInstanceId = world.LocalPlayerId();
  world.Server().Send(update);
  world.Pump();
  dialog->Ok();
  const auto sent = TakeSent<ClientGuildSetMemberLevelPacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->PlayerGuid, boGuid);
  EXPECT_EQ(sent[0]->MemberLevel, ViewRank::Leader);
}

// For R1 the click must stay without a packet. For R4 the first click sets the star and the second
// removes it.
TEST_F(GuildViewsTest, TheStarTogglesForOfficersOnly) {
  for (ViewRank rank : {ViewRank::R1, ViewRank::R4}) {
    PlayerGuildController& guilds = MakeMember(rank);
    GuildView& view = Open(guilds.Guild());
    view.SelectTab(2);
    GuildSkillItemView& first = *view.SkillsView->_guildSkillItemViews[0];
    TakeSent<ClientGuildStarSkillUpdatePacket>();
    first.SetStar();
    auto sent = TakeSent<ClientGuildStarSkillUpdatePacket>();
    if (rank == ViewRank::R1) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->Skill, GuildSkillType::AttackPercentBoost);
    // No server answers in this test, so the accepted star is written into the guild data by hand.
    // The view compares against that value, and the next click on the same skill therefore sends
    // an empty Skill to clear it.
    guilds.Guild()->GuildData->StarSkill = GuildSkillType::AttackPercentBoost;
    first.SetStar();
    sent = TakeSent<ClientGuildStarSkillUpdatePacket>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->Skill, std::nullopt);
  }
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// Adds the search window to the guild fixture. OpenSearch comes first, then AnswerSearch plays the
// server's reply, and ShownRows reads the rows of the open window.
class GuildSearchViewsTest : public GuildViewsTest {
 protected:
  GuildSearchOrCreateView& OpenSearch() {
    searchWindow = GuildSearchWindow::Build(world.Engine().activeScene());
    world.Pump();
    searchWindow.view->Show(nullptr);
    world.Pump();
    return *searchWindow.view;
  }
  // Each guild gets its own letter: index 2 becomes Guildc with the prefix GCC. The count must
  // stay within 26, or the names run past the letters.
  void AnswerSearch(int count) {
    auto answer = std::make_shared<ServerGuildsSearchPacket>();
    for (int i = 0; i < count; ++i) {
      auto guild = std::make_shared<SearchGuild>();
      guild->GuildGuid = Guid::NewGuid();
      guild->Name = "Guild" + std::string(1, static_cast<char>('a' + i));
      guild->Prefix = "G" + std::string(2, static_cast<char>('A' + i));
      guild->AllowRequests = true;
      guild->FactionId = 1;
      answer->Results.push_back(guild);
    }
    answer->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(answer);
    world.Pump();
  }
  // The view keeps a set of row objects and switches off those it doesn't need, so the active ones
  // are counted, each adding 1.
  int ShownRows() const {
    int shown = 0;
    for (const auto& row : searchWindow.view->SearchView->GuildSearchItemViews)
      shown += row->object().activeSelf();
    return shown;
  }
  GuildSearchWindow searchWindow;
};

TEST_F(GuildSearchViewsTest, PagesFilterAndTheButtonsOfAMember) {
  for (bool member : {false, true}) {
    MakeMember(member ? std::optional<ViewRank>(ViewRank::R1) : std::nullopt);
    // Packets from the round before are dropped, so the single search counted below comes from
    // opening the window.
    TakeSent<ClientGuildsSearchPacket>();
    GuildSearchOrCreateView& view = OpenSearch();
    EXPECT_EQ(TakeSent<ClientGuildsSearchPacket>().size(), 1u);
    AnswerSearch(11);
    SearchGuildView& search = *view.SearchView;
    ASSERT_EQ(search.Filtered().size(), 11u);
    EXPECT_EQ(search.Pager->pageCount(), 3);
    EXPECT_EQ(ShownRows(), 5);
    // Two steps lead from page 0 to page 2, where 11 - 2 * 5 = 1 row remains.
    search.Pager->PageUp();
    search.Pager->PageUp();
    EXPECT_EQ(ShownRows(), 1);
    EXPECT_FALSE(search.NothingFound->activeSelf());
    // A member of a guild can browse the list but neither apply nor found a guild, so both the
    // row's button and the second tab are hidden.
    EXPECT_EQ(search.GuildSearchItemViews[0]->ApplyButton->activeSelf(), !member);
    EXPECT_EQ(view.Tabs->Tabs[1]->object().activeSelf(), !member);

    // The text gcc occurs only in the prefix GCC, not in the name Guildc, so this match shows that
    // prefixes are searched too. The single result is visible only if the search also leaves page
    // 2.
    search.SearchField->SetText("gcc");
    search.Search();
    ASSERT_EQ(search.Filtered().size(), 1u);
    EXPECT_EQ(search.Filtered()[0]->Name, "Guildc");
    EXPECT_EQ(ShownRows(), 1);
    search.SearchField->SetText("none");
    search.Search();
    EXPECT_TRUE(search.NothingFound->activeSelf());
    EXPECT_FALSE(search.Pager->object().activeSelf());
    search.SearchField->SetText("");
    search.Search();
    EXPECT_EQ(search.Filtered().size(), 11u);
    // The earlier steps had gone to page 2. A new search starts at the first page again.
    EXPECT_EQ(search.Pager->CurrentPage, 0);
    view.Hide();
  }
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// The bag's credit total, as the founding form reads it.
class FakeGuildBag : public Controller, public IBagItemTotals {
 public:
  explicit FakeGuildBag(std::int32_t credits) : credits(credits) {}
  void Activate() override {}
  void Deactivate() override {}
  // A bag without credits returns null rather than a slot with count 0, so the form also has to
  // cope with a missing slot.
  std::shared_ptr<InventorySlot> GetAllItemsOfId(std::int32_t itemId) const override {
    if (itemId != ItemConstants::CreditsId || credits == 0) return nullptr;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = itemId;
    slot->ItemCount = credits;
    return slot;
  }
  bool HasSpaceForItems(const std::vector<std::shared_ptr<InventorySlot>>&) const override { return true; }
  std::int32_t credits;
};

// Adds nothing of its own and exists to group the founding form's tests, which reach the form
// through OpenSearch.
class CreateGuildViewTest : public GuildSearchViewsTest {};

TEST_F(CreateGuildViewTest, TheCostFollowsTheBagAndTheButtonBothFields) {
  // The three amounts cover an absent slot, one credit too few and exactly the price.
  for (std::int32_t credits : {0, 999'999, 1'000'000}) {
    if (me.entity) me.entity->Destroy();
    // MakeMember isn't used here, because the player needs the bag as a second controller while it
    // is being set up.
    me = MakeLocal([&](PlayerEntity& p) {
      p.AddController<PlayerGuildController>(
          std::make_shared<PlayerGuildController>(nullptr, PlayerGuildController::MemberList{}));
      p.AddController<FakeGuildBag>(std::make_shared<FakeGuildBag>(credits));
    });
    GuildSearchOrCreateView& view = OpenSearch();
    view.SelectTab(1);
    CreateGuildView& create = *view.CreateView;
    EXPECT_EQ(create.Cost->Text->text, "1,000,000");
    // The price is affordable from exactly 1,000,000 on and is then white. With 999,999 it is red.
    const engine::Color expected =
        credits >= 1'000'000 ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1};
    EXPECT_EQ(create.Cost->Text->color, expected) << credits;
    view.Hide();
  }
  struct Case {
    std::string name, prefix;
    bool enabled, nameError, prefixError;
  };
  // The prefix field holds three characters, so a fourth typed letter never reaches the check.
  const Case cases[] = {
      {"Owl", "OWL", true, false, false},  {"Owl", "OW", false, false, true},
      {"Owl", "OWLS", true, false, false}, {"Owl", "OW1", false, false, true},
      {"Ow", "OWL", false, true, false},   {"Owl s", "OWL", false, true, false},
  };
  // The player of the last round stays in place with 1,000,000 credits, so only the two fields
  // decide whether the button is enabled.
  GuildSearchOrCreateView& view = OpenSearch();
  view.SelectTab(1);
  CreateGuildView& create = *view.CreateView;
  for (const Case& c : cases) {
    // Setting the texts is enough to run the checks again. Both fields are written before anything
    // is compared, so no text from the previous case can influence the result.
    create.NameField->SetText(c.name);
    create.PrefixField->SetText(c.prefix);
    EXPECT_EQ(create.CreateButton->interactable, c.enabled) << c.name << "/" << c.prefix;
    EXPECT_EQ(create.NameError->activeSelf(), c.nameError) << c.name << "/" << c.prefix;
    EXPECT_EQ(create.PrefixError->activeSelf(), c.prefixError) << c.name << "/" << c.prefix;
  }
  TakeSent<ClientGuildCreatePacket>();
  // The last case left a name with a space, which blocks the button, so valid texts are entered
  // again before Create.
  create.NameField->SetText("Owl");
  create.PrefixField->SetText("OWL");
  create.Create();
  const auto sent = TakeSent<ClientGuildCreatePacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->Name, "Owl");
  EXPECT_EQ(sent[0]->Prefix, "OWL");
}

}  // namespace
}  // namespace varnhold
