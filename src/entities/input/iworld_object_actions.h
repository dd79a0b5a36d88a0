#pragma once

#include <optional>

#include "engine/scene_object.h"
#include "world/actions/action_type_action.h"

namespace engine {
class MinimapIconElement;
}  // namespace engine

namespace varnhold {

// The context actions of a targetable world object (every targetable body carries one), as targeting
// uses them. The show time is kept on the engine's monotonic clock, so a device clock set back can never
// turn every later tap into a double tap.
class IWorldObjectActions : public engine::Component {
 public:
  static constexpr double DoubleTapMilliseconds = 500;

  virtual const ActionTypeActions& Actions() const = 0;
  // Opens the world action row with the object's actions for this object and records the show time.
  virtual void ShowActions() = 0;

  void UpdateShowTime();
  // Less than DoubleTapMilliseconds since the recorded show time; false before any.
  bool IsDoubleTap() const;

 protected:
  // Forgets the show time: the next tap is never a double tap.
  void ResetShowTime() { _showTime.reset(); }

 private:
  std::optional<double> _showTime;
};

// The minimap navigation element on an entity's body: the entity's minimap icon, or none.
class IMinimapNavigationElement : public engine::Component {
 public:
  virtual engine::MinimapIconElement* Minimap() const = 0;
};

}  // namespace varnhold
