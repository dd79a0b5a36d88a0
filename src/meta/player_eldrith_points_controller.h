#pragma once

#include <memory>

#include "entities/network/controller.h"
#include "shared/meta/player_eldrith_points_data.h"

namespace varnhold {

// A player's eldrith point balance; none when the server sent no balance.
class PlayerEldrithPointsController : public Controller {
 public:
  explicit PlayerEldrithPointsController(std::shared_ptr<varnhold::PlayerEldrithPointsData> data)
      : _data(std::move(data)) {}

  std::shared_ptr<varnhold::PlayerEldrithPointsData> PlayerEldrithPointsData() const { return _data; }

  void Activate() override {}
  void Deactivate() override {}

 private:
  std::shared_ptr<varnhold::PlayerEldrithPointsData> _data;
};

}  // namespace varnhold
