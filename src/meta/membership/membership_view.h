#pragma once

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

class PlayerMembershipController;

// The membership status panel of the shop: an old-style membership with its remaining time, or "Not
// Active"; hidden for subscribers and whenever the shop sells subscriptions itself.
class MembershipView : public engine::Component {
 public:
  engine::Ref<engine::Label> MembershipStatus;
  engine::Ref<engine::Label> MembershipDaysRemaining;
  engine::Ref<engine::SceneObject> _membershipStatusPanel;

  static constexpr const char* ActiveText = "<color=#00FF00FF>Active</color>";
  static constexpr const char* NotActiveText = "<color=white>Not Active</color>";

  // Reads the subscriptions switch and the local player's membership; nothing without a local player.
  void UpdateView();
  void UpdateMembershipStatusView(bool subscriptionsEnabled, const PlayerMembershipController& controller);
};

}  // namespace varnhold
