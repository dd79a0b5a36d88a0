/*
 * Checks the popup that offers a single shop pack: its texts, its content cells and the stored
 * flag saying that the offer was shown. Initialize fills the popup from the pack, while Show makes
 * it visible and stores the flag, so the two are checked one after the other. The flag is kept per
 * player and product, which is why the fixture points the global player hook at its own world and
 * restores it afterwards.
 */
#include <gtest/gtest.h>

#include "core/definitions/definition_hooks.h"
#include "core/settings/player_pref_helpers.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/membership/membership_world.h"
#include "meta/shop/store_offer_popup_view.h"
#include "shared/items/item_links.h"

namespace varnhold {
namespace {

// The popup manager's item details, recording the stacks it is filled with.
class RecordingStatsPanel : public IItemStatsPanel {
 public:
  // Keeps just the item ids, in the order in which the panel was filled, so a test can tell which
  // cell was tapped.
  void Fill(const IInventorySlot& slot) override { filled.push_back(slot.GetItemId()); }
  bool HasItem() const override { return !filled.empty(); }
  std::vector<std::int32_t> filled;
};

class StoreOfferPopupTest : public MetaWorld {
 protected:
  // Replaces the global player hook, saving the old one first for the destructor to restore. The
  // callback points into this fixture and must not outlive it.
  StoreOfferPopupTest() {
    savedOfferGuid = DefinitionHooks::Instance().LocalPlayerGuid;
    DefinitionHooks::Instance().LocalPlayerGuid = [this]() -> std::optional<Guid> { return world.LocalPlayerId(); };
    auto& object = world.Engine().CreateObject("Offer", &popups->object());
    // Starts hidden, so that an active popup in a test is the work of Show.
    object.SetActive(false);
    popup = &object.AddComponent<StoreOfferPopupView>();
    popup->_popupTitle = &world.Engine().CreateObject("Title", &object).AddComponent<engine::Label>();
    popup->_descriptionTitle = &world.Engine().CreateObject("DescTitle", &object).AddComponent<engine::Label>();
    popup->_descriptionText = &world.Engine().CreateObject("Desc", &object).AddComponent<engine::Label>();
    // Three cells, one more than the pack in the first test has items, which leaves a spare one to
    // be hidden.
    popup->_inventoryBarSlotsView = &InventoryBarSlotsView::BuildRow(object, "Slots", {0, 0}, 3, 60);
  }
  ~StoreOfferPopupTest() override { DefinitionHooks::Instance().LocalPlayerGuid = savedOfferGuid; }

  // Builds the expected key by hand, so a change to the stored format fails here instead of
  // quietly losing the flags of players.
  std::string ShownKey(const std::string& product) const {
    return world.LocalPlayerId().ToString() + "_StoreOfferPopupShown_" + product;
  }

  StoreOfferPopupView* popup = nullptr;
  std::function<std::optional<Guid>()> savedOfferGuid;
};

TEST_F(StoreOfferPopupTest, ShowsThePackAndStoresTheShownFlag) {
  auto pack = std::make_shared<ShopPackItem>();
  pack->ShopPackData->PackName = "Rider's Bundle";
  pack->ShopPackData->PackOfferTitle = "A mount for the road";
  pack->ShopPackData->PackDescription = "Strider and saddle";
  pack->ShopPackData->ProductId = "pack.rider";
  ItemAmountDefinition strider(88);
  strider.ItemCount = 1;
  ItemAmountDefinition saddle(89);
  // Differs from the first entry in id and count, so the checks on the second slot would notice
  // swapped entries.
  saddle.ItemCount = 3;
  pack->ShopPackData->PackItems = {strider, saddle};
  EXPECT_EQ(StoreOfferPopupView::GetStoreOfferShownPlayerPref("pack.rider"), ShownKey("pack.rider"));
  popup->Initialize(std::make_shared<StoreOfferPopupViewData>(pack));
  EXPECT_EQ(popup->_popupTitle->text, "Rider's Bundle");
  EXPECT_EQ(popup->_descriptionTitle->text, "A mount for the road");
  EXPECT_EQ(popup->_descriptionText->text, "Strider and saddle");
  ASSERT_EQ(popup->Slots().size(), 2u);
  EXPECT_EQ(popup->Slots()[1]->ItemId, 89);
  EXPECT_EQ(popup->Slots()[1]->ItemCount, 3);
  // Filling the popup is not yet showing it: the flag stays unset until Show.
  EXPECT_FALSE(PlayerPrefHelpers::GetBoolPref(ShownKey("pack.rider")));
  popup->Show();
  EXPECT_TRUE(popup->object().activeSelf());
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(ShownKey("pack.rider")));
  popup->Show();  // the same flag again
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(ShownKey("pack.rider")));

  // One cell per content item; a tap on one opens its details, scaled down.
  auto& details = world.Engine().CreateObject("Details").AddComponent<RecordingStatsPanel>();
  // Set after the popup is already open; the tap further down still finds it.
  popups->ItemStatsPopup = &details;
  const auto& cells = popup->_inventoryBarSlotsView->Cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_TRUE(cells[0]->object().activeSelf());
  EXPECT_TRUE(cells[1]->object().activeSelf());
  EXPECT_FALSE(cells[2]->object().activeSelf());
  EXPECT_EQ(cells[1]->ItemCount->text, "x3");
  cells[1]->object().GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(details.filled, std::vector<std::int32_t>{89});
  EXPECT_TRUE(details.object().activeSelf());
  EXPECT_FLOAT_EQ(details.transform().localScale().x, 0.8f);
}

// With no pack there is nothing to offer, so Show leaves the object inactive instead of opening an
// empty popup.
TEST_F(StoreOfferPopupTest, AnOfferWithoutAPackShowsNothing) {
  popup->Initialize(std::make_shared<StoreOfferPopupViewData>(nullptr));
  popup->Show();
  EXPECT_FALSE(popup->object().activeSelf());
  EXPECT_TRUE(popup->Slots().empty());
}

}  // namespace
}  // namespace varnhold
