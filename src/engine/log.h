#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Error, Warning, Info, Exception };

struct LogEntry {
  LogType type = LogType::Info;
  std::string message;
  std::exception_ptr exception;
};

// The engine's log: error, warning and exception channels. Thread-safe; keeps every entry so that tests
// can read what was logged, and optionally echoes to a sink (the app sends it to stderr).
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  void Error(std::string message);
  void Warning(std::string message);
  void Info(std::string message);
  void Exception(std::exception_ptr exception);

  std::vector<LogEntry> Entries() const;
  int Count(LogType type) const;
  // Whether any entry's message (or exception text) contains the fragment.
  bool Contains(std::string_view fragment) const;
  void Clear();

  void SetSink(Sink sink);
  // Entries beyond this many are dropped from memory (oldest first); the sink still sees them.
  void SetCapacity(std::size_t capacity);

 private:
  void Add(LogEntry entry);

  mutable std::mutex _mutex;
  std::deque<LogEntry> _entries;
  std::size_t _capacity = 100000;
  Sink _sink;
};

// Text of an exception_ptr: what() of a std::exception, or a fixed text for anything else.
std::string ExceptionText(const std::exception_ptr& e);

// The log used when no engine is current (code paths exercised without an engine still log somewhere).
Log& FallbackLog();

// The current engine's log, or the fallback log when no engine exists. Callable from any thread.
Log& CurrentLog();
// Set by the engine when it becomes current and restored when it goes; returns the log it replaces.
Log* SetCurrentLog(Log* log);

}  // namespace engine
