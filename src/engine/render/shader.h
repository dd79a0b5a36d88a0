#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"

namespace engine {

// A shader asset; headless it is its name. Materials that draw with the same shader share one instance.
class Shader : public Object {
 public:
  using Object::Object;

  // The number standing for a property name, the same for the whole process; any thread.
  static int PropertyToID(std::string_view name);
  // The name of a number PropertyToID gave; empty for any other.
  static std::string IDToProperty(int id);
};

}  // namespace engine
