#pragma once

#include <memory>

#include "core/definitions/server_object.h"

namespace varnhold {

// An entity whose definition asset the server knows by the same id.
class IServerObject {
 public:
  virtual ~IServerObject() = default;
  virtual std::shared_ptr<varnhold::ServerObject> ServerObject() const = 0;
};

}  // namespace varnhold
