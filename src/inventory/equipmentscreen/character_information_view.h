#pragma once

#include "engine/scene_object.h"

namespace varnhold {

class PlayerEntity;

// One of the character sheet's panels beside the paper doll; set again whenever the character's stats
// change.
class CharacterInformationView : public engine::Component {
 public:
  virtual void Set(PlayerEntity* playerEntity);

  PlayerEntity* shownEntity() const { return _playerEntity; }
  int timesSet() const { return _timesSet; }

 private:
  PlayerEntity* _playerEntity = nullptr;
  int _timesSet = 0;
};

}  // namespace varnhold
