#pragma once

#include "core/services/iplayer_manager.h"
#include "engine/object.h"

namespace varnhold {

// One attachment to the local player's spawned and destroyed events, later taken off the very manager it
// was put on. While scenes change, the registered player manager may by then be another one (or none),
// and the first would go on calling a subscriber that is gone.
class LocalPlayerSubscription {
 public:
  using Callback = IPlayerManager::LocalPlayerCallback;

  LocalPlayerSubscription() = default;
  LocalPlayerSubscription(const LocalPlayerSubscription&) = delete;
  LocalPlayerSubscription& operator=(const LocalPlayerSubscription&) = delete;

  // Attaches to the registered player manager (spawned is called at once when the local player is ready);
  // false when there is none. An earlier attachment is taken off first.
  bool Subscribe(Callback spawned, Callback destroyed = {});
  // Takes the attachment off its manager when that manager still exists (destroyed is then called once
  // with the local player, when there is one); nothing when there is no attachment.
  void Unsubscribe();
  bool Active() const { return _active; }

 private:
  engine::Ref<engine::Component> _manager;
  Callback _spawned;
  Callback _destroyed;
  bool _active = false;
};

}  // namespace varnhold
