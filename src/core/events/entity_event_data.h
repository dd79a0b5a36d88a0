#pragma once

#include "core/events/event_data.h"
#include "core/services/entity_handle.h"
#include "shared/characters/character_action.h"

namespace varnhold {

// Event data that names entities. Each is held by its handle: an event held back until its observer starts
// may come after the entity it names has gone, and is then dropped rather than delivered.

class CharacterStateUpdatedEventData : public IEventData {
 public:
  varnhold::CharacterState CharacterState = varnhold::CharacterState::Idle;
  // The state's target; empty for none.
  EntityHandle Target;
  bool StateFromSpawn = false;
  varnhold::CharacterState PreviousState = varnhold::CharacterState::Idle;

  bool NamesGone() const override { return Target.Held() && !Target.Get(); }
};

class StartAttackLocalPlayerEventData : public IEventData {
 public:
  // The character that attacks.
  EntityHandle SourceEntity;

  bool NamesGone() const override { return SourceEntity.Held() && !SourceEntity.Get(); }
};

}  // namespace varnhold
