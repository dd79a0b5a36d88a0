#pragma once

#include <memory>

#include "ui/framework/context_window.h"

namespace varnhold {

// The new player's reward: its one button opens the tutorial chest from the bag. Neither taps outside it
// nor closing every popup dismiss it; only the button does.
class CollectRewardPopupView : public PopupWindow {
 public:
  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void CollectReward();
  bool CheckAndClose(bool forceClose = false) override;

 protected:
  bool ClosesOnOutsideTaps() const override { return false; }
};

}  // namespace varnhold
