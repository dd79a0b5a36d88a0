// Enhancement and transmutation end to end over the running client and the sandbox on loopback: at the
// enhancer the player picks a sword from the bag's pieces, confirms, and the request goes out; the server's
// seeded outcome comes back as the animated result and the bag follows it; after continue the other sword
// is transmuted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/statics/static_entity.h"
#include "entities/statics/static_entity_kinds.h"
#include "entities/statics/static_entity_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/crafting/enhancement_inventory_view.h"
#include "inventory/crafting/enhancement_result_views.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "sandbox/sandbox_maps.h"
#include "support/finger_tap.h"
#include "support/tab_tap.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

// Both fixtures write a known bag into the sandbox account before sign-in, so that the item counts
// checked later start from fixed numbers. One test reaches the enhancement view through a smith
// spawned on the server, the other through an anvil that stands in the world. From there the path
// is the same: select an entry by the item it is shown as, tap the craft button, accept the popup,
// then wait until bag and result view show the answer. Requests are counted on the server side,
// while items and texts are read from the client.
constexpr const char* kEnhanceDevice = "device-enhance";
constexpr std::int32_t kEnhanceSmith = 1050;
// 840 is the piece put in; the enhance tab shows it as 841 and the transmute tab as 846. 847 is
// the material, of which one enhancement uses one.
constexpr std::int32_t kEnhanceSword = 840, kEnhanceSwordPlus = 841, kEnhanceSabre = 846, kEnhanceStone = 847;

// The caller gives each stack its own slot id; that keeps two equal swords as two stacks of 1
// instead of one stack of 2.
InventorySlot EnhanceE2eStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  slot.Durability = 100;
  return slot;
}

class EnhancementEndToEnd : public SamplePackWorldTest {
 protected:
  EnhancementEndToEnd() : SamplePackWorldTest(kEnhanceDevice, "Tempered") {}
  // Works on a copy of the stored account, so nothing takes effect until Update writes it back.
  // The account must already exist, as the lookup result is dereferenced at once.
  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kEnhanceDevice);
    // The later counts, such as stones going from 3 to 2, take the stacks below as the whole bag,
    // so no starter bag may be due as well.
    account.StarterBagDue = false;
    // Two swords, because the first half of the test may turn one into 841 and the transmutation
    // still needs a plain one.
    account.Bag = {EnhanceE2eStack(kEnhanceSword, 1, 1), EnhanceE2eStack(kEnhanceSword, 1, 2),
                   EnhanceE2eStack(kEnhanceStone, 3, 3)};
    servers.Accounts()->Accounts().Update(account);
  }
  void SetUp() override {
    SamplePackWorldTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before the servers are used.
    if (IsSkipped() || HasFatalFailure()) return;
    maps = SandboxMaps::Load(SamplePackClient::Pack());
    WorldNpcDefinition smith = maps.Npcs.at(kEnhanceSmith);
    // The smith has to stay on the tile that Open picks for it. The changed definition is
    // registered before the spawn that uses it.
    smith.Npc.AllowRandomWalk = false;
    Game().DefineNpc(kEnhanceSmith, smith);
  }
  GameServer& Game() { return servers.Game(0); }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  // Enters the world, spawns the smith and opens its recipe window. Returns null if the smith or
  // the view does not turn up in time, so callers assert on the result.
  EnhancementInventoryView* Open() {
    // The smith is spawned only after the server has counted a completed loading and the client
    // has logged an npc, so it reaches a client that is already in the world.
    EnterWorld(nullptr, [this] { return Game().LoadingCompletes() >= 1 && Has("appear: npc"); });
    const SandboxMaps::Map* map = maps.Find(0);
    TilePosition away{9, 2};
    // The first walkable candidate wins. If the map is not found or no candidate is walkable, the
    // smith goes to the initial value, 9,2.
    for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}}) {
      if (map && map->IsWalkable(t)) {
        away = t;
        break;
      }
    }
    const Guid smithId = Game().SpawnNpc(0, 0, kEnhanceSmith, away);
    NpcRecipeController* smith = nullptr;
    // The entity, its body and the controller on that body are each tested, since any of them can
    // still be absent on an early pass.
    if (!Run([&] {
          NpcEntity* npc = NpcManager::Instance()->GetNpc(smithId);
          smith = npc && npc->Body() ? npc->Body()->GetComponent<NpcRecipeController>() : nullptr;
          return smith != nullptr;
        }))
      return nullptr;
    smithGuid = smithId;
    // Opened through the controller, so the test depends on neither walking to the smith nor
    // tapping it.
    smith->OpenRecipeWindow();
    EnhancementInventoryView* view = nullptr;
    Run([&] {
      view = EnhancementInventoryView::Find(e);
      return view && view->IsShown();
    });
    // The result of the wait above is not used; this check decides. A view that was found but
    // stayed hidden counts as not opened.
    return view && view->IsShown() ? view : nullptr;
  }
  // Counts over everything the server has received so far, so the numbers add up through a test: 1
  // after the enhancement, 2 after the transmutation.
  int SentOf(ClientPacketType type) {
    const auto received = Game().Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  PopupDialogView* Dialog() {
    PopupDialogView* dialog = nullptr;
    Run([&] {
      // The loop does not stop at the first match: with several active dialogs, the last one in
      // the stack's order is returned. Popups of other types and inactive dialogs are passed over.
      for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
        if (auto* d = dynamic_cast<PopupDialogView*>(w); d && d->object().activeSelf()) dialog = d;
      return dialog != nullptr;
    });
    return dialog;
  }
  // Selects the entry shown as the item and presses the craft control.
  ::testing::AssertionResult Craft(EnhancementInventoryView& view, std::int32_t shownId) {
    // The lookup goes by the resulting item, not the one in the bag: a sword 840 on the enhance
    // tab is found as 841.
    InventorySlotView* cell = view._inventorySlotsView->FindView(shownId);
    if (!cell) return ::testing::AssertionFailure() << "no entry shown as " << shownId;
    view._inventorySlotsView->ClearSelection();
    // Despite the false argument this call selects the cell; the craft button checked next depends
    // on it.
    cell->SetSelected(false);
    if (!view._createButton->object().activeInHierarchy() || !view._createButton->interactable)
      return ::testing::AssertionFailure() << "the craft control is not offered";
    return vhtest::TapWhenReachable(e, *view._createButton);
  }
  // Sums over stacks, so two swords in separate slots give 2. An item the bag lacks gives 0 rather
  // than a null result.
  std::int32_t Held(std::int32_t itemId) const {
    auto total = Bag()->GetAllItemsOfId(itemId);
    return total ? total->ItemCount : 0;
  }

  SandboxMaps maps;
  Guid smithGuid;
};

// Accepts either outcome of the 50% roll: the verdict shown by the client picks the branch, and
// the bag must then agree with it.
TEST_F(EnhancementEndToEnd, ASwordIsEnhancedByTheSeededOutcomeAndAnotherTransmuted) {
  EnhancementInventoryView* view = Open();
  ASSERT_NE(view, nullptr) << Seen();
  EXPECT_EQ(view->RecipeEntityGuid(), smithGuid);
  EXPECT_EQ(view->_windowTitle->text, "Enhancement");
  // Both kinds of recipe: both tabs, opened on the transmutation.
  EXPECT_TRUE(view->_tabGroup->object().activeSelf());
  EXPECT_EQ(view->ActiveTabType(), static_cast<int>(EnhancementTabType::Transmute));
  ASSERT_TRUE(vhtest::TapTab(e, *view->_tabGroup, static_cast<int>(EnhancementTabType::Enhance)));
  // The two swords, each shown as what it becomes; the stone is no piece.
  ASSERT_EQ(view->ActiveItems().size(), 2u);
  EXPECT_EQ(view->ActiveItems().front()->GetItemId(), kEnhanceSwordPlus);

  ASSERT_TRUE(Craft(*view, kEnhanceSwordPlus));
  PopupDialogView* confirm = Dialog();
  ASSERT_NE(confirm, nullptr) << Seen();
  EXPECT_EQ(confirm->_title->text, "Enhancement");
  // The colour tags are part of the message text, so the search string has to contain them.
  EXPECT_NE(confirm->_message->text.find("<color=#00FFFFFF>50%</color> chance"), std::string::npos)
      << confirm->_message->text;
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *confirm->_okButton));
  // Checked straight after the tap, without a wait: the button must lock at once, so that a second
  // press cannot send another request while the answer is due.
  EXPECT_FALSE(view->_createButton->interactable);
  ASSERT_TRUE(Run([&] { return SentOf(ClientPacketType::ClientEnhanceRecipeWorkEntityPacket) == 1; })) << Seen();

  // The answer: the chain plays to the verdict, and the bag holds what the server decided.
  EnhancementResultView* result = view->_actionPanelView->EnhanceResultActionContent.get();
  // The verdict text is read only once the continue button is visible, which marks the end of the
  // animation.
  ASSERT_TRUE(Run([&] { return result->object().activeInHierarchy() && result->Continue->object().activeInHierarchy(); }))
      << Seen();
  const bool success = result->SuccessFailText->text == EnhancementResultView::kSuccessText;
  if (!success) {
    EXPECT_EQ(result->SuccessFailText->text, EnhancementResultView::kFailedText);
  }
  // The stone is spent on success and failure alike, 3 to 2, so this wait suits both branches and
  // shows that the bag update has arrived.
  ASSERT_TRUE(Run([&] { return Held(kEnhanceStone) == 2; })) << Seen();
  // Success leaves one 841 and one untouched 840. Failure leaves both swords, one of them with a
  // failed count of 1.
  if (success) {
    EXPECT_EQ(Held(kEnhanceSwordPlus), 1);
    EXPECT_EQ(Held(kEnhanceSword), 1);
    EXPECT_EQ(result->Item->ItemSlot->GetItemId(), kEnhanceSwordPlus);
  } else {
    EXPECT_EQ(Held(kEnhanceSword), 2);
    const auto list = Bag()->Data().ToList();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const auto& s) {
      return s->ItemId == kEnhanceSword && s->FailedEnhanceCount == 1;
    }));
  }
  const auto events = e.platform().analytics.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "enhancing");

  // Continue: back to the hint, and the grid rebuilt from the bag.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *result->Continue));
  EXPECT_TRUE(view->_actionPanelView->InstructionsContent->object().activeInHierarchy());
  EXPECT_FALSE(result->object().activeInHierarchy());

  // The transmutation of a plain sword: the craft question, then five seconds to the sabre.
  ASSERT_TRUE(vhtest::TapTab(e, *view->_tabGroup, static_cast<int>(EnhancementTabType::Transmute)));
  // At least one plain sword remains after either outcome, so an entry shown as 846 can be
  // expected.
  ASSERT_TRUE(Craft(*view, kEnhanceSabre));
  confirm = Dialog();
  ASSERT_NE(confirm, nullptr) << Seen();
  EXPECT_EQ(confirm->_title->text, "Craft");
  EXPECT_NE(confirm->_message->text.find("All skins and sockets will be transferred"), std::string::npos);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *confirm->_okButton));
  TransmuteResultView* transmute = view->_actionPanelView->TransmuteResultActionContent.get();
  ASSERT_TRUE(Run([&] { return Held(kEnhanceSabre) == 1; })) << Seen();
  ASSERT_TRUE(Run([&] {
    return transmute->object().activeInHierarchy() && transmute->Continue->object().activeInHierarchy();
  })) << Seen();
  EXPECT_EQ(transmute->Item->ItemSlot->GetItemId(), kEnhanceSabre);
  // Transmuting sends the same packet type as enhancing, hence a total of 2.
  EXPECT_EQ(SentOf(ClientPacketType::ClientEnhanceRecipeWorkEntityPacket), 2);
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// Must equal the guid of the anvil in the sample world, as the test looks the entity up by it. The
// parse result is dereferenced during static initialization, so the text has to stay a well-formed
// guid.
const Guid kEnhanceAnvil = *Guid::TryParse("11111111-2222-4333-8444-555555558401");

class EnhancementAnvilEndToEnd : public SamplePackWorldTest {
 protected:
  EnhancementAnvilEndToEnd() : SamplePackWorldTest("device-anvil", "Anviller") {}
  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, "device-anvil");
    account.StarterBagDue = false;
    // A single sword and no stone: the transmutation has to work from the piece alone, and the
    // grid can hold just one entry.
    account.Bag = {EnhanceE2eStack(kEnhanceSword, 1, 1)};
    servers.Accounts()->Accounts().Update(account);
  }
  std::int32_t Held(std::int32_t itemId) const {
    auto total = Local()->GetController<BagInventoryController>()->GetAllItemsOfId(itemId);
    return total ? total->ItemCount : 0;
  }
};

TEST_F(EnhancementAnvilEndToEnd, TheAnvilOpensUnderItsNameAndTransmutes) {
  EnterWorld();
  RecipeEntityController* anvil = nullptr;
  // The entity and its body may appear on different passes, so the lookup is repeated until the
  // controller on the body is found.
  ASSERT_TRUE(Run([&] {
    StaticEntity* entity = StaticEntityManager::Instance()->GetEntity(kEnhanceAnvil);
    anvil = entity && entity->Body() ? entity->Body()->GetComponent<RecipeEntityController>() : nullptr;
    return anvil != nullptr;
  })) << Seen();
  EXPECT_TRUE(anvil->IsEnhancementEntity());
  anvil->InteractWithEntity();
  EnhancementInventoryView* view = nullptr;
  ASSERT_TRUE(Run([&] {
    view = EnhancementInventoryView::Find(e);
    return view && view->IsShown();
  })) << Seen();
  EXPECT_EQ(view->_windowTitle->text, "Fenwatch Anvil");
  EXPECT_EQ(view->RecipeEntityGuid(), kEnhanceAnvil);
  EXPECT_EQ(view->ActiveTabType(), static_cast<int>(EnhancementTabType::Transmute));
  ASSERT_EQ(view->ActiveItems().size(), 1u);
  view->_inventorySlotsView->FindView(kEnhanceSabre)->SetSelected(false);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *view->_createButton));
  PopupDialogView* confirm = nullptr;
  ASSERT_TRUE(Run([&] {
    for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
      if (auto* d = dynamic_cast<PopupDialogView*>(w); d && d->object().activeSelf()) confirm = d;
    return confirm != nullptr;
  }));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *confirm->_okButton));
  // Both counts are tested together, because the sabre has to replace the sword and not be added
  // beside it.
  ASSERT_TRUE(Run([&] { return Held(kEnhanceSabre) == 1 && Held(kEnhanceSword) == 0; })) << Seen();
  ASSERT_TRUE(Run([&] {
    return view->_actionPanelView->TransmuteResultActionContent->Continue->object().activeInHierarchy();
  })) << Seen();
}

}  // namespace
}  // namespace varnhold
