#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/services/local_player_subscription.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "core/events/event_type.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"

namespace varnhold {

// Base of every HUD widget that shows the local player's state. Before its first frame it registers with
// the player manager's local-player hook; at every spawn of the local player it subscribes its handlers
// on the player's event observer and refreshes once; when the player goes it unsubscribes exactly those
// handlers; when the widget goes it unregisters from the hook and never stays subscribed.
class LocalPlayerWidget : public engine::Component {
 public:
  using Subscription = std::pair<EventType, EventAction<IEventData>>;

  void Start() override;
  void OnDestroy() override;

  bool IsSubscribed() const { return !_observer.expired(); }

 protected:
  // The widget's handlers, each made from one of its methods so that the same pair detaches again.
  virtual std::vector<Subscription> LocalPlayerSubscriptions() { return {}; }
  // After the handlers are subscribed and before the refresh: manager events, loaded state.
  virtual void OnLocalPlayerSpawned(INetworkEntity&) {}
  // Before the handlers are removed.
  virtual void OnLocalPlayerDestroyed(INetworkEntity&) {}
  // Reads the current state through the local player each time.
  virtual void Refresh() {}

  // The local player entity, or null.
  INetworkEntity* LocalPlayer() const;

 private:
  void HandleSpawned(INetworkEntity& player);
  void HandleDestroyed(INetworkEntity& player);
  void Unsubscribe();

  std::weak_ptr<EntityEventObserver> _observer;
  std::vector<Subscription> _subscriptions;
  LocalPlayerSubscription _localPlayer;
};

}  // namespace varnhold
