/*
 * Checks which cells of the equipment screen show which worn pieces, and which events refresh the
 * cells or the information panels. Window builds the screen and lets a frame run. The matching
 * tests then hand worn entries and bag stacks straight to UpdateItemSlots, while the event test
 * shows the screen and raises events on the local player's observer. Spawn comes first in each
 * test, since the cells and panels are bound to the local player it creates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../views/item_views_world.h"
#include "core/events/event_type.h"
#include "inventory/equipmentscreen/equipment_inventory_view.h"

namespace varnhold {
namespace {

using namespace views_items;
using DollEntries = std::vector<std::shared_ptr<EquipmentInventorySlot>>;
using DollStacks = std::vector<std::shared_ptr<InventorySlot>>;

std::shared_ptr<EquipmentInventorySlot> Worn(std::int32_t itemId, std::int16_t slotId, bool secondary = false) {
  auto entry = std::make_shared<EquipmentInventorySlot>();
  entry->ItemId = itemId;
  entry->SlotId = slotId;
  entry->Secondary = secondary;
  return entry;
}

// The item id a cell shows, 0 for none, -1 for a cell the layout lacks.
std::int32_t Shown(const engine::Ref<InventorySlotView>& cell) {
  if (!cell) return -1;
  return cell->ItemSlot ? cell->ItemSlot->GetItemId() : 0;
}

class EquipmentDollTest : public ItemViewsWorld {
 protected:
  // The struct that Build returns ends with this call; the view it refers to lives on in the
  // scene.
  EquipmentInventoryView& Window() {
    EquipmentWindow built = EquipmentWindow::Build(world.Engine().activeScene());
    world.Pump();
    return *built.view;
  }
};

// A hand is filled only where a worn entry and a stack agree in both item id and slot id. The
// sword worn at slot 5 finds just an amulet at slot 4, so each hand stays at 0. A secondary sword
// goes to the second left cell and leaves the first one empty.
TEST_F(EquipmentDollTest, HandsFollowTheWeaponSetAndMatchItemAndSlot) {
  Spawn({});
  const std::int16_t shared = kSlotIdExemptFromUniqueness;
  struct Case {
    const char* name;
    DollEntries equipment;
    DollStacks linked;
    bool secondaryCells;
    std::int32_t left, left2, right, right2;
  } cases[] = {
      {"both sets", {Worn(kViewSword, 1), Worn(kViewSword, 2, true), Worn(kViewShield, 3)},
       {ViewStack(kViewSword, 1, 1), ViewStack(kViewSword, 1, 2), ViewStack(kViewShield, 1, 3)}, true,
       kViewSword, kViewSword, kViewShield, 0},
      {"secondary only", {Worn(kViewSword, 2, true)}, {ViewStack(kViewSword, 1, 2)}, true, 0, kViewSword, 0, 0},
      {"secondary only, no secondary cells", {Worn(kViewSword, 2, true)}, {ViewStack(kViewSword, 1, 2)}, false, 0,
       -1, 0, -1},
      {"stack missing from the bag", {Worn(kViewSword, 5)}, {ViewStack(kViewAmulet, 1, 4)}, true, 0, 0, 0, 0},
      // A collection piece shares the exempt slot id with the blade; only the blade goes into the hand.
      {"shared slot id", {Worn(kViewAmulet, shared), Worn(kViewSword, shared)},
       {ViewStack(kViewAmulet, 1, shared), ViewStack(kViewSword, 1, shared)}, true, kViewSword, 0, 0, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because one case takes cells away and the next ones need them
    // back.
    EquipmentInventoryView& view = Window();
    EquipmentSlotsView& doll = *view._inventorySlotsView;
    // A layout without second cells is one where these references are null. UpdateItemSlots must
    // then pass over them and not put the secondary sword into the first cell.
    if (!c.secondaryCells) {
      doll.LeftHandSlot2->object().SetActive(false);
      doll.LeftHandSlot2 = nullptr;
      doll.RightHandSlot2->object().SetActive(false);
      doll.RightHandSlot2 = nullptr;
    }
    doll.UpdateItemSlots(c.equipment, c.linked, true, local.get());
    EXPECT_EQ(Shown(doll.LeftHandSlot), c.left);
    EXPECT_EQ(Shown(doll.LeftHandSlot2), c.left2);
    EXPECT_EQ(Shown(doll.RightHandSlot), c.right);
    EXPECT_EQ(Shown(doll.RightHandSlot2), c.right2);
    // Holds in the cases with an empty left hand too, so a cell gets its player whether or not it
    // has an item.
    EXPECT_EQ(doll.LeftHandSlot->playerEntity(), local.get());
    EXPECT_TRUE(doll.LeftHandSlot->IsEquiped || !doll.LeftHandSlot->ItemSlot);
  }
}

TEST_F(EquipmentDollTest, OtherCellsShowTheFirstStackOfTheirTypeAndTheRestIsEmptied) {
  Spawn({});
  EquipmentSlotsView& doll = *Window()._inventorySlotsView;
  auto firstRing = ViewStack(kViewRing, 1, 7);
  // The null at the head of the stacks must be skipped. Two rings are worn, at slots 7 and 8, for
  // one ring cell.
  doll.UpdateItemSlots({Worn(kViewRing, 7), Worn(kViewRing, 8), Worn(kViewBoots, 9)},
                       {nullptr, firstRing, ViewStack(kViewRing, 1, 8), ViewStack(kViewBoots, 1, 9)}, true,
                       local.get());
  // Compares the stack itself: both rings have the same item id, so Shown could not tell them
  // apart.
  EXPECT_EQ(doll.RingSlot->ItemSlot, firstRing);
  EXPECT_EQ(Shown(doll.BootsSlot), kViewBoots);
  EXPECT_EQ(Shown(doll.HelmetSlot), 0);
  EXPECT_TRUE(doll.BootsSlot->selectable());
  // Empty lists must clear what the call before has filled, not leave it standing.
  doll.UpdateItemSlots({}, {}, false, local.get());
  EXPECT_EQ(Shown(doll.RingSlot), 0);
  EXPECT_EQ(Shown(doll.BootsSlot), 0);
}

TEST_F(EquipmentDollTest, StatsRefreshThePanelsAndItemChangesTheCells) {
  auto sword = ViewStack(kViewSword, 1, 1, 50);
  Spawn({sword}, {Worn(kViewSword, 1)});
  EquipmentInventoryView& view = Window();
  view.Show(nullptr);
  ASSERT_EQ(Shown(view._inventorySlotsView->LeftHandSlot), kViewSword);
  EXPECT_EQ(view._characterInformationView->shownEntity(), local.get());
  // Showing the screen fills each panel once; the counts below go on from this 1.
  EXPECT_EQ(view._secondCharacterInformationView->timesSet(), 1);

  // The cells are bound again only on item changes: an emptied cell tells which refresh ran.
  view._inventorySlotsView->LeftHandSlot->SetInventorySlot(nullptr, false, false, true, true, false);
  local->EventInstanceObserver()->Invoke(EventType::StatsModified);
  EXPECT_EQ(view._characterInformationView->timesSet(), 2);
  EXPECT_EQ(view._secondCharacterInformationView->timesSet(), 2);
  EXPECT_EQ(Shown(view._inventorySlotsView->LeftHandSlot), 0);
  for (EventType items : {EventType::EquipmentInventoryModified, EventType::BagInventoryModified}) {
    // Emptied before each event, so that both item events have to prove on their own that they
    // bind the cell again. The panel count must stay at 2 meanwhile.
    view._inventorySlotsView->LeftHandSlot->SetInventorySlot(nullptr, false, false, true, true, false);
    local->EventInstanceObserver()->Invoke(items);
    EXPECT_EQ(Shown(view._inventorySlotsView->LeftHandSlot), kViewSword);
    EXPECT_EQ(view._characterInformationView->timesSet(), 2);
  }

  // Hidden, the screen no longer follows the player.
  view.Hide();
  // The count was 2 before hiding, so a refresh that still ran would make it 3.
  local->EventInstanceObserver()->Invoke(EventType::StatsModified);
  EXPECT_EQ(view._characterInformationView->timesSet(), 2);
}

TEST_F(EquipmentDollTest, SelectingACellClearsThePreviousOne) {
  Spawn({});
  EquipmentSlotsView& doll = *Window()._inventorySlotsView;
  std::vector<InventorySlotView*> raised;
  doll.OnItemSelected += [&raised](InventorySlotView* cell) { raised.push_back(cell); };
  doll.OnInventorySlotSelected(doll.RingSlot.get());
  doll.OnInventorySlotSelected(doll.BootsSlot.get());
  EXPECT_EQ(doll.selected(), doll.BootsSlot.get());
  // One event for each selection, with the new cell; clearing the ring's selection raises none.
  EXPECT_EQ(raised, (std::vector<InventorySlotView*>{doll.RingSlot.get(), doll.BootsSlot.get()}));
}

}  // namespace
}  // namespace varnhold
