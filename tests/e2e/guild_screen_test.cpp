// The guild screens as the running client composes them, against the sandbox over loopback: the HUD's
// guild button opens the search, the client founds a guild with the bag's credits, is refused a second
// one, renames it, invites a scripted player who accepts, promotes it and donates points to a skill.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_world.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "engine/ui/widgets.h"
#include "entities/network/send_to_server.h"
#include "hud/actions/screen_actions.h"
#include "inventory/bag_inventory_controller.h"
#include "meta/points/player_eldrith_points_controller.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/packets/server/info_packets.h"
#include "social/guilds/guild_windows.h"
#include "social/guilds/player_guild_controller.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "support/scripted_player.h"
#include "support/tab_tap.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kGuildScreenDevice = "device-guild-screen";
constexpr std::int32_t kGuildCredits = 5;

class GuildScreenEndToEnd : public SamplePackWorldTest {
 protected:
  GuildScreenEndToEnd() : SamplePackWorldTest(kGuildScreenDevice, "Wren") {}

  void PrepareAccount() override {
    SandboxAccount account = Account();
    account.StarterBagDue = false;
    InventorySlot credits;
    credits.ItemId = kGuildCredits;
    credits.ItemCount = 1'250'000;
    credits.SlotId = 1;
    account.Bag = {credits};
    servers.Accounts()->Accounts().Update(account);
  }

  PlayerGuildController* Guilds() const { return Local()->GetController<PlayerGuildController>(); }
  std::int64_t Credits() const {
    auto held = Local()->GetController<BagInventoryController>()->GetAllItemsOfId(kGuildCredits);
    return held ? held->GetItemCount() : 0;
  }
  // Presses "Confirm" on the common dialog once it shows the title.
  bool Confirm(const std::string& title) {
    PopupDialogView* dialog = nullptr;
    if (!Run([&] {
          dialog = ShownPopup<PopupDialogView>();
          return dialog && dialog->_title->text == title;
        }))
      return false;
    return vhtest::Tapped(vhtest::TapWhenReachable(e, *dialog->_okButton));
  }
  // The shown popup of the class (each request makes its own copy).
  template <class T>
  T* ShownPopup() {
    T* found = nullptr;
    Run([&] {
      for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
        if (auto* typed = dynamic_cast<T*>(w); typed && typed->object().activeSelf()) found = typed;
      return found != nullptr;
    });
    return found;
  }
  GuildView* ShownGuildScreen() {
    GuildView* view = nullptr;
    Run([&] {
      view = GuildInfoWindow::Find(e);
      return view && view->IsShown();
    });
    return view && view->IsShown() ? view : nullptr;
  }
};

TEST_F(GuildScreenEndToEnd, FoundsRenamesGrowsAndImprovesAGuild) {
  EnterWorld();
  vhtest::ScriptedPlayer ossa(servers.Social(), "Ossa", Local()->CharacterData()->FactionId);
  ASSERT_EQ(ossa.FoundGuild("Wolves", "WLF"), std::nullopt);

  // The HUD's guild button opens the search for a player without a guild; the search lists the guilds.
  auto* open = testing::InScene<OpenGuildView>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->object().GetComponent<engine::Button>()));
  GuildSearchOrCreateView* search = nullptr;
  ASSERT_TRUE(Run([&] {
    search = GuildSearchWindow::Find(e);
    return search && search->IsShown() && search->SearchView->Filtered().size() == 1;
  })) << Seen();
  EXPECT_EQ(search->SearchView->GuildSearchItemViews[0]->GuildName->text, "[WLF] Wolves");
  EXPECT_TRUE(search->SearchView->GuildSearchItemViews[0]->ApplyButton->activeSelf());

  // The founding form: checked as typed, the cost in white while the bag holds it.
  ASSERT_TRUE(vhtest::TapTab(e, *search->Tabs, 1));
  CreateGuildView& create = *search->CreateView;
  create.NameField->SetText("Ravens");
  create.PrefixField->SetText("RV");
  EXPECT_FALSE(create.CreateButton->interactable);
  EXPECT_TRUE(create.PrefixError->activeSelf());
  create.PrefixField->SetText("RVN");
  EXPECT_TRUE(create.CreateButton->interactable);
  EXPECT_EQ(create.Cost->Text->text, "1,000,000");
  EXPECT_EQ(create.Cost->Text->color, (engine::Color{1, 1, 1, 1}));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *create.CreateButton));

  // Joining moves the player to its new guild's screen, paid from the bag.
  GuildView* screen = ShownGuildScreen();
  ASSERT_NE(screen, nullptr) << Seen();
  ASSERT_TRUE(Run([&] { return Credits() == 250'000; })) << Seen();
  EXPECT_TRUE(screen->IsOwnGuild());
  EXPECT_EQ(screen->InfoView->GuildName->text, "[RVN] Ravens");
  EXPECT_EQ(Guilds()->GetLocalGuildMember()->Rank, GuildMemberRank::Leader);

  // A second guild is refused.
  auto infos = std::make_shared<std::vector<InfoTypes>>();
  const PacketAction collect = PacketAction::Lambda([infos](const std::shared_ptr<ServerPacket>& p) {
    if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(p); info && info->Information)
      infos->push_back(*info->Information);
  });
  PacketObserver::Instance().GenericObserver().Subscribe<ServerInfoPacket>(collect);
  auto second = std::make_shared<ClientGuildCreatePacket>();
  second->Name = "Crows";
  second->Prefix = "CRW";
  SendToServer(second);
  const bool refused = Run([&] { return !infos->empty(); });
  PacketObserver::Instance().GenericObserver().Unsubscribe<ServerInfoPacket>(collect);
  ASSERT_TRUE(refused) << Seen();
  EXPECT_EQ(infos->back(), InfoTypes::GuildCantCreate);
  EXPECT_EQ(Credits(), 250'000);

  // Renaming through the management tab's popup costs 100k credits.
  ASSERT_TRUE(vhtest::TapTab(e, *screen->Tabs, 3));
  GuildManageView& manage = *screen->ManageView;
  EXPECT_FALSE(manage.LeaveButton->activeSelf());
  ASSERT_EQ(manage.GuildName->text, "Ravens");
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, manage.object(), "EditName"));
  auto* input = ShownPopup<InputFieldPopupSmallView>();
  ASSERT_NE(input, nullptr);
  ASSERT_EQ(input->_title->text, "Edit Guild Name");
  input->_inputField->SetText("Corvids");
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, input->object(), "Accept"));
  ASSERT_TRUE(Confirm("Change Guild Name")) << Seen();
  ASSERT_TRUE(Run([&] { return manage.GuildName->text == "Corvids" && Credits() == 150'000; })) << Seen();

  // The allow-requests toggle takes a tap at its centre, and the server's answer turns the guild's rule.
  const bool allowing = Guilds()->Guild()->GuildData->AllowRequests;
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *manage.AllowRequests));
  ASSERT_TRUE(Run([&] { return Guilds()->Guild()->GuildData->AllowRequests != allowing; })) << Seen();

  // A scripted player is invited, accepts and is promoted from the member dialog.
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  Guilds()->InviteMember(mira.PlayerGuid(), "Mira");
  ASSERT_TRUE(Confirm("Invite Member")) << Seen();
  const Guid guild = Guilds()->Guild()->GuildData->GuildGuid;
  ASSERT_TRUE(Run([&] { return Guilds()->GetMemberRank(mira.PlayerGuid()) == GuildMemberRank::Invited; }))
      << Seen();
  ASSERT_EQ(servers.Social().ApplyOrAcceptGuildInvite(mira.PlayerGuid(), guild), std::nullopt);
  ASSERT_TRUE(Run([&] { return Guilds()->GetMemberRank(mira.PlayerGuid()) == GuildMemberRank::R1; }))
      << Seen();
  manage.ShowManageMembers();
  GuildMemberManageView* miraRow = nullptr;
  ASSERT_TRUE(Run([&] {
    for (auto* row : manage.MembersDialog->object().GetComponentsInChildren<GuildMemberManageView>(false))
      if (row->GuildMember && row->GuildMember->Name == "Mira") miraRow = row;
    return miraRow != nullptr;
  })) << Seen();
  EXPECT_TRUE(miraRow->IncreaseRankButton->activeInHierarchy());
  miraRow->IncreaseRank();
  ASSERT_TRUE(Confirm("Increase Rank")) << Seen();
  ASSERT_TRUE(Run([&] { return Guilds()->GetMemberRank(mira.PlayerGuid()) == GuildMemberRank::R2; }))
      << Seen();
  manage.HideManageMembers();

  // Points donated to the first skill move the balance, the skill and the donation totals.
  PlayerEldrithPointsData points;
  points.EldrithPoints = 5'000;
  servers.Social().SetPoints(Local()->PlayerGuid, points);
  auto* balance = Local()->GetController<PlayerEldrithPointsController>();
  ASSERT_TRUE(Run([&] { return balance->EldrithPointsBalance() == 5'000; })) << Seen();
  ASSERT_TRUE(vhtest::TapTab(e, *screen->Tabs, 2));
  GuildSkillItemView& attack = *screen->SkillsView->_guildSkillItemViews[0];
  EXPECT_EQ(attack.SkillType(), GuildSkillType::AttackPercentBoost);
  EXPECT_EQ(attack.Xp->text, "0/31,000");
  ASSERT_TRUE(attack.DonateButton->activeSelf());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *attack.DonateButton));
  auto* amount = ShownPopup<AmountDialogView>();
  ASSERT_NE(amount, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *amount->_allButton));
  ASSERT_TRUE(Run([&] { return balance->EldrithPointsBalance() == 0 && attack.Xp->text == "5,000/31,000"; }))
      << Seen();
  EXPECT_EQ(screen->SkillsView->EldrithPoints->text, "0");
  ASSERT_TRUE(Run([&] { return screen->SkillsView->TotalDonated->text == "5,000"; })) << Seen();
  EXPECT_EQ(Guilds()->Guild()->GuildData->TotalEldrithPoints, 5'000);
}

}  // namespace
}  // namespace varnhold
