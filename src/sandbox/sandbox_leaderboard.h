#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "sandbox/account_store.h"
#include "shared/account/account_bodies.h"
#include "shared/meta/skill_leaderboard.h"

namespace varnhold {

// The leaderboard answers of the account service, ranked from the stored characters: "CombatLevel",
// "CombatXp", "TotalSkills" (the sum of the skill levels) and one board per skill with experience. A
// player marked inactive is ranked only when the request includes inactive players. Thread-safe.
class SandboxLeaderboard {
 public:
  std::shared_ptr<SkillLeaderboard> Answer(const std::vector<SandboxAccount>& accounts,
                                           const LeaderboardRequest& request) const;

  // Knobs.
  void SetInactive(const Guid& playerGuid, bool inactive);

 private:
  mutable std::mutex _mutex;
  std::set<Guid> _inactive;
};

}  // namespace varnhold
