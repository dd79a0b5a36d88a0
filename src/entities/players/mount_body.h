#pragma once

#include <functional>

namespace varnhold {

class PlayerEntity;

// The controller of a summoned mount body, as the rider's mount controller uses it: it seats the player
// and takes the player off again, each sequence ending with its callback on a later frame.
class IMountBody {
 public:
  using Callback = std::function<void(IMountBody*)>;

  virtual ~IMountBody() = default;
  virtual void Mount(PlayerEntity& rider, Callback onMounted, bool instant) = 0;
  // dissolve: fade the mount out; otherwise it is hidden at once.
  virtual void Dismount(PlayerEntity& rider, Callback onDismounted, bool instant, bool dissolve) = 0;
  // Ends a dismount whose sequence still runs at once, its callback included: the rider is leaving.
  // Nothing for a body whose sequences end only when told.
  virtual void FinishDismount() {}
  // False once the mount has dissolved out or been hidden.
  virtual bool IsVisible() const = 0;
};

}  // namespace varnhold
