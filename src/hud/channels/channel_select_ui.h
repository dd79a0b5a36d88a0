#pragma once

#include <vector>

#include "ui/framework/local_player_widget.h"

namespace varnhold {

// The HUD's channel entry: its children show only on a map shared by everyone and while the player is
// no invader; looked at again on every map change and PvP update of the local player.
class ChannelSelectUi : public LocalPlayerWidget {
 public:
  void UpdateState();

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override { UpdateState(); }

 private:
  void OnStateEvent(const std::shared_ptr<IEventData>&) { UpdateState(); }
};

}  // namespace varnhold
