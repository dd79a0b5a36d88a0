#pragma once

#include "engine/scene_object.h"

namespace engine {

// A physics body. Headless: the flags that scene code sets are kept; the queries ignore them.
class Rigidbody : public Component {
 public:
  bool detectCollisions = true;
  bool isKinematic = false;
  bool useGravity = true;
};

}  // namespace engine
