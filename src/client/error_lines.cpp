/*
 * Turns log entries into single terminal lines: Line filters by type, flattens the message with
 * SingleLine and drops an exception that repeats the error just before it. That check rests on
 * _lastError, which the mutex guards.
 */
#include "client/error_lines.h"

#include <cctype>

namespace varnhold {

std::string ErrorLines::SingleLine(const std::string& message) {
  std::string out;
  std::size_t at = 0;
  // The `<=` gives an empty message one harmless pass, and `at` then moves past the size and ends
  // the loop. " A \r\n\n B" becomes "A | B".
  while (at <= message.size()) {
    std::size_t end = message.find_first_of("\r\n", at);
    if (end == std::string::npos) end = message.size();
    std::size_t first = at, last = end;
    while (first < last && std::isspace(static_cast<unsigned char>(message[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(message[last - 1]))) --last;
    if (last > first) {
      if (!out.empty()) out += " | ";
      out.append(message, first, last - first);
    }
    at = end + 1;
  }
  return out;
}

const char* ErrorLines::TypeLabel(engine::LogType type) {
  switch (type) {
    case engine::LogType::Error:
      return "error";
    case engine::LogType::Warning:
      return "warning";
    case engine::LogType::Exception:
      return "exception";
    default:
      return "info";
  }
}

std::optional<std::string> ErrorLines::Line(const engine::LogEntry& entry) {
  const bool failure = entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception;
  if (!_verbose && !failure) return std::nullopt;
  const std::string line = SingleLine(entry.message);
  {
    std::lock_guard lock(_mutex);
    // The error's line holds the exception's text, and its inner exception's after " | ".
    const bool repeat = entry.type == engine::LogType::Exception && !_lastError.empty() &&
                        (_lastError == line || _lastError.starts_with(line + " | "));
    // Anything but an error clears the memory, so one error hides at most one exception: after the
    // error "A | B", the exception "A" is dropped, but a second "A" is printed.
    _lastError = entry.type == engine::LogType::Error ? line : std::string();
    if (repeat) return std::nullopt;
  }
  return "[" + std::string(TypeLabel(entry.type)) + "] " + line;
}

}  // namespace varnhold
