// Loot chests over the real client and the sandbox servers on loopback: a kill of an enemy with a loot
// pack leaves a chest with its ray for the killer; the quick-loot button opens it (walking into reach
// when needed); one stack and then the rest are taken into the bag, and the emptied chest goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/fight_player.h"
#include "client/sample_pack_world.h"
#include "engine/render/line_renderer.h"
#include "entities/characters/npc_entity.h"
#include "entities/chests/chest_entity.h"
#include "entities/chests/chest_object_manager.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/notices/collect_items_view.h"
#include "inventory/notices/quick_loot_hud_view.h"
#include "inventory/views/chest_inventory_controller.h"
#include "inventory/views/chest_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "sandbox/sandbox_maps.h"
#include "shared/items/item_links.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "support/strength_stat_definitions.h"
#include "ui/framework/button_view.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/popup_manager.h"
#include "world/render/rarity_ray_effect.h"

namespace varnhold {
namespace {

constexpr const char* kChestDevice = "device-chest";
constexpr std::int32_t kChestWolf = 1001;  // the pack's Marsh Wolf, so the client has its body
constexpr std::int32_t kCache = 500;       // a pack of three sure drops, whose chest body carries a ray
constexpr std::int32_t kCredits = 5;       // one of them

WorldNpcDefinition LootingWolf() {
  WorldNpcDefinition wolf;
  wolf.Npc.Name = "Marsh Wolf";
  wolf.Npc.Type = NpcTypes::Enemy;
  wolf.Npc.AllowRandomWalk = false;
  wolf.Enemy.emplace();
  wolf.Enemy->Stats.Stats = {StatValue(StatType::Attack, 1), StatValue(StatType::Accuracy, 1),
                             StatValue(StatType::Health, 10)};
  wolf.Enemy->LootPackItem = std::make_shared<ItemLootDefinition>(kCache);
  return wolf;
}

class ChestEndToEnd : public SamplePackWorldTest {
 protected:
  ChestEndToEnd() : SamplePackWorldTest(kChestDevice, "Tamsin") {}

  void SetUp() override {
    SamplePackWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    maps = SandboxMaps::Load(SamplePackClient::Pack());
    Game().DefineNpc(kChestWolf, LootingWolf());
    Game().SetStatDefinitions(&vhtest::StrengthDefinitions);
    FightSettings fights;
    fights.StrikeInterval = TimeSpan::FromMilliseconds(200);
    fights.NpcDamageScale = 0.01f;
    Game().SetFightSettings(fights);
  }

  GameServer& Game() { return servers.Game(0); }
  std::string ServerLog() {
    std::string out;
    for (const std::string& line : Game().LogLines()) out += "  server: " + line + "\n";
    return out;
  }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }

  // A walkable tile a few tiles from the spawn point.
  TilePosition EnemyTile() const {
    const SandboxMaps::Map* map = maps.Find(0);
    for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}}) {
      if (map && map->IsWalkable(t)) return t;
    }
    ADD_FAILURE() << "no walkable tile for the enemy";
    return {9, 2};
  }

  // The wolf killed; the chest it left, once its body stands in the client's world.
  ChestEntity* KillForChest() {
    const Guid id = Game().SpawnNpc(0, 0, kChestWolf, EnemyTile());
    NpcEntity* enemy = nullptr;
    EXPECT_TRUE(Run([&] {
      enemy = FightPlayer::NearestEnemy();
      return enemy && enemy->ServerGuid() == id;
    }, 10)) << Seen();
    if (!enemy) return nullptr;
    EXPECT_TRUE(FightPlayer::PressAttack(*enemy));
    ChestEntity* chest = nullptr;
    EXPECT_TRUE(Run([&] {
      auto* chests = ChestObjectManager::Instance();
      for (const auto& c : chests ? chests->Spawned() : std::vector<std::shared_ptr<ChestEntity>>{})
        if (c->Body() && c->ChestInventoryController) chest = c.get();
      return chest != nullptr;
    }, 60)) << Seen();
    return chest;
  }

  SandboxMaps maps;
};

TEST_F(ChestEndToEnd, AKillLeavesAChestThatQuickLootOpensAndThePlayerEmptiesIntoTheBag) {
  EnterWorld();
  ChestEntity* chest = KillForChest();
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->ItemId, kCache);
  EXPECT_EQ(chest->HighestRarity, ItemRarity::Common);
  const Guid chestId = chest->ServerGuid();

  // The ray shows the best item's rarity: its material and length.
  auto* ray = chest->Body()->GetComponentInChildren<RarityRayEffect>(true);
  ASSERT_TRUE(ray && ray->Line());
  const auto rarity = static_cast<std::size_t>(chest->HighestRarity);
  ASSERT_LT(rarity, ray->RarityMaterials.size());
  EXPECT_EQ(ray->Line()->sharedMaterial(), ray->RarityMaterials[rarity]);
  EXPECT_FLOAT_EQ(ray->Line()->GetPosition(1).z, RarityRayEffect::RayLength(chest->HighestRarity));
  auto* controller = dynamic_cast<ChestInventoryController*>(chest->ChestInventoryController);
  ASSERT_NE(controller, nullptr);

  // The quick-loot button offers the chest and opens it: the content arrives and the popup shows it.
  auto* quickLoot = testing::InScene<QuickLootHudView>(e, "HUD");
  ASSERT_NE(quickLoot, nullptr);
  ASSERT_TRUE(Run([&] { return quickLoot->target() == chest && quickLoot->_button->activeSelf(); }, 10)) << Seen();
  const std::int32_t creditsBefore = BagCount(kCredits);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *quickLoot->_button->GetComponent<engine::Button>()));
  ChestInventoryView* popup = nullptr;
  ASSERT_TRUE(Run([&] {
    popup = controller->chestInventoryView();
    return popup && popup->object().activeInHierarchy() && controller->Data() && controller->Data()->Count() > 0;
  }, 20)) << Seen() << ServerLog();
  EXPECT_TRUE(controller->IsViewingThisChest());
  EXPECT_TRUE(PopupManager::Instance()->IsShowingPopup(popup));
  engine::Ref<ChestInventoryView> popupRef(popup);
  const std::int32_t stacks = controller->Data()->Count();
  ASSERT_EQ(stacks, 3);

  // Take one: the first cell selected and the panel's action pressed.
  InventorySlotView* cell = popup->_inventorySlotsView->slotViews().front().get();
  ASSERT_TRUE(cell && cell->ItemSlot);
  const std::int32_t takenId = cell->ItemSlot->GetItemId();
  const std::int32_t takenBefore = BagCount(takenId);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *cell->GetComponent<engine::Button>()));
  ASSERT_TRUE(popup->_inventoryActionPanelView->showsContent());
  // The panel describes the selected stack: its name, its preview cell and its description.
  auto* described =
      dynamic_cast<ChestActionPanelContentView*>(popup->_inventoryActionPanelView->ActionContent.get());
  ASSERT_NE(described, nullptr);
  ASSERT_NE(described->item(), nullptr);
  EXPECT_EQ(described->item()->ServerData().ServerId, takenId);
  EXPECT_NE(described->ItemName->text.find(described->item()->ItemData().Name), std::string::npos);
  EXPECT_EQ(described->PreviewSlot->ItemSlot, cell->ItemSlot);
  EXPECT_TRUE(described->InformationView->object().activeInHierarchy()) << Seen();
  const std::int32_t takenCount = cell->ItemSlot->GetItemCount();
  ASSERT_TRUE(vhtest::TapWhenReachable(
      e, *popup->_inventoryActionPanelView->ActionContent->PrimaryAction->ButtonView->Button));
  ASSERT_TRUE(Run([&] { return controller->Data() && controller->Data()->Count() == stacks - 1; }, 20)) << Seen() << ServerLog();
  ASSERT_TRUE(Run([&] { return BagCount(takenId) > takenBefore; }, 20)) << Seen();
  // The loot came with a notice: the HUD shows the taken stack's count on its way into the bag.
  auto* notice = testing::InScene<GainItemsPopup>(e, "HUD");
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(Run(
      [&] {
        return notice->object().activeInHierarchy() && !notice->Slots.empty() && notice->Slots[0]->Text &&
               notice->Slots[0]->Text->text == InventoryManager::ToItemCountText(takenCount);
      },
      10))
      << Seen();

  // Take all: the rest reaches the bag, and the emptied chest goes, closing its popup.
  popup->_inventoryActionPanelView->ClearSelection();
  ASSERT_TRUE(
      vhtest::TapWhenReachable(e, *popup->_instructionActionPanelView->PrimaryAction->ButtonView->Button));
  ASSERT_TRUE(Run([&] { return ChestObjectManager::Instance()->GetChest(chestId) == nullptr; }, 20)) << Seen();
  EXPECT_EQ(controller->Data(), nullptr);
  EXPECT_FALSE(controller->IsViewingThisChest());
  // A popup made from its template goes when it closes.
  EXPECT_FALSE(popupRef && popupRef->object().activeInHierarchy()) << Seen();
  EXPECT_FALSE(PopupManager::Instance()->IsShowingPopup<ChestInventoryView>());
  EXPECT_GT(BagCount(kCredits), creditsBefore);
  EXPECT_TRUE(Game().Chests().empty());
  ASSERT_TRUE(Run([&] { return !quickLoot->_button->activeSelf(); }, 10)) << Seen();
}

TEST_F(ChestEndToEnd, ReopeningAfterClosingTheServersForcedCloseAndTheChestGoingWhenItsTimeIsUp) {
  Game().SetChestLifetime(TimeSpan::FromSeconds(4));
  EnterWorld();
  ChestEntity* chest = KillForChest();
  ASSERT_NE(chest, nullptr);
  const Guid chestId = chest->ServerGuid();
  auto* controller = dynamic_cast<ChestInventoryController*>(chest->ChestInventoryController);
  ASSERT_NE(controller, nullptr);
  auto shown = [&] {
    return controller->IsViewingThisChest() && controller->chestInventoryView()->object().activeInHierarchy();
  };
  controller->OpenChest();
  ASSERT_TRUE(Run(shown, 20)) << Seen() << ServerLog();
  // The player's close frees the chest on the server: it opens again.
  PopupManager::Instance()->CloseAllPopups();
  EXPECT_FALSE(controller->IsViewingThisChest());
  controller->OpenChest();
  ASSERT_TRUE(Run(shown, 20)) << Seen() << ServerLog();
  // The server's forced close ends the looting on screen.
  Game().ForceCloseChest(chestId);
  ASSERT_TRUE(Run([&] { return !controller->IsViewingThisChest(); }, 20)) << Seen();
  EXPECT_FALSE(PopupManager::Instance()->IsShowingPopup<ChestInventoryView>());
  // Left alone, it goes when its time is up.
  ASSERT_TRUE(Run([&] { return ChestObjectManager::Instance()->GetChest(chestId) == nullptr; }, 30)) << Seen();
  EXPECT_TRUE(Game().Chests().empty());
}

}  // namespace
}  // namespace varnhold
