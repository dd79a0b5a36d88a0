#pragma once

#include <string>

namespace varnhold {

// An enemy NPC's decision state as the server reports it for debugging; the client only logs it.
struct StateDebugInformation {
  std::string NpcInfo;
  std::string CurrentState;
  std::string NextState;
  std::string CurrentTarget;

  // NpcInfo, then each state on a line of its own behind its label.
  std::string ToString() const;

  friend bool operator==(const StateDebugInformation&, const StateDebugInformation&) = default;
};

}  // namespace varnhold
