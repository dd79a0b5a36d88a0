#pragma once

#include "engine/ui/widgets.h"

namespace varnhold {

// An invisible tap target.
class Touchable : public engine::Graphic {
 public:
  Touchable() { raycastTarget = true; }
};

}  // namespace varnhold
