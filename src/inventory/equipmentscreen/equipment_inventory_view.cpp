/*
 * Shows the local player's worn items and character sheets, and keeps them current while the
 * screen is open. Show fills the cells and sheets once and then subscribes to the player's events;
 * stat changes refill the sheets, item and bag changes refill the cells. Hide and OnDisable both
 * end the subscriptions, through a weak reference to the observer that Show stored.
 * EquipmentWindow builds the whole screen in code and wires the cells and both sheets into the
 * view before it becomes active.
 */
#include "inventory/equipmentscreen/equipment_inventory_view.h"

#include <string>
#include <vector>

#include "core/events/event_type.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/actions/screen_actions.h"
#include "inventory/equipment_inventory_controller.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Unsubscribe picks these by index, so the order matters: the first goes with OnStatsModified, the
// other two with OnItemsModified.
constexpr EventType kDollEvents[] = {EventType::StatsModified, EventType::EquipmentInventoryModified,
                                     EventType::BagInventoryModified};

}  // namespace

// The menu manager may show the screen in the frame its scene loads, before this first frame: the content
// it showed stays.
void EquipmentInventoryView::Start() {
  // Child 0 is the Content object from EquipmentWindow::Build. Hiding it leaves the view's own
  // object active.
  if (!IsShown() && object().childCount() > 0) object().GetChild(0)->SetActive(false);
}

// Without a slots view the screen does not open at all, as the base Show is not reached. Without a
// local player it opens, but nothing is filled or subscribed.
void EquipmentInventoryView::Show(std::shared_ptr<IScreenData> screenData) {
  if (!_inventorySlotsView) return;
  ScreenView::Show(std::move(screenData));
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local) return;
  UpdateItemSlots();
  SetInformation();
  // A second Show without a Hide between would otherwise register the handlers twice. It also lets
  // go of the observer stored earlier, which may not be the current player's.
  Unsubscribe();
  if (const auto& observer = local->EventInstanceObserver()) {
    observer->Subscribe(EventType::StatsModified,
                        EventAction<IEventData>(this, &EquipmentInventoryView::OnStatsModified));
    observer->Subscribe(EventType::EquipmentInventoryModified,
                        EventAction<IEventData>(this, &EquipmentInventoryView::OnItemsModified));
    observer->Subscribe(EventType::BagInventoryModified,
                        EventAction<IEventData>(this, &EquipmentInventoryView::OnItemsModified));
    // Remembered so that the handlers are later removed from the same observer they were added to.
    _observer = observer;
  }
}

void EquipmentInventoryView::Hide() {
  ScreenView::Hide();
  Unsubscribe();
}

// Covers the case where the object is switched off without Hide being called.
void EquipmentInventoryView::OnDisable() { Unsubscribe(); }

// The stored reference is cleared before anything else, so a repeated call, such as Hide followed
// by OnDisable, finds nothing to do. The locked copy keeps the observer alive through the calls
// below.
void EquipmentInventoryView::Unsubscribe() {
  auto observer = _observer.lock();
  _observer.reset();
  if (!observer || !PlayerManager::LocalPlayer()) return;
  // The actions are built again from the same view and method as in Show, so a handler changed
  // there has to be changed here too.
  observer->Unsubscribe(kDollEvents[0], EventAction<IEventData>(this, &EquipmentInventoryView::OnStatsModified));
  observer->Unsubscribe(kDollEvents[1], EventAction<IEventData>(this, &EquipmentInventoryView::OnItemsModified));
  observer->Unsubscribe(kDollEvents[2], EventAction<IEventData>(this, &EquipmentInventoryView::OnItemsModified));
}

// Refills the sheets and leaves the item cells as they are.
void EquipmentInventoryView::OnStatsModified(const std::shared_ptr<IEventData>&) { SetInformation(); }

void EquipmentInventoryView::OnItemsModified(const std::shared_ptr<IEventData>&) { UpdateItemSlots(); }

// Looks up the player and the controller on each call instead of keeping pointers, and leaves the
// cells unchanged if either is gone.
void EquipmentInventoryView::UpdateItemSlots() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* equipment = local ? local->GetController<EquipmentInventoryController>() : nullptr;
  if (!equipment || !_inventorySlotsView) return;
  _inventorySlotsView->UpdateItemSlots(equipment->Data().ToList(), equipment->LinkedBagItems(), true, local);
}

// Both sheets get the same player; each fills just the parts it was built with.
void EquipmentInventoryView::SetInformation() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local) return;
  if (_characterInformationView) _characterInformationView->Set(local);
  if (_secondCharacterInformationView) _secondCharacterInformationView->Set(local);
}

// ---- layout -------------------------------------------------------------------------------------

namespace {

using DollUi = UiBuilder;

// With rows 140 apart in BuildDoll, this leaves a gap of 20 between cells above one another.
constexpr float kDollCell = 120;

// The filter names the item types the cell is for. The secondary flag tells apart two cells with
// the same filter, such as LeftHandSlot and LeftHandSlot2, which both have MainHand.
engine::Ref<InventorySlotView> DollCell(engine::SceneObject& parent, const std::string& name, engine::Vector2 at,
                                        std::vector<ItemTypes> filter, bool secondary) {
  InventorySlotView& cell = InventorySlotView::Build(parent, name, at, {kDollCell, kDollCell});
  auto& types = cell.object().AddComponent<ItemTypesData>();
  types.ItemTypes = std::move(filter);
  types.Secondary = secondary;
  cell.InventorySlotDisplayType = InventorySlotDisplayType::Equipment;
  return engine::Ref<InventorySlotView>(&cell);
}

}  // namespace

// Places the cells in three columns at x -260, 0 and 260, with rows at multiples of 140 from 420
// down to -420. Each cell goes into its own named field.
EquipmentSlotsView& EquipmentWindow::BuildDoll(engine::SceneObject& parent, const std::string& name,
                                               engine::Vector2 at) {
  engine::SceneObject& doll = DollUi::Rect(parent, name, at, {700, 900});
  auto& slots = doll.AddComponent<EquipmentSlotsView>();
  const float left = -260, right = 260, step = 140;
  slots.HelmetSlot = DollCell(doll, "HelmetSlot", {0, 3 * step}, {ItemTypes::Head}, false);
  slots.CapeSlot = DollCell(doll, "CapeSlot", {left, 2 * step}, {ItemTypes::Cape}, false);
  slots.AmuletSlot = DollCell(doll, "AmuletSlot", {right, 2 * step}, {ItemTypes::Amulet}, false);
  slots.ArmorSlot = DollCell(doll, "ArmorSlot", {0, step}, {ItemTypes::UpperBody}, false);
  slots.GlovesSlot = DollCell(doll, "GlovesSlot", {left, step}, {ItemTypes::Gloves}, false);
  slots.RingSlot = DollCell(doll, "RingSlot", {right, step}, {ItemTypes::Ring}, false);
  slots.BeltSlot = DollCell(doll, "BeltSlot", {0, 0}, {ItemTypes::Belt}, false);
  slots.LeftHandSlot = DollCell(doll, "LeftHandSlot", {left, 0}, {ItemTypes::MainHand}, false);
  slots.RightHandSlot = DollCell(doll, "RightHandSlot", {right, 0}, {ItemTypes::OffHand}, false);
  slots.LegsSlot = DollCell(doll, "LegsSlot", {0, -step}, {ItemTypes::LowerBody}, false);
  slots.LeftHandSlot2 = DollCell(doll, "LeftHandSlot2", {left, -step}, {ItemTypes::MainHand}, true);
  slots.RightHandSlot2 = DollCell(doll, "RightHandSlot2", {right, -step}, {ItemTypes::OffHand}, true);
  slots.BootsSlot = DollCell(doll, "BootsSlot", {0, -2 * step}, {ItemTypes::Boots}, false);
  slots.AmmoSlot = DollCell(doll, "AmmoSlot", {right, -2 * step}, {ItemTypes::Ammo}, false);
  slots.PetSlot = DollCell(doll, "PetSlot", {left, -3 * step}, {ItemTypes::PetItem}, false);
  slots.MountSlot = DollCell(doll, "MountSlot", {right, -3 * step}, {ItemTypes::MountItem}, false);
  return slots;
}

EquipmentWindow EquipmentWindow::Build(engine::Scene& scene) {
  EquipmentWindow built;
  engine::Canvas& canvas = DollUi::Canvas(scene, "EquipmentCanvas", 20);
  // Put together inactive, so that every cell wakes with its filter in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = DollUi::Stretched(canvas.object(), "EquipmentInventoryView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<EquipmentInventoryView>();
  built.view = &view;
  // Has to remain the first child of the root, because Start hides child 0.
  engine::SceneObject& content = DollUi::Stretched(root, "Content");
  DollUi::Label(content, "Header", {0, 480}, {800, 80}, "Equipment");

  EquipmentSlotsView& slots = EquipmentWindow::BuildDoll(content, "Slots", {-300, 0});
  view._inventorySlotsView = &slots;

  // The two sheets divide the player's data: this one has the identity rows and skills but no stat
  // lists, the next has five stat lists and nothing else.
  view._characterInformationView = &CharacterInformationView::Build(content, "CharacterInformation", {350, 0}, true, 0);
  view._secondCharacterInformationView =
      &CharacterInformationView::Build(content, "SecondCharacterInformation", {780, 0}, false, 5);

  // Inside the content, so the button is hidden along with it.
  CloseScreens::AddButton(content);
  // Comes last, once the view's references are set, since activation lets the components wake.
  canvas.object().SetActive(true);
  return built;
}

// Searches the scene that belongs to the equipment screen key, so a view placed in another scene
// is not what this looks for.
EquipmentInventoryView* EquipmentWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<EquipmentInventoryView>(engine, ScreenKeys::Equipment);
}

}  // namespace varnhold
