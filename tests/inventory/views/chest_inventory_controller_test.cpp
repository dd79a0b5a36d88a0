// The loot chest's inventory on its body and its popup, against the scripted server: the open rule, the
// walk into reach, the content and the stacks taken, closing, forced closes and a chest that went.
#include "inventory/views/chest_inventory_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "entities/chests/chest_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/views/chest_inventory_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "item_views_world.h"
#include "shared/packets/client/chest_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/chest_packets.h"
#include "ui/framework/button_view.h"
#include "world/grid_system_runtime.h"
#include "world/path_manager.h"
#include "world/render/rarity_ray_effect.h"

namespace varnhold {
namespace {

using namespace views_items;

// A chest body as the composition builds it: the entity link, the inventory and a ray with a material
// per rarity but the last.
struct TestChest {
  // The entity is shared with the fixture's list of chests. The three pointers below are not
  // owned: they refer to objects of the engine's scene and hold only as long as the body exists.
  std::shared_ptr<ChestEntity> entity;
  engine::SceneObject* body = nullptr;
  ChestInventoryController* controller = nullptr;
  RarityRayEffect* ray = nullptr;
};

// Adds a chest popup and chest building to the shared item world. Messages go out through the
// scripted server and come back as the list of packets the client sent, so the tests see the same
// traffic a real server would.
class ChestInventoryTest : public ItemViewsWorld {
 protected:
  ChestInventoryTest() {
    // The popup is built and made known to the popup manager before any chest exists, so the first
    // content message already has a window to open.
    view = &ChestInventoryView::Build(*popups.popupParent);
    popups.manager->AddPopups({engine::Ref<PopupWindow>(view)}, {});
    Spawn({ViewStack(kViewCoins, 10, 1)});
  }

  // Entity and body are linked both ways, the body through SetBody and the controller as a field
  // of the entity, before the pump lets the components run. The order of calls matters to the
  // tests: a chest's position in the list is the name Requests prints for it.
  TestChest MakeChest(TilePosition tile, ItemRarity rarity = ItemRarity::Rare) {
    TestChest chest;
    chest.entity = std::make_shared<ChestEntity>(Guid::NewGuid(), kViewEel, tile, 0, 0, rarity);
    chest.body = &world.Engine().CreateObject("Chest");
    chest.body->AddComponent<NetworkEntityComponent>();
    engine::SceneObject& rayObject = world.Engine().CreateObject("Ray", chest.body);
    rayObject.AddComponent<engine::LineRenderer>();
    chest.ray = &rayObject.AddComponent<RarityRayEffect>();
    // Six materials, Ray0 to Ray5. The ray test relies on there being none for Eldrith.
    for (int i = 0; i < 6; ++i)
      chest.ray->RarityMaterials.push_back(std::make_shared<engine::Material>("Ray" + std::to_string(i)));
    chest.controller = &chest.body->AddComponent<ChestInventoryController>();
    chest.entity->SetBody(chest.body);
    chest.entity->ChestInventoryController = chest.controller;
    chests.push_back(chest.entity);
    world.Pump();
    return chest;
  }

  // Sends the chest's content as the server would. This message both fills the controller and
  // opens the popup, so tests also use it simply to get a chest on screen.
  void Content(const TestChest& chest, std::vector<std::shared_ptr<InventorySlot>> stacks) {
    auto message = std::make_shared<ServerSetChestItemsPacket>();
    message->ServerInstanceId = chest.entity->ServerGuid();
    message->InventorySlots = std::move(stacks);
    world.Server().Send(message);
    world.Pump();
  }
  // Writes the chest's id into the message, so callers fill in only the payload. The pump
  // afterwards delivers it before the call returns.
  template <class T>
  void ToChest(const TestChest& chest, std::shared_ptr<T> message) {
    message->ServerInstanceId = chest.entity->ServerGuid();
    world.Server().Send(message);
    world.Pump();
  }

  // The client's chest requests from the mark on, as "<type> <chest>", chests named by their index.
  std::vector<std::string> Requests(std::size_t from = 0) const {
    std::vector<std::string> out;
    const auto& sent = world.Sent();
    // Ids are random, so a chest is named by its index in the list; an id that belongs to none of
    // them prints as "?".
    auto name = [&](const Guid& id) {
      for (std::size_t i = 0; i < chests.size(); ++i)
        if (chests[i]->ServerGuid() == id) return std::to_string(i);
      return std::string("?");
    };
    // Keeps the order of sending and skips packets of other kinds. Moves are listed too, so a
    // comparison with a single "open 0" also proves that no move was sent.
    for (std::size_t i = from; i < sent.size(); ++i) {
      if (auto* m = dynamic_cast<ClientOpenChestItemPacket*>(sent[i].get())) out.push_back("open " + name(m->ChestGuid));
      if (auto* m = dynamic_cast<ClientCloseChestItemPacket*>(sent[i].get())) out.push_back("close " + name(m->ChestGuid));
      if (auto* m = dynamic_cast<ClientCollectChestItemPacket*>(sent[i].get()))
        out.push_back("take " + name(m->ChestGuid) + " slot " + std::to_string(m->InventorySlot.Get()->SlotId));
      if (auto* m = dynamic_cast<ClientCollectAllChestItemsPacket*>(sent[i].get()))
        out.push_back("take all " + name(m->ChestGuid));
      if (dynamic_cast<ClientMoveEntityPacket*>(sent[i].get())) out.push_back("move");
    }
    return out;
  }
  // The number of packets sent so far. Passed to Requests, it hides everything before this moment.
  std::size_t Mark() const { return world.Sent().size(); }
  // Asks for the whole hierarchy, so the popup also counts as closed when a parent is inactive.
  bool Shown() const { return view->object().activeInHierarchy(); }

  ChestInventoryView* view = nullptr;
  std::vector<std::shared_ptr<ChestEntity>> chests;
};

TEST_F(ChestInventoryTest, TheOpenRuleIsTwoTilesOnDoubledTiles) {
  // One tile diagonally or two tiles straight still opens; two along one axis and one along the
  // other does not, so the limit is not a separate two per axis. In the last row the tiles are
  // 4,000,000,000 apart, more than 32 bits can hold with a sign, and the rule must still answer
  // no.
  struct Case {
    TilePosition player, chest;
    bool opens;
  } cases[] = {
      {{4, 4}, {4, 4}, true},  {{4, 4}, {5, 5}, true},  {{4, 4}, {6, 4}, true},
      {{4, 4}, {6, 5}, false}, {{4, 4}, {7, 4}, false}, {{4, 4}, {3, 2}, false},
      {{-2000000000, 0}, {2000000000, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChestInventoryController::InOpenRange(c.player, c.chest), c.opens)
        << "(" << c.player.X << ", " << c.player.Z << ") to (" << c.chest.X << ", " << c.chest.Z << ")";
  }
}

TEST_F(ChestInventoryTest, InReachTheRequestGoesAtOnceFartherItWaitsForTheWalksEnd) {
  // The player will stand on 4, 4: this chest is one diagonal step away, the other five tiles off.
  // They are named 0 and 1 in the requests.
  TestChest nearby = MakeChest({5, 5});
  TestChest far = MakeChest({4, 9});
  // Moves the body directly, without a walk, and checks that the entity reports the new tile.
  auto standOn = [&](TilePosition tile) {
    local->Body()->transform().SetPosition(GridSystemRuntime::Instance()->GridSpaceToWorldSpace(tile, 0));
    ASSERT_EQ(local->Position(), tile);
  };
  standOn({4, 4});
  std::size_t mark = Mark();
  nearby.controller->OpenChest();
  EXPECT_EQ(Requests(mark), (std::vector<std::string>{"open 0"}));

  // Out of reach: no request until the walk ends; a walk that could not start still asks.
  mark = Mark();
  far.controller->OpenChest();
  EXPECT_TRUE(Requests(mark).empty());
  // Stands in for the end of the walk. The player is still on the starting tile, so the controller
  // takes the walk as one that could not start and asks from where it is.
  far.controller->OnMoveComplete();
  EXPECT_EQ(Requests(mark), (std::vector<std::string>{"open 1"}));

  // A walk that got into reach asks from there; one that fell short walks again.
  standOn({4, 4});
  far.controller->OpenChest();
  // Two tiles short of the chest on 4, 9, which is within reach.
  standOn({4, 7});
  mark = Mark();
  far.controller->OnMoveComplete();
  EXPECT_EQ(Requests(mark), (std::vector<std::string>{"open 1"}));
  standOn({4, 4});
  far.controller->OpenChest();
  // One step nearer but still four tiles away. The position has changed since the walk began, so
  // the controller walks again instead of asking.
  standOn({4, 5});
  mark = Mark();
  far.controller->OnMoveComplete();
  EXPECT_TRUE(Requests(mark).empty());
  far.controller->OnMoveComplete();  // the second walk could not start
  EXPECT_EQ(Requests(mark), (std::vector<std::string>{"open 1"}));
  // Asking alone shows nothing; the popup waits for the server's content.
  EXPECT_FALSE(Shown());
}

TEST_F(ChestInventoryTest, TheContentOpensThePopupAndTakenStacksLeaveItsGrid) {
  TestChest chest = MakeChest({5, 5});
  Content(chest, {ViewStack(kViewEel, 3, 1), ViewStack(kViewSword, 1, 2), ViewStack(kViewCoins, 40, 3)});
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(chest.controller->IsViewingThisChest());
  EXPECT_EQ(chest.controller->Data()->Count(), 3);
  EXPECT_EQ(view->_inventorySlotsView->displayType(), InventorySlotDisplayType::Chest);
  EXPECT_EQ(view->_inventoryActionPanelView->InstructionsContent->Instructions->text,
            ChestInventoryController::kInstructions);

  // Take the selected stack, then everything: requests only; the grid follows the server's answers.
  std::size_t mark = Mark();
  // The second cell, whichever stack the grid has put there. The test reads the stack from the
  // cell, so it does not depend on how the grid sorts.
  InventorySlotView* second = view->_inventorySlotsView->slotViews()[1].get();
  ASSERT_TRUE(second->ItemSlot);
  auto chosen = std::dynamic_pointer_cast<InventorySlot>(second->ItemSlot);
  ASSERT_TRUE(chosen);
  view->_inventorySlotsView->OnInventorySlotSelected(second);
  view->_inventoryActionPanelView->ActionContent->PrimaryAction->ButtonView->Button->onClick.Invoke();
  // The instruction panel's button takes everything, while the action panel's button above takes
  // the selected stack.
  view->_instructionActionPanelView->PrimaryAction->ButtonView->Button->onClick.Invoke();
  EXPECT_EQ(Requests(mark), (std::vector<std::string>{"take 0 slot " + std::to_string(chosen->SlotId), "take all 0"}));
  // Still three: a request does not remove stacks ahead of the server's answer.
  EXPECT_EQ(chest.controller->Data()->Count(), 3);

  auto one = std::make_shared<ServerDestroyChestItemPacket>();
  one->InventorySlot = ViewStack(chosen->ItemId, chosen->ItemCount, chosen->SlotId);
  ToChest(chest, one);
  EXPECT_EQ(chest.controller->Data()->Count(), 2);
  // The panel follows: the taken stack is no longer selected.
  const bool described = view->_inventoryActionPanelView->showsContent();
  auto selection = std::dynamic_pointer_cast<InventoryActionButtonData>(
      view->_inventoryActionPanelView->ActionContent->PrimaryAction->actionButtonData());
  // Three outcomes are fine: the panel shows no selection, it has no data, or it has moved on to
  // another stack. Only the taken stack must not remain.
  EXPECT_TRUE(!described || !selection || selection->InventorySlot.get() != chosen.get());
  auto rest = std::make_shared<ServerDestroyChestItemsPacket>();
  // Lists all three stacks, including the one already gone. Removing that one a second time must
  // do no harm, and the count ends at 0.
  rest->InventorySlots = {ViewStack(kViewEel, 3, 1), ViewStack(kViewSword, 1, 2), ViewStack(kViewCoins, 40, 3)};
  ToChest(chest, rest);
  // The last stack taken leaves the popup open on an empty grid.
  EXPECT_EQ(chest.controller->Data()->Count(), 0);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(view->_inventorySlotsView->slotViews()[0]->ItemSlot, nullptr);
}

TEST_F(ChestInventoryTest, CloseRequestsGoOnlyForAShownActiveChestWithContent) {
  // The first row meets every condition and each later row breaks one. The content column decides
  // whether DestroyChest runs before the close.
  struct Case {
    const char* name;
    bool shown, active, content;
    bool sends;
  } cases[] = {
      {"shown, active, with content", true, true, true, true},
      {"not shown", false, true, true, false},
      {"inactive body", true, false, true, false},
      {"content gone", true, true, false, false},
  };
  for (const Case& c : cases) {
    TestChest chest = MakeChest({5, 5});
    if (c.shown) Content(chest, {ViewStack(kViewEel, 1, 1)});
    // Switched off only after the content arrived, so the popup is already open on this chest.
    if (!c.active) chest.body->SetActive(false);
    if (!c.content) chest.controller->DestroyChest();
    // Taken after the setup, so that only what CloseChest itself sends is counted.
    const std::size_t mark = Mark();
    chest.controller->CloseChest();
    EXPECT_EQ(Requests(mark).size(), c.sends ? 1u : 0u) << c.name;
    // Clears the screen for the next row, which brings a chest of its own.
    popups.manager->CloseAllPopups();
  }
}

TEST_F(ChestInventoryTest, ForcedClosesAndRemovalsCloseOnlyTheChestOnScreen) {
  TestChest shown = MakeChest({5, 5});
  TestChest other = MakeChest({5, 4});
  Content(shown, {ViewStack(kViewEel, 1, 1)});
  ASSERT_TRUE(Shown());

  // Another chest's forced close or removal leaves the popup be.
  std::size_t mark = Mark();
  // The message is addressed to the second chest, while the popup shows the first.
  ToChest(other, std::make_shared<ServerForceCloseChestPacket>());
  other.controller->DestroyChest();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Requests(mark).empty());

  // This chest's forced close closes every popup, and the client's own close request follows.
  ToChest(shown, std::make_shared<ServerForceCloseChestPacket>());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Requests(mark), (std::vector<std::string>{"close 0"}));

  // Removed while on screen (also on a reconnect): every popup closes, with no close request.
  Content(shown, {ViewStack(kViewEel, 1, 1)});
  ASSERT_TRUE(Shown());
  mark = Mark();
  shown.controller->DestroyChest();
  EXPECT_FALSE(Shown());
  // Removal drops the content as well, unlike a forced close. Nothing is sent, since there is no
  // chest left to close.
  EXPECT_EQ(shown.controller->Data(), nullptr);
  EXPECT_TRUE(Requests(mark).empty());
}

TEST_F(ChestInventoryTest, MessagesAfterTheChestWentAreIgnored) {
  TestChest chest = MakeChest({5, 5});
  Content(chest, {ViewStack(kViewEel, 1, 1), ViewStack(kViewSword, 1, 2)});
  chest.controller->DestroyChest();
  auto one = std::make_shared<ServerDestroyChestItemPacket>();
  one->InventorySlot = ViewStack(kViewEel, 1, 1);
  // The entity and its id still exist, so the message does arrive; the controller has no content
  // to take the stack from and must pass it over.
  ToChest(chest, one);
  auto all = std::make_shared<ServerDestroyChestItemsPacket>();
  all->InventorySlots = {ViewStack(kViewSword, 1, 2)};
  ToChest(chest, all);
  // Even fresh content does not bring a removed chest back.
  Content(chest, {ViewStack(kViewEel, 1, 1)});
  EXPECT_EQ(chest.controller->Data(), nullptr);
  EXPECT_FALSE(Shown());
}

TEST_F(ChestInventoryTest, TheRayTakesTheRarestItemsMaterialAndLength) {
  // The material's number follows the rarity: Garbage takes the first, Rare the fourth, Legendary
  // the last of the six.
  struct Case {
    ItemRarity rarity;
    const char* material;
  } cases[] = {{ItemRarity::Garbage, "Ray0"}, {ItemRarity::Rare, "Ray3"}, {ItemRarity::Legendary, "Ray5"}};
  for (const Case& c : cases) {
    TestChest chest = MakeChest({5, 5}, c.rarity);
    ASSERT_TRUE(chest.ray->Line()->sharedMaterial());
    EXPECT_EQ(chest.ray->Line()->sharedMaterial()->name, c.material);
    // Point 1 is the far end of the ray, so its z is the ray's length.
    EXPECT_FLOAT_EQ(chest.ray->Line()->GetPosition(1).z, RarityRayEffect::RayLength(c.rarity));
  }
  // A rarity without a material: the ray stays as it was.
  TestChest unknown = MakeChest({5, 5}, ItemRarity::Eldrith);
  EXPECT_EQ(unknown.ray->Line()->sharedMaterial(), nullptr);
}

}  // namespace
}  // namespace varnhold
