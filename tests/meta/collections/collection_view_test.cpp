#include "meta/collections/collection_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "meta/collections/collections_controllers.h"
#include "meta/collections/collections_window.h"
#include "meta/membership/membership_world.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {
namespace {

// The worn items of the local player, as the equipment controller reports them.
class BookWornItems : public Controller, public IEquipmentInventoryController {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::shared_ptr<EquipmentInventorySlot> GetEquippedSlot(ItemTypes) const override { return nullptr; }
  std::shared_ptr<IItem> EquippedWeapon() const override { return nullptr; }
  // Slots are built afresh from worn on each call, so a test changes the equipment by assigning
  // that list. The screen learns of it from an event, not from the assignment.
  std::vector<std::shared_ptr<EquipmentInventorySlot>> EquippedSlots() const override {
    std::vector<std::shared_ptr<EquipmentInventorySlot>> slots;
    for (std::int32_t id : worn) {
      auto slot = std::make_shared<EquipmentInventorySlot>();
      slot->ItemId = id;
      slots.push_back(slot);
    }
    return slots;
  }
  std::vector<std::int32_t> worn;
};

// Makes a definition that may enter the book. With hidden set it stays out of the grid until the
// player owns it.
std::shared_ptr<EquipableItem> BookPiece(std::int32_t id, ItemTypes type, bool hidden = false) {
  auto item = std::make_shared<EquipableItem>();
  item->ServerData().ServerId = id;
  item->ItemData().Type = type;
  item->ItemData().Name = "Piece " + std::to_string(id);
  item->ItemData().CanAddToCollections = true;
  item->ItemData().DefaultHideFromCollection = hidden;
  return item;
}

std::shared_ptr<CollectionItem> OwnedEntry(std::int32_t itemId) {
  auto entry = std::make_shared<CollectionItem>();
  entry->ItemId = itemId;
  return entry;
}

class CollectionScreenTest : public MetaWorld {
 protected:
  CollectionScreenTest() {
    // The screen reaches equipment through this lookup. It yields null for an entity that is no
    // NetworkEntity or has no such controller.
    HudServices::SetController<IEquipmentInventoryController>(
        [](INetworkEntity& entity) -> IEquipmentInventoryController* {
          const auto* owner = dynamic_cast<const NetworkEntity*>(&entity);
          return owner ? owner->FindController<BookWornItems>() : nullptr;
        });
    items = &world.Common().AddComponent<ItemDefinitionManager>();
    local = MakeLocal([](PlayerEntity& p) {
      p.AddController<PlayerCollectionsController>(std::make_shared<PlayerCollectionsController>());
      p.AddController<BookWornItems>(std::make_shared<BookWornItems>());
    });
    book = local.entity->GetController<PlayerCollectionsController>();
    worn = local.entity->GetController<BookWornItems>();
  }
  // The lookup is registered statically and outlives the fixture, so it is dropped here to keep it
  // from reaching the next test.
  ~CollectionScreenTest() override { HudServices::ResetAll(); }

  void Define(const std::vector<std::shared_ptr<EquipableItem>>& pieces) {
    BundleGroupData_Items group;
    for (const auto& p : pieces) group.Objects.push_back(p);
    items->BuildTables(group);
  }
  // The owned book as the server sends it whole.
  void Own(const std::vector<std::int32_t>& ids) {
    auto whole = std::make_shared<ServerCollectionGetItemsPacket>();
    for (std::int32_t id : ids) whole->CollectionItems.push_back(OwnedEntry(id));
    Deliver(whole);
  }
  // Addresses the packet to the local player and pumps, so its handler has run by the time the
  // call returns.
  void Deliver(std::shared_ptr<ServerPacket> message) {
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
    world.Pump();
  }
  // The pump between Build and Show lets the new components start before they are asked to display
  // anything. Call this before Shown, Cell or SubButton, which read the window stored here.
  CollectionView& Open(std::shared_ptr<IScreenData> data = nullptr) {
    window = CollectionsWindow::Build(world.Engine().activeScene());
    world.Pump();
    window.view->Show(std::move(data));
    return *window.view;
  }
  // The item ids the grid shows, in cell order.
  std::vector<std::int32_t> Shown() const {
    std::vector<std::int32_t> ids;
    // Cells without a slot are skipped, so the result counts the entries on the current page and
    // not the cells of the grid.
    for (const auto& cell : window.view->_slotsView->slotViews())
      if (cell && cell->Slot()) ids.push_back((*cell->Slot())->ItemId);
    return ids;
  }
  // Returns null when the item is not on the current page. Look a cell up again after a refresh,
  // as the same cell may then hold another item.
  CollectionItemSlotView* Cell(std::int32_t itemId) const {
    for (const auto& cell : window.view->_slotsView->slotViews())
      if (cell && cell->Slot() && (*cell->Slot())->ItemId == itemId) return cell.get();
    return nullptr;
  }
  // The row is a category and the index a group button inside it. Both use at, so a wrong position
  // throws instead of reading past the end.
  CollectionSubCategoryItemView* SubButton(std::size_t row, std::size_t index) const {
    const auto rows = window.view->_categoriesScrollRect->VisibleRows();
    auto* view = rows.at(row).object->GetComponent<CollectionCategoryItemView>();
    return view->SubCategoryViews().at(index);
  }
  std::size_t SentActions() const {
    std::size_t count = 0;
    for (const auto& sent : world.Sent())
      count += std::dynamic_pointer_cast<ClientCollectionItemActionPacket>(sent) != nullptr;
    return count;
  }

  // These pointers are borrowed: items belongs to the world's common object, book and worn to the
  // local player's entity. The fixture frees none of them.
  ItemDefinitionManager* items = nullptr;
  Player local;
  PlayerCollectionsController* book = nullptr;
  BookWornItems* worn = nullptr;
  CollectionsWindow window;
};

TEST_F(CollectionScreenTest, PagesOfFortyEight) {
  struct PagingCase {
    int definitions;
    int pages;
    std::size_t lastPageCells;
  };
  CollectionView& view = Open();
  auto heads = std::make_shared<CollectionScreenData>();
  heads->ActiveSubCategories = {ItemTypes::Head};
  // Zero definitions still make one page, which is empty; 48 fill one page exactly; 49 need a
  // second that holds one cell. The page control shows only when there is more than one page.
  for (const PagingCase& c : {PagingCase{0, 1, 0}, PagingCase{48, 1, 48}, PagingCase{49, 2, 1}}) {
    std::vector<std::shared_ptr<EquipableItem>> pieces;
    for (int i = 0; i < c.definitions; ++i) pieces.push_back(BookPiece(1000 + i, ItemTypes::Head));
    // A piece of another group is present in each case and must not count towards the pages of the
    // Head group.
    pieces.push_back(BookPiece(1, ItemTypes::Boots));
    Define(pieces);
    view.Show(heads);
    EXPECT_EQ(view._pageView->pageCount(), c.pages) << c.definitions;
    EXPECT_EQ(view._pageView->object().activeSelf(), c.pages > 1) << c.definitions;
    EXPECT_EQ(Shown().size(), std::min<std::size_t>(48, c.definitions)) << c.definitions;
    // PageUp moves forward: with 49 entries it leaves the single last cell, while with one page it
    // stays put, so 48 still shows 48.
    view._pageView->PageUp();
    EXPECT_EQ(Shown().size(), c.lastPageCells) << c.definitions;
  }
}

// Hidden definitions show once owned, owned entries lead, the filter keeps the owned ones only; screen data
// can open the screen filtered.
TEST_F(CollectionScreenTest, OwnedFirstHiddenUntilOwnedAndTheFilter) {
  Define({BookPiece(11, ItemTypes::Head), BookPiece(12, ItemTypes::Head, /*hidden=*/true),
          BookPiece(13, ItemTypes::Head), BookPiece(20, ItemTypes::Boots)});
  // Of the heads, 13 is owned and leads, 11 follows unowned, and 12 is hidden and unowned and so
  // is missing. Number 20 belongs to the Boots group, so it is not on this page.
  Own({13, 20});
  CollectionView& view = Open();
  EXPECT_EQ(view.GetSubCategories(CollectionCategory::Equippable),
            (std::vector<ItemTypes>{ItemTypes::Head, ItemTypes::Boots}));
  EXPECT_EQ(view.ActiveSubCategories(), std::vector<ItemTypes>{ItemTypes::Head});
  EXPECT_EQ(Shown(), (std::vector<std::int32_t>{13, 11}));
  EXPECT_EQ(Cell(11)->Icon->color, CollectionItemSlotView::UnownedColor);
  EXPECT_EQ(Cell(13)->Icon->color, engine::Color::white());

  Own({12, 13, 20});
  // The whole book raises no update event when it arrives, so the test refreshes the page itself.
  view.RefreshPage();
  EXPECT_EQ(Shown().size(), 3u);
  // Only the last place is checked: 12 and 13 are both owned and come before 11, whichever of them
  // is first.
  EXPECT_EQ(Shown().back(), 11);

  view.FilterOwned(true);
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_NE(Shown().back(), 11);

  auto data = std::make_shared<CollectionScreenData>();
  data->FilterOwned = true;
  data->ActiveSubCategories = {ItemTypes::Boots};
  view.Show(data);
  EXPECT_TRUE(view.IsFilteringOwned());
  EXPECT_EQ(Shown(), std::vector<std::int32_t>{20});
}

// Worn shows only for an owned entry; an equipment change refreshes the page.
TEST_F(CollectionScreenTest, WornMarksFollowTheEquipment) {
  // Number 31 is worn and owned, 32 only owned and 33 only worn, so 33 shows that wearing alone
  // does not set the mark.
  Define({BookPiece(31, ItemTypes::Head), BookPiece(32, ItemTypes::Head), BookPiece(33, ItemTypes::Head)});
  Own({31, 32});
  worn->worn = {31, 33};
  Open();
  struct WornCase {
    std::int32_t id;
    bool equipped, owned;
  };
  for (const WornCase& c :
       {WornCase{31, true, true}, WornCase{32, false, true}, WornCase{33, false, false}}) {
    EXPECT_EQ(Cell(c.id)->IsEquipped(), c.equipped) << c.id;
    EXPECT_EQ(Cell(c.id)->EquippedOverlay->activeSelf(), c.equipped) << c.id;
    EXPECT_EQ(Cell(c.id)->IsOwned(), c.owned) << c.id;
  }
  worn->worn = {32};
  EntityEventSystem::SendEvent(EventType::EquipmentInventoryModified, local.entity.get());
  // The cells are read with no frame pumped in between, so the page must refresh while the event
  // is being sent.
  EXPECT_FALSE(Cell(31)->IsEquipped());
  EXPECT_TRUE(Cell(32)->IsEquipped());
}

// A new entry is marked in its cell and its group's button; selecting it clears both with one event, and
// the panel offers what applies to it.
TEST_F(CollectionScreenTest, SelectingANewEntryClearsItsMarksOnce) {
  // The two pieces are of different kinds and get a group button each: index 0 is Head, index 1 is
  // Boots. The new mark can then be seen on one button and missing on the other.
  Define({BookPiece(41, ItemTypes::Head), BookPiece(42, ItemTypes::Boots)});
  Record(*local.entity, "book", {EventType::PlayerCollectionsUpdated});
  auto added = std::make_shared<ServerCollectionNewItemPacket>();
  added->NewCollectionItem = OwnedEntry(41);
  Deliver(added);
  // Events up to here are dropped, so the comparison below starts from a clean list.
  events.clear();
  CollectionView& view = Open();
  ASSERT_NE(Cell(41), nullptr);
  EXPECT_TRUE(Cell(41)->IsNew());
  EXPECT_TRUE(Cell(41)->NewItemOverlay->activeSelf());
  EXPECT_TRUE(SubButton(0, 0)->NewItemsOverlay->activeSelf());
  EXPECT_FALSE(SubButton(0, 1)->NewItemsOverlay->activeSelf());
  EXPECT_TRUE(SubButton(0, 0)->Selected->activeSelf());
  EXPECT_TRUE(view._actionPanelView->Instructions->activeSelf());

  Cell(41)->Select();
  EXPECT_FALSE(Cell(41)->IsNew());
  EXPECT_FALSE(book->HasNewItems());
  EXPECT_FALSE(SubButton(0, 0)->NewItemsOverlay->activeSelf());
  EXPECT_EQ(events, std::vector<std::string>{"book 69"});
  Cell(41)->Select();
  // The mark went with the first selection, so selecting the entry again raises no second event.
  EXPECT_EQ(events.size(), 1u);

  // Owned and not worn: the action wears it, and a second press at once is held back.
  auto& content = *view._actionPanelView->Content;
  EXPECT_TRUE(content.object().activeSelf());
  EXPECT_EQ(content.ItemName->text, "Piece 41");
  ASSERT_EQ(content.Buttons().size(), 1u);
  // The reference is kept and read again after another entry is selected, because the panel reuses
  // its button.
  CollectionActionButton& action = *content.Buttons()[0];
  EXPECT_TRUE(action.object().parent()->activeSelf());
  EXPECT_TRUE(action.Button->object().activeSelf());
  EXPECT_EQ(action.Label->text, "Equip");
  action.Button->onClick.Invoke();
  // No frame runs between the two presses, so the second arrives while the first is still holding
  // the button back.
  action.Button->onClick.Invoke();
  EXPECT_EQ(SentActions(), 1u);

  // An entry not owned keeps its kind's group but shows no button.
  SubButton(0, 1)->SelectCategory();
  EXPECT_EQ(view.ActiveSubCategories(), std::vector<ItemTypes>{ItemTypes::Boots});
  Cell(42)->Select();
  EXPECT_TRUE(action.object().parent()->activeSelf());
  EXPECT_FALSE(action.Button->object().activeSelf());
}

TEST_F(CollectionScreenTest, ActiveGroupsCompareInOrder) {
  Define({BookPiece(51, ItemTypes::Head)});
  CollectionView& view = Open();
  // Only a Head piece is defined, yet both groups become active: SelectCategory takes the list as
  // given. IsSubActive then compares it by position, so the reversed pair and an empty list do not
  // match.
  view.SelectCategory(CollectionCategory::Equippable, {ItemTypes::Head, ItemTypes::Boots});
  EXPECT_TRUE(view.IsSubActive({ItemTypes::Head, ItemTypes::Boots}));
  EXPECT_FALSE(view.IsSubActive({ItemTypes::Boots, ItemTypes::Head}));
  EXPECT_FALSE(view.IsSubActive({}));
  EXPECT_TRUE(view.IsActive(CollectionCategory::Equippable));
  EXPECT_FALSE(view.IsActive(CollectionCategory::None));
}

}  // namespace
}  // namespace varnhold
