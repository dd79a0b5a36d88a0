#pragma once

#include <optional>
#include <string>

namespace varnhold {

// An enemy NPC's decision state as the server reports it for debugging; the client only logs it.
struct StateDebugInformation {
  std::optional<std::string> NpcInfo;
  std::optional<std::string> CurrentState;
  std::optional<std::string> NextState;
  std::optional<std::string> CurrentTarget;

  // NpcInfo, then each state on a line of its own behind its label.
  std::string ToString() const;

  friend bool operator==(const StateDebugInformation&, const StateDebugInformation&) = default;
};

}  // namespace varnhold
