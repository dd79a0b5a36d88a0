// The worn pet and the hidden weapons: a pet item takes its body from the pet pool and has it follow the
// player; taking the item off, or the player going, lets it go back; riding hides the hand pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/appearance/player_slots.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/players/player_world.h"
#include "entities/players/riding_parts.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {
namespace {

// Wear puts these into bag slots 1, 2 and 3, and the tests wear them with the same slot ids.
constexpr std::int32_t kNewt = 250, kToad = 251, kPetSword = 252;
constexpr const char* kNewtPath = "Pets/Newt";
constexpr const char* kToadPath = "Pets/Toad";

// The prefab factories capture nothing, so the pets they create reach the running fixture's log
// through this pointer.
std::vector<std::string>* g_petLog = nullptr;

// A pet body that turns each follow call into a log line: with id 250, a player gives "250
// follows" and null gives "250 let go".
class LoggedPet : public engine::Component, public IPooledPet, public IPlayerPet {
 public:
  void SetPetId(std::int32_t id) override { petId = id; }
  void SetFollowTarget(PlayerEntity* player) override {
    // The world's teardown lets a pet still shown go after the fixture's log is gone.
    if (g_petLog) g_petLog->push_back(std::to_string(petId) + (player ? " follows" : " let go"));
  }
  std::int32_t petId = 0;
};

// Fills in the ids and leaves Item unset, for pets and for the sword alike.
std::shared_ptr<EquipmentInventorySlot> PetSlot(std::int32_t itemId, std::int16_t slotId) {
  auto slot = std::make_shared<EquipmentInventorySlot>();
  slot->ItemId = itemId;
  slot->SlotId = slotId;
  return slot;
}

class EquipmentPets : public PlayerWorld {
 protected:
  EquipmentPets() {
    g_petLog = &log;
    BundleGroupData_Items group;
    for (auto [id, path] : {std::pair{kNewt, kNewtPath}, std::pair{kToad, kToadPath}}) {
      auto item = std::make_shared<EquipableItem>();
      item->ServerData().ServerId = id;
      item->ItemData().Type = ItemTypes::PetItem;
      item->TemplatePath = path;
      group.Objects.push_back(item);
      // Both paths create the same kind of body, which learns whether it is newt or toad only
      // through SetPetId. The path must equal the item's TemplatePath.
      world.Engine().assets().RegisterPrefab(path, [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& o = scene.CreateObject("Pet", parent);
        o.AddComponent<LoggedPet>();
        return o;
      });
    }
    auto sword = std::make_shared<EquipableItem>();
    sword->ServerData().ServerId = kPetSword;
    sword->ItemData().Type = ItemTypes::MainHand;
    // These two fields give the sword a place among the body mesh slots, at the right hand where
    // the riding test looks for it.
    sword->HasBodyMeshSlot = true;
    sword->TemplateAttachBodyLocation = BodyPartLocation::RightHand;
    sword->TemplatePath = "Weapons/Sword";
    group.Objects.push_back(sword);
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    pets = &world.Common().AddComponent<PetPool>();
    // The pool is loaded last, once the item table and the prefabs are in place. This is an EXPECT
    // because the ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_TRUE(world.Run(pets->LoadPool()));
  }
  // The log is destroyed before the base class and its world, so the pointer has to be cleared
  // here, ahead of both.
  ~EquipmentPets() override { g_petLog = nullptr; }

  void Wear(EquipmentInventoryController::SlotList worn, bool withSlots = true) {
    Player p = MakeLocal([&](PlayerEntity& player) {
      if (withSlots) slots = &player.Body()->AddComponent<PlayerSlots>();
      std::vector<std::shared_ptr<InventorySlot>> carried;
      // The bag holds all three items whatever is worn, so a later Change can put on any of them.
      for (auto [id, slotId] : {std::pair{kNewt, 1}, std::pair{kToad, 2}, std::pair{kPetSword, 3}}) {
        auto stack = std::make_shared<InventorySlot>();
        stack->ItemId = id;
        stack->SlotId = static_cast<std::int16_t>(slotId);
        stack->ItemCount = 1;
        carried.push_back(stack);
      }
      player.AddController(std::make_shared<BagInventoryController>(std::move(carried)));
      player.AddController(std::make_shared<EquipmentInventoryController>(std::move(worn)));
    });
    local = p.entity;
    equipment = local->GetController<EquipmentInventoryController>();
    // Without piece slots there is no bake to wait for, and the controller's own flag decides.
    // With them, the tests start only after the bake has ended.
    ASSERT_TRUE(world.PumpUntil(
        [&] { return equipment->FinishedInitialize() && (!slots || !slots->IsRunningBake); }));
  }
  // Frames until the pet log has grown to the size.
  void Change(std::vector<std::shared_ptr<EquipmentInventorySlot>> on,
              std::vector<std::shared_ptr<EquipmentInventorySlot>> off, std::size_t logged) {
    auto change = std::make_shared<ServerChangeEquipmentItemPacket>();
    change->ServerInstanceId = world.LocalPlayerId();
    change->Equipped = std::move(on);
    change->UnEquipped = std::move(off);
    world.Server().Send(change);
    // The size is the total since the fixture began, not the number of new lines. Swapping newt
    // for toad adds "let go" and "follows" to one existing line, hence 3. Surplus lines also end
    // the wait, so the tests compare the log afterwards.
    ASSERT_TRUE(world.PumpUntil([&] { return log.size() >= logged; }));
  }

  std::vector<std::string> log;
  PetPool* pets = nullptr;
  PlayerSlots* slots = nullptr;
  std::shared_ptr<PlayerEntity> local;
  EquipmentInventoryController* equipment = nullptr;
};

TEST_F(EquipmentPets, APetFollowsWhileWornAndGoesBackToItsPool) {
  Wear({PetSlot(kNewt, 1)});
  EXPECT_EQ(log, (std::vector<std::string>{"250 follows"}));
  ASSERT_NE(equipment->EquippedPet(), nullptr);

  // Another pet in its place: the first is let go and returned under its own id.
  Change({PetSlot(kToad, 2)}, {PetSlot(kNewt, 1)}, 3);
  // The order matters: the old pet is let go before the new one follows.
  EXPECT_EQ(log, (std::vector<std::string>{"250 follows", "250 let go", "251 follows"}));
  EXPECT_EQ(pets->IdleCount(kNewt), 1u);

  Change({}, {PetSlot(kToad, 2)}, 4);
  EXPECT_EQ(log.back(), "251 let go");
  EXPECT_EQ(equipment->EquippedPet(), nullptr);
  EXPECT_EQ(pets->IdleCount(kToad), 1u);

  // The player going lets a worn pet go.
  Change({PetSlot(kNewt, 1)}, {}, 5);
  EXPECT_EQ(log.back(), "250 follows");
  // No frames run between this call and the checks, so the pet must be let go and be back in the
  // pool when it returns.
  equipment->OnPrepareDestroy();
  EXPECT_EQ(log.back(), "250 let go");
  EXPECT_EQ(pets->IdleCount(kNewt), 1u);
}

// A body that draws no worn pieces still has the worn pet follow it.
TEST_F(EquipmentPets, APetFollowsABodyWithoutPieceSlots) {
  // With false, slots stays null and the body gets no PlayerSlots.
  Wear({PetSlot(kNewt, 1)}, false);
  EXPECT_EQ(log, (std::vector<std::string>{"250 follows"}));
  Change({PetSlot(kToad, 2)}, {PetSlot(kNewt, 1)}, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"250 follows", "250 let go", "251 follows"}));
}

TEST_F(EquipmentPets, RidingHidesAndShowsTheHandPieces) {
  Wear({PetSlot(kPetSword, 3)});
  // Reads the list anew on each call. A right hand without an entry also counts as hidden, which
  // is why the test first asserts that the sword is visible.
  auto handVisible = [&] {
    for (const BodyMeshSlotElement& e : slots->OverrideBodyMeshSlots)
      if (e.Target == BodyPartLocation::RightHand) return e.Visible;
    return false;
  };
  ASSERT_TRUE(handVisible());
  // Called through the interface here and on the controller itself below; both must reach the same
  // pieces. The change may take some frames to show, hence the waits.
  static_cast<IWeaponVisibility*>(equipment)->SetWeaponVisibility(false);
  EXPECT_TRUE(world.PumpUntil([&] { return !handVisible(); }));
  equipment->SetWeaponVisibility(true);
  EXPECT_TRUE(world.PumpUntil([&] { return handVisible(); }));
}

}  // namespace
}  // namespace varnhold
