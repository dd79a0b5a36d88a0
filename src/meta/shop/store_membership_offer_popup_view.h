#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "engine/ui/widgets.h"
#include "hud/membership_offer.h"
#include "ui/framework/context_window.h"

namespace varnhold {

// What membership would add at a limit the player just hit: the limit's title, the extra it brings and
// the pictures of that offer.
class StoreMembershipOfferPopupView : public PopupWindow {
 public:
  struct MembershipOfferTypeData {
    varnhold::MembershipOfferType MembershipOfferType = varnhold::MembershipOfferType::WorkerSlots;
    std::shared_ptr<engine::Sprite> Background;
    std::shared_ptr<engine::Sprite> Overlay;
    std::shared_ptr<engine::Sprite> Item;
  };

  // Set in the layout.
  std::vector<MembershipOfferTypeData> _membershipOfferData;
  engine::Ref<engine::Image> _backgroundImage;
  engine::Ref<engine::Image> _overlayImage;
  engine::Ref<engine::Image> _itemImage;
  engine::Ref<engine::Label> _itemTitle;
  engine::Ref<engine::Label> _popupTitle;
  engine::Ref<engine::Label> _descriptionTitle;

  // Without data the previous offer stays.
  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;

  void UpdatePopup();
  std::string GetPopupTitle() const;
  std::string GetDescriptionTitle() const;
  std::string GetItemTitle() const;
  // Empty for the teleport offer, which is unlimited.
  std::string GetTypeQuantity() const;

  varnhold::MembershipOfferType CurrentOfferType() const { return _membershipOfferType; }

 private:
  varnhold::MembershipOfferType _membershipOfferType = varnhold::MembershipOfferType::WorkerSlots;
};

}  // namespace varnhold
