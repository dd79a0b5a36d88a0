#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace varnhold {

// Writes the prefix, the line and its end in one piece: lines of the sandbox's threads never run together.
void WriteLogLine(std::ostream& out, std::string_view prefix, std::string_view line);

// Refused connections, reported as the game server reports its drops: the first of a cause at once, then
// at most once a second with how many came since and where the latest came from. What a burst leaves
// unreported goes out with the next refusal of its cause, or with FlushDue once its second is up.
class RefusalLog {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RefusalLog(std::function<void(const std::string&)> write,
                      std::function<Clock::time_point()> now = Clock::now)
      : _write(std::move(write)), _now(std::move(now)) {}

  void Note(const std::string& address, const std::string& cause);
  // Reports what is still unreported (at a stop).
  void Flush();
  // Reports what is still unreported of each cause last reported a second ago or longer (called often, by
  // a server's loop).
  void FlushDue();
  // When the earliest count still unreported falls due; none while everything is reported.
  std::optional<Clock::time_point> NextDue();

 private:
  struct Cause {
    std::size_t Unreported = 0;
    std::string LatestAddress;
    std::optional<Clock::time_point> ReportedAt;
  };
  void Report(const std::string& cause, Cause& counts);
  bool Due(const Cause& counts) const;

  std::function<void(const std::string&)> _write;
  std::function<Clock::time_point()> _now;
  std::mutex _mutex;
  std::map<std::string, Cause> _causes;
};

}  // namespace varnhold
