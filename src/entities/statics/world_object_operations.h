#pragma once

#include <functional>
#include <string_view>

namespace varnhold {

// A body component whose operations a world object's action entries may bind. Each component names its
// own fixed set, so a template can reach nothing else.
class IWorldObjectOperations {
 public:
  virtual ~IWorldObjectOperations() = default;
  // The operation of that name, or none when the component has no such operation.
  virtual std::function<void()> WorldObjectOperation(std::string_view name) = 0;
};

}  // namespace varnhold
