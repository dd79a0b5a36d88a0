#pragma once

#include <memory>
#include <vector>

#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "core/services/entity_handle.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

class INetworkEntity;
class NetworkEntityComponent;
class PlayerEntity;

// The local player's skull on the HUD, tinted with its level's indicator colour; a tap opens the PvP
// information popup.
class LocalPvpSkullView : public LocalPlayerWidget {
 public:
  engine::SceneObject* _pvpSkullObject = nullptr;
  engine::Image* _skullImage = nullptr;
  engine::Image* _indicator = nullptr;

  void Start() override;
  // Bound to the skull's button.
  void ShowPvpInfo();
  void Refresh() override;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;

 private:
  void OnPvpDataUpdated(const std::shared_ptr<IEventData>&) { Refresh(); }
};

// The skull and the three relation icons (retaliation, attacker, friendly) on a player character's body.
// It lives with the pooled body: disabled on the way back to the pool, which lets go of the old entity,
// and given the next one when the body is linked again.
class CharacterPvpSkullUiView : public engine::Component {
 public:
  engine::Image* _skull = nullptr;
  engine::SceneObject* _retaliationIcon = nullptr;
  engine::SceneObject* _attackerIcon = nullptr;
  engine::SceneObject* _friendlyIcon = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Refresh();

  INetworkEntity* Entity() const { return _entity.Get(); }
  bool IsSubscribed() const { return _subscribed; }

 private:
  void OnNetworkEntitySet();
  void Subscribe();
  void Unsubscribe();
  void OnChanged(const std::shared_ptr<IEventData>&) { Refresh(); }

  engine::Ref<NetworkEntityComponent> _entityLink;
  // By handle: the pooled body outlives the entity it showed, and is enabled again before its next link.
  EntityHandle _entity;
  std::weak_ptr<EntityEventObserver> _observer;
  bool _subscribed = false;
  bool _listening = false;
};

}  // namespace varnhold
