/*
 * Log lines go out whole under one lock, and refusals are gathered into a count for each cause.
 * Note, FlushDue and Flush take the log's mutex and pass the counts to Report, which writes one
 * line and starts the count again. Due and Report take no lock themselves and rely on their
 * callers holding it.
 */
#include "sandbox/log_line.h"

#include <utility>

namespace varnhold {

void WriteLogLine(std::ostream& out, std::string_view prefix, std::string_view line) {
  std::string whole;
  whole.reserve(prefix.size() + line.size() + 1);
  whole.append(prefix).append(line).push_back('\n');
  // One mutex serves all callers, whichever stream they pass.
  static std::mutex writing;
  std::lock_guard lock(writing);
  out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
  out.flush();
}

void RefusalLog::Note(const std::string& address, const std::string& cause) {
  std::lock_guard lock(_mutex);
  Cause& counts = _causes[cause];
  ++counts.Unreported;
  counts.LatestAddress = address;
  // After a report at 0.0 s, refusals at 0.3 and 0.6 s only count; one at 1.1 s reports 3, unless
  // FlushDue came between.
  if (Due(counts)) Report(cause, counts);
}

void RefusalLog::Flush() {
  std::lock_guard lock(_mutex);
  for (auto& [cause, counts] : _causes) Report(cause, counts);
}

void RefusalLog::FlushDue() {
  std::lock_guard lock(_mutex);
  for (auto& [cause, counts] : _causes) {
    if (counts.Unreported > 0 && Due(counts)) Report(cause, counts);
  }
}

std::optional<RefusalLog::Clock::time_point> RefusalLog::NextDue() {
  std::lock_guard lock(_mutex);
  std::optional<Clock::time_point> next;
  for (const auto& [cause, counts] : _causes) {
    if (counts.Unreported == 0) continue;
    const Clock::time_point due = counts.ReportedAt ? *counts.ReportedAt + std::chrono::seconds(1) : _now();
    if (!next || due < *next) next = due;
  }
  return next;
}

bool RefusalLog::Due(const Cause& counts) const {
  return !counts.ReportedAt || _now() - *counts.ReportedAt >= std::chrono::seconds(1);
}

void RefusalLog::Report(const std::string& cause, Cause& counts) {
  if (counts.Unreported == 0) return;
  // Runs with the mutex held, so the writer must not call back into this log.
  _write(counts.Unreported == 1 ? "Refused a connection from " + counts.LatestAddress + ": " + cause
                                : "Refused " + std::to_string(counts.Unreported) +
                                      " connections, the latest from " + counts.LatestAddress + ": " + cause);
  counts.Unreported = 0;
  counts.ReportedAt = _now();
}

}  // namespace varnhold
