#pragma once

#include <string>

namespace varnhold {

// The shared library's logging interface; the client's Logger implements it.
class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void LogError(const std::string& message, bool includeStacktrace = true,
                        bool logExceptionToRemote = false) = 0;
  virtual void LogWarn(const std::string& message) = 0;
  virtual void LogInfo(const std::string& message) = 0;
};

}  // namespace varnhold
