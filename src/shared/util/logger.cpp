/*
 * Passes error and warning text to the engine's current log, looked up anew on every call, and
 * drops information lines. Exceptions are first flattened to one text that includes a nested
 * cause, and on request also go to the log's exception channel.
 */
#include "shared/util/logger.h"

#include <stdexcept>

#include "engine/log.h"

namespace varnhold {

Logger& Logger::Instance() {
  static Logger logger;
  return logger;
}

void Logger::LogError(const std::string& message, bool /*includeStacktrace*/, bool logExceptionToRemote) {
  engine::CurrentLog().Error(message);
  if (logExceptionToRemote) {
    // That channel takes an exception, so the plain text is wrapped in one.
    engine::CurrentLog().Exception(std::make_exception_ptr(std::runtime_error(message)));
  }
}

void Logger::LogWarn(const std::string& message) { engine::CurrentLog().Warning(message); }

void Logger::LogInfo(const std::string& /*message*/) {}

std::string Logger::FormatException(const std::exception_ptr& e) {
  std::string message = engine::ExceptionText(e);
  std::string inner;
  try {
    // Rethrowing is how the pointer's content can be examined; a null pointer skips it and leaves
    // the inner text empty.
    if (e) std::rethrow_exception(e);
  } catch (const std::nested_exception& nested) {
    inner = engine::ExceptionText(nested.nested_ptr());
  } catch (...) {
  }
  // "A" caused by "B" gives "A\nB\n".
  return message + "\n" + inner + "\n";
}

void Logger::LogError(const std::exception_ptr& e, bool logExceptionToRemote) {
  engine::CurrentLog().Error(FormatException(e));
  if (logExceptionToRemote && e) engine::CurrentLog().Exception(e);
}

void Logger::LogError(const std::exception& e, bool logExceptionToRemote) {
  // Re-wrapping loses the dynamic type, so format from the reference and pass a copy of the text on.
  std::string message = std::string(e.what()) + "\n";
  if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e)) {
    message += engine::ExceptionText(nested->nested_ptr());
  }
  message += "\n";
  engine::CurrentLog().Error(message);
  if (logExceptionToRemote) {
    engine::CurrentLog().Exception(std::make_exception_ptr(std::runtime_error(e.what())));
  }
}

}  // namespace varnhold
