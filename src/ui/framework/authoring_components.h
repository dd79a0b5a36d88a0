#pragma once

#include <string>

#include "engine/scene_object.h"

namespace varnhold {

// Components that carry authoring data only: the scene sets them and nothing reads them at run time.

// The enumeration type of a control's event argument.
struct EnumActionAttribute {
  std::string EnumType;
};
class OcGenerator : public engine::Component {};
class RadialLayout : public engine::Component {};

}  // namespace varnhold
