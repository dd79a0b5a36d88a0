#pragma once

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "meta/shop/store_membership_offer_popup_view.h"

namespace varnhold {

// The authored membership offer popup: the pictures of each offer, its titles, the scene-set quantity
// and description texts, and its close button.
struct StoreMembershipOfferPopupLayout {
  StoreMembershipOfferPopupView* popup = nullptr;
  engine::Button* close = nullptr;

  static StoreMembershipOfferPopupLayout Build(engine::SceneObject& parent);
};

}  // namespace varnhold
