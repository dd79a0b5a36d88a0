#include "inventory/equipmentscreen/character_information_view.h"

namespace varnhold {

void CharacterInformationView::Set(PlayerEntity* playerEntity) {
  _playerEntity = playerEntity;
  ++_timesSet;
}

}  // namespace varnhold
