#pragma once

#include <memory>

#include "entities/characters/player_entity.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// The profile screen's data: the player shown, a live entity in view or one built for the inspection,
// which the screen keeps for as long as it shows it.
class PlayerInfoScreenData : public IScreenData {
 public:
  explicit PlayerInfoScreenData(std::shared_ptr<varnhold::PlayerEntity> player)
      : PlayerEntity(std::move(player)) {}
  std::shared_ptr<varnhold::PlayerEntity> PlayerEntity;
};

}  // namespace varnhold
