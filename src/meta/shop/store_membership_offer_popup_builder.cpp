/*
 * Builds the membership offer popup under a given parent and leaves it hidden. The widgets are
 * linked into the popup's view, which later fills in titles and pictures from the table of offers
 * prepared here. The caller gets the view and its close button.
 */
#include "meta/shop/store_membership_offer_popup_builder.h"

#include <memory>
#include <string>

#include "engine/sprite.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

StoreMembershipOfferPopupLayout StoreMembershipOfferPopupLayout::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  // Makes the popup class known to PopupClasses before the first instance is created.
  PopupClasses::Register<StoreMembershipOfferPopupView>();
  StoreMembershipOfferPopupLayout built;
  engine::SceneObject& root = B::Panel(parent, "StoreMembershipOfferPopupView", {0, 0}, {900, 700});
  root.SetActive(false);
  auto& popup = root.AddComponent<StoreMembershipOfferPopupView>();
  built.popup = &popup;
  popup._backgroundImage = &B::Image(root, "Background", {0, 0}, {900, 700});
  popup._overlayImage = &B::Image(root, "Overlay", {0, 0}, {900, 700});
  popup._itemImage = &B::Image(root, "Item", {0, 60}, {200, 200});
  popup._popupTitle = &B::Label(root, "Title", {0, 300}, {800, 70});
  popup._itemTitle = &B::Label(root, "ItemTitle", {0, -80}, {800, 60});
  popup._descriptionTitle = &B::Label(root, "DescriptionTitle", {0, -160}, {800, 60});
  // No pointer to this label is kept, so its text is the same for each offer type.
  B::Label(root, "Description", {0, -240}, {800, 60}, "Membership also boosts experience and loot.");
  // The position in this list is cast to the enum below, so the order must match the enum's
  // values; a swap would show one offer with another's pictures. Position 1, for example, yields
  // the sprite names OfferTeleportsBackground, OfferTeleportsOverlay and OfferTeleportsItem.
  const char* names[] = {"Workers", "Teleports", "Tasks", "Friends", "Marketplace", "Bank"};
  for (int type = 0; type < 6; ++type) {
    const std::string name = names[type];
    popup._membershipOfferData.push_back(
        {static_cast<MembershipOfferType>(type),
         std::make_shared<engine::Sprite>("Offer" + name + "Background", engine::Vector2{900, 700}),
         std::make_shared<engine::Sprite>("Offer" + name + "Overlay", engine::Vector2{900, 700}),
         std::make_shared<engine::Sprite>("Offer" + name + "Item", engine::Vector2{200, 200})});
  }
  built.close = &B::Button(root, "Close", {420, 320}, {60, 60}, "X");
  // The handler keeps a Ref instead of the plain reference, since the button may be clicked when
  // the popup component no longer exists.
  engine::Ref<StoreMembershipOfferPopupView> ref(&popup);
  built.close->onClick += [ref] {
    if (ref) ref->Close();
  };
  return built;
}

}  // namespace varnhold
