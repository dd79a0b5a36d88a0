#pragma once

#include <functional>
#include <memory>

#include "core/definitions/npc.h"
#include "engine/scene_object.h"
#include "shared/map/map_entity_asset.h"

namespace varnhold {

// The over-head quest icon and marker among an NPC body's children (the quests module's view).
class IEntityQuestMarker : public engine::Component {
 public:
  virtual void InitializeMarkers(std::shared_ptr<MapEntityDefinition> mapEntity,
                                 std::function<void()> onStateChanged) = 0;
};

// The popup that tells an invader an NPC will not serve them (the NPC talk dialogs).
class INpcInvaderPopup {
 public:
  virtual ~INpcInvaderPopup() = default;
  static INpcInvaderPopup* Instance();
  virtual void ShowInvaderPopup(const Npc& npc) = 0;
};

// The enemy information popup.
class IEnemyInfoPopup {
 public:
  virtual ~IEnemyInfoPopup() = default;
  static IEnemyInfoPopup* Instance();
  virtual void ShowEnemyInfo(const EnemyNpc& enemy) = 0;
};

}  // namespace varnhold
