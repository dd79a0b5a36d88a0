#pragma once

#include <stdexcept>
#include <string>

namespace varnhold {

// Text that does not have the expected form (a Guid, a date-time, a number, a composite format).
class FormatException : public std::runtime_error {
 public:
  explicit FormatException(const std::string& message) : std::runtime_error(message) {}

  // Text to be parsed that is not in the expected form.
  [[noreturn]] static void ThrowBadInput() { throw FormatException("Input string was not in a correct format."); }
};

}  // namespace varnhold
