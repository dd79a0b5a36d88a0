#pragma once

namespace engine {
class SceneObject;
}

namespace varnhold {

// Moves the object to the end of its parent's children: it is drawn over its siblings and takes the taps
// where they overlap (what is shown last over what was up before).
void BringToFront(engine::SceneObject& object);

}  // namespace varnhold
