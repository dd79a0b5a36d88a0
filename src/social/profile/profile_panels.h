#pragma once

#include "engine/scene_object.h"

namespace varnhold {

class PlayerEntity;

// The viewed player's equipment cells and character sheet, which the equipment screen's module draws; the
// client's composition places an implementation beside the profile.
class ProfilePanels : public engine::Component {
 public:
  // Takes the entity's equipment; false when it has none to show.
  virtual bool Initialise(PlayerEntity& entity) = 0;
  // The name, levels and stats of the entity.
  virtual void SetCharacter(PlayerEntity& entity) = 0;
  // The equipment cells, filled for the entity while shown.
  virtual void ShowEquipment(bool shown) = 0;
};

}  // namespace varnhold
