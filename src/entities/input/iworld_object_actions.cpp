/*
 * Stamps the moment an object was shown or tapped and measures the next tap against it.
 */
#include "entities/input/iworld_object_actions.h"

#include "engine/engine.h"

namespace varnhold {

void IWorldObjectActions::UpdateShowTime() { _showTime = engine().time().realtimeSinceStartup; }

bool IWorldObjectActions::IsDoubleTap() const {
  if (!_showTime) return false;
  const double elapsedMs = (engine().time().realtimeSinceStartup - *_showTime) * 1000;
  // A gap of 499 ms counts, one of 500 does not.
  return elapsedMs < DoubleTapMilliseconds;
}

}  // namespace varnhold
