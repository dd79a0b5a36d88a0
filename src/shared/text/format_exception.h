#pragma once

#include <stdexcept>
#include <string>

namespace varnhold {

// Text that does not have the expected form (a Guid, a date-time, a number, a composite format).
class FormatException : public std::runtime_error {
 public:
  explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace varnhold
