/*
 * Keeps log entries in a bounded queue and passes each one to an optional sink. The channel
 * methods all go through Add, which stores the entry under the mutex and calls the sink after
 * releasing it. Count and Contains see only entries still held, not those dropped or cleared. A
 * separate atomic pointer selects the log that CurrentLog returns.
 */
#include "engine/log.h"

#include <algorithm>
#include <atomic>

namespace engine {

void Log::Error(std::string message) { Add({LogType::Error, std::move(message), nullptr}); }
void Log::Warning(std::string message) { Add({LogType::Warning, std::move(message), nullptr}); }
void Log::Info(std::string message) { Add({LogType::Info, std::move(message), nullptr}); }

void Log::Exception(std::exception_ptr exception) {
  Add({LogType::Exception, ExceptionText(exception), exception});
}

void Log::Add(LogEntry entry) {
  Sink sink;
  {
    std::lock_guard lock(_mutex);
    if (_entries.size() >= _capacity && !_entries.empty()) _entries.pop_front();
    _entries.push_back(entry);
    // Copied so that the sink runs without the lock and may itself use this Log. Calls from
    // several threads can therefore overlap, and a replaced sink may still be running after
    // SetSink returns.
    sink = _sink;
  }
  if (sink) sink(entry);
}

std::vector<LogEntry> Log::Entries() const {
  std::lock_guard lock(_mutex);
  return std::vector<LogEntry>(_entries.begin(), _entries.end());
}

int Log::Count(LogType type) const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(
      std::count_if(_entries.begin(), _entries.end(), [type](const LogEntry& e) { return e.type == type; }));
}

bool Log::Contains(std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_entries.begin(), _entries.end(),
                     [fragment](const LogEntry& e) { return e.message.find(fragment) != std::string::npos; });
}

void Log::Clear() {
  std::lock_guard lock(_mutex);
  _entries.clear();
}

void Log::SetSink(Sink sink) {
  std::lock_guard lock(_mutex);
  _sink = std::move(sink);
}

void Log::SetCapacity(std::size_t capacity) {
  std::lock_guard lock(_mutex);
  _capacity = std::max<std::size_t>(capacity, 1);
  while (_entries.size() > _capacity) _entries.pop_front();
}

std::string ExceptionText(const std::exception_ptr& e) {
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

Log& FallbackLog() {
  static Log log;
  return log;
}

namespace {
std::atomic<Log*> g_currentLog{nullptr};
}

Log& CurrentLog() {
  Log* log = g_currentLog.load(std::memory_order_acquire);
  // The acquire load pairs with the exchange in SetCurrentLog, so a thread that sees the pointer
  // also sees the Log as it was set up beforehand.
  return log ? *log : FallbackLog();
}

Log* SetCurrentLog(Log* log) { return g_currentLog.exchange(log, std::memory_order_acq_rel); }

}  // namespace engine
