#pragma once

#include <memory>

#include "core/events/event_data.h"
#include "core/services/entity_handle.h"
#include "core/services/inetwork_entity.h"
#include "engine/delegate.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui/markers/marker_framework.h"
#include "engine/ui/markers/minimap_icon_element.h"

namespace varnhold {

class NetworkEntityComponent;

// On a player body: the minimap marker of a remote player shows the invader icon while that player is an
// invader, else the normal icon. It re-evaluates each time the pooled body is linked to another player.
class PlayerMinimapIconController : public engine::Component {
 public:
  // The two icon templates of the body template.
  void SetIconTemplates(engine::Ref<engine::MinimapIconElement> normalIcon,
                        engine::Ref<engine::MinimapIconElement> invaderIcon);

  void Awake() override;
  void OnDestroy() override;

  // Nothing for an entity without a PvP controller.
  void UpdateState();

 private:
  void OnNetworkEntitySet();
  void OnPvpDataUpdated(const std::shared_ptr<IEventData>&) { UpdateState(); }
  void StopListeningToEntity();

  engine::Ref<engine::MarkerFrameworkElement> _navigationElement;
  engine::Ref<NetworkEntityComponent> _networkEntityComponent;
  // By handle: the pooled body outlives the player it showed.
  EntityHandle _networkEntity;
  engine::Ref<engine::MinimapIconElement> _normalIcon;
  engine::Ref<engine::MinimapIconElement> _invaderIcon;
  // The bus of the entity listened to; it may go before this body does.
  std::weak_ptr<EntityEventObserver> _listenedObserver;
  engine::Delegate<void()> _entitySetHandler;
};

}  // namespace varnhold
