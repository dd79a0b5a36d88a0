#pragma once

#include <exception>
#include <string>

#include "shared/util/ilogger.h"

namespace varnhold {

// The client's logger: errors and warnings go to the engine's log, information is discarded.
// Stateless apart from its instance, so it is safe to call from worker threads.
class Logger : public ILogger {
 public:
  static Logger& Instance();

  void LogError(const std::string& message, bool includeStacktrace = true,
                bool logExceptionToRemote = false) override;
  void LogWarn(const std::string& message) override;
  void LogInfo(const std::string& message) override;

  // One error entry: the message, a line break, the inner (nested) exception's message or empty text,
  // a line break, and the stack trace (which C++ exceptions do not carry: empty text).
  void LogError(const std::exception_ptr& e, bool logExceptionToRemote = false);
  void LogError(const std::exception& e, bool logExceptionToRemote = false);

  static std::string FormatException(const std::exception_ptr& e);
};

}  // namespace varnhold
