#include "meta/shop/store_offer_popup_view.h"

#include <gtest/gtest.h>

#include "core/definitions/definition_hooks.h"
#include "core/settings/player_pref_helpers.h"
#include "meta/membership/membership_world.h"
#include "shared/items/item_links.h"

namespace varnhold {
namespace {

class StoreOfferPopupTest : public MetaWorld {
 protected:
  StoreOfferPopupTest() {
    savedOfferGuid = DefinitionHooks::Instance().LocalPlayerGuid;
    DefinitionHooks::Instance().LocalPlayerGuid = [this]() -> std::optional<Guid> { return world.LocalPlayerId(); };
    auto& object = world.Engine().CreateObject("Offer", &popups->object());
    object.SetActive(false);
    popup = &object.AddComponent<StoreOfferPopupView>();
    popup->_popupTitle = &world.Engine().CreateObject("Title", &object).AddComponent<engine::Label>();
    popup->_descriptionTitle = &world.Engine().CreateObject("DescTitle", &object).AddComponent<engine::Label>();
    popup->_descriptionText = &world.Engine().CreateObject("Desc", &object).AddComponent<engine::Label>();
  }
  ~StoreOfferPopupTest() override { DefinitionHooks::Instance().LocalPlayerGuid = savedOfferGuid; }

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
  EXPECT_FALSE(PlayerPrefHelpers::GetBoolPref(ShownKey("pack.rider")));
  popup->Show();
  EXPECT_TRUE(popup->object().activeSelf());
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(ShownKey("pack.rider")));
  popup->Show();  // the same flag again
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref(ShownKey("pack.rider")));
}

TEST_F(StoreOfferPopupTest, AnOfferWithoutAPackShowsNothing) {
  popup->Initialize(std::make_shared<StoreOfferPopupViewData>(nullptr));
  popup->Show();
  EXPECT_FALSE(popup->object().activeSelf());
  EXPECT_TRUE(popup->Slots().empty());
}

}  // namespace
}  // namespace varnhold
