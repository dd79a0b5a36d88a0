#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "engine/log.h"

namespace varnhold {

// The log as the terminal shows it: one line per entry ("[error] ..."), errors and exceptions always and
// the rest only when verbose. An error that carries an exception is also logged as the exception itself,
// right after it: that repeat is not shown again. Any thread.
class ErrorLines {
 public:
  explicit ErrorLines(bool verbose) : _verbose(verbose) {}

  // The line to print for the entry, or none.
  std::optional<std::string> Line(const engine::LogEntry& entry);

  // An entry's text on one line: an exception's text and its inner one arrive as lines of one message,
  // with blank lines after; lines are trimmed, blank ones dropped and the rest joined with " | ".
  static std::string SingleLine(const std::string& message);
  static const char* TypeLabel(engine::LogType type);

 private:
  bool _verbose;
  std::mutex _mutex;
  std::string _lastError;  // the line of the entry before, when it was an error
};

}  // namespace varnhold
