// The collection book's screen end to end: the HUD's collections button opens it over the running client;
// a bag item just added shows as new until it is selected; wearing it from the book puts it on through a
// stack the sandbox lends, and removing it takes the stack back; an entry outside the book is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_world.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "engine/ui/widgets.h"
#include "hud/actions/screen_actions.h"
#include "hud/areas/hud_display_areas.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "meta/collections/collections_controllers.h"
#include "meta/collections/collections_window.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/info_packets.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"

namespace varnhold {
namespace {

constexpr const char* kBookScreenDevice = "device-book-screen";
// The sample pack's Heron-King Circlet, a head piece that may go into the book.
constexpr std::int32_t kBookScreenCirclet = 127;

class CollectionScreenEndToEnd : public SamplePackWorldTest {
 protected:
  CollectionScreenEndToEnd() : SamplePackWorldTest(kBookScreenDevice, "Tova") {}

  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  std::int32_t CircletsInBag() const {
    std::int32_t count = 0;
    for (const auto& slot : Bag()->Data().ToList())
      if (slot->ItemId == kBookScreenCirclet) count += slot->ItemCount;
    return count;
  }
  bool Worn() const {
    auto* equipment = Local()->GetController<EquipmentInventoryController>();
    return equipment && equipment->IsEquipped(kBookScreenCirclet);
  }
  CollectionItemSlotView* Cell(CollectionView& view) const {
    for (const auto& cell : view._slotsView->slotViews())
      if (cell && cell->Slot() && (*cell->Slot())->ItemId == kBookScreenCirclet) return cell.get();
    return nullptr;
  }
  // Presses the panel's action once its button shows the label and the last press no longer holds it.
  bool Press(CollectionView& view, const std::string& label) {
    const auto& buttons = view._actionPanelView->Content->Buttons();
    if (buttons.empty()) return false;
    CollectionActionButton* action = buttons.front();
    if (!Run([&] { return !action->IsBlocked(); }, 10)) return false;
    if (!action->Button->object().activeInHierarchy() || action->Label->text != label) return false;
    return vhtest::Tapped(vhtest::TapWhenReachable(e, *action->Button));
  }
};

TEST_F(CollectionScreenEndToEnd, TheHudOpensTheBookWhereANewEntryIsWornAndRemoved) {
  EnterWorld();
  auto* book = Local()->GetController<PlayerCollectionsController>();
  ASSERT_NE(book, nullptr);
  InventorySlot circlet;
  circlet.ItemId = kBookScreenCirclet;
  circlet.ItemCount = 1;
  servers.Game(0).GiveItems(Account().AccountId, {circlet}, false);
  ASSERT_TRUE(Run([&] { return CircletsInBag() == 1; })) << Seen();
  for (const auto& slot : Bag()->Data().ToList()) {
    if (slot->ItemId == kBookScreenCirclet) book->AddToCollections(std::make_shared<InventorySlot>(*slot));
  }
  ASSERT_TRUE(Run([&] { return book->IsNewItem(kBookScreenCirclet) && CircletsInBag() == 0; })) << Seen();

  auto* open = testing::InScene<OpenCollectionsScreen>(e, "HUD");
  ASSERT_NE(open, nullptr);
  // The book's button is on the social panel, slid out at a tap on its Expand.
  auto* panel = testing::InScene<SocialPanelDisplayAreaUi>(e, "HUD");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, panel->object(), "Expand"));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->object().GetComponent<engine::Button>()));
  CollectionView* view = nullptr;
  ASSERT_TRUE(Run([&] {
    view = CollectionsWindow::Find(e);
    return view && view->IsShown();
  })) << Seen();
  CollectionItemSlotView* cell = Cell(*view);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->IsOwned());
  EXPECT_TRUE(cell->IsNew());
  EXPECT_FALSE(cell->IsEquipped());
  auto* social = testing::InScene<SocialPanelDisplayAreaUi>(e, "HUD");
  ASSERT_NE(social, nullptr);
  ASSERT_TRUE(Run([&] { return social->_collectionsButtonAlert->activeSelf(); })) << Seen();

  // Looked at: no longer new, and the HUD's badge goes out.
  ASSERT_TRUE(SamplePackClient::CloseMessage(e));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *cell->GetComponent<engine::Button>()));
  EXPECT_FALSE(cell->IsNew());
  ASSERT_TRUE(Run([&] { return !social->_collectionsButtonAlert->activeSelf(); })) << Seen();

  ASSERT_TRUE(Press(*view, "Equip"));
  ASSERT_TRUE(Run([&] { return Worn() && Cell(*view) && Cell(*view)->IsEquipped(); })) << Seen();
  EXPECT_EQ(CircletsInBag(), 1);

  ASSERT_TRUE(vhtest::TapWhenReachable(e, *Cell(*view)->GetComponent<engine::Button>()));
  ASSERT_TRUE(Press(*view, "UnEquip"));
  ASSERT_TRUE(Run([&] { return !Worn() && CircletsInBag() == 0 && !Cell(*view)->IsEquipped(); })) << Seen();
  EXPECT_TRUE(book->IsOwned(kBookScreenCirclet));

  // An entry the book does not hold is refused.
  auto infos = std::make_shared<std::vector<InfoTypes>>();
  const PacketAction collect = PacketAction::Lambda([infos](const std::shared_ptr<ServerPacket>& p) {
    if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(p); info && info->Information) {
      infos->push_back(*info->Information);
    }
  });
  PacketObserver::Instance().GenericObserver().Subscribe<ServerInfoPacket>(collect);
  auto stranger = std::make_shared<CollectionItem>();
  stranger->ItemId = kBookScreenCirclet + 1;
  book->PerformCollectionItemAction(stranger);
  const bool answered = Run([&] { return !infos->empty(); });
  PacketObserver::Instance().GenericObserver().Unsubscribe<ServerInfoPacket>(collect);
  ASSERT_TRUE(answered) << Seen();
  EXPECT_EQ(*infos, std::vector<InfoTypes>{InfoTypes::InvalidItemForCollections});
}

}  // namespace
}  // namespace varnhold
