/*
 * Turns a list of accounts into ranked boards for one request. Answer takes a copy of the inactive
 * set, makes one row per category for each account that passes the filters, then sorts each
 * category and notes where the requesting player stands. The inactive set is the only state kept
 * between calls and the only thing the mutex guards. The accounts are read without that lock, so
 * the caller must keep them unchanged during the call.
 */
#include "sandbox/sandbox_leaderboard.h"

#include <algorithm>
#include <map>
#include <string>

#include "shared/combat/experience.h"
#include "shared/stats/player_stat_rules.h"
#include "shared/text/enum_traits.h"

namespace varnhold {

void SandboxLeaderboard::SetInactive(const Guid& playerGuid, bool inactive) {
  std::lock_guard lock(_mutex);
  if (inactive) {
    _inactive.insert(playerGuid);
  } else {
    _inactive.erase(playerGuid);
  }
}

std::shared_ptr<SkillLeaderboard> SandboxLeaderboard::Answer(const std::vector<SandboxAccount>& accounts,
                                                            const LeaderboardRequest& request) const {
  // Working on a copy keeps the lock short and gives the whole answer one view of who is inactive,
  // even if SetInactive runs meanwhile.
  std::set<Guid> inactive;
  {
    std::lock_guard lock(_mutex);
    inactive = _inactive;
  }
  auto board = std::make_shared<SkillLeaderboard>();
  board->Global = request.Global;
  board->IncludeInactive = request.IncludeInactive;
  std::map<std::string, SkillLeaderboard::Rows> rows;
  const auto add = [&](const std::string& category, const SandboxAccount& a, std::int64_t value,
                       std::int64_t second) {
    auto row = std::make_shared<LeaderboardItem>();
    row->Guid = a.PlayerGuid;
    row->Name = a.CharacterName;
    row->Value = value;
    row->SecondValue = second;
    row->FactionId = a.FactionId;
    rows[category].push_back(std::move(row));
  };
  for (const SandboxAccount& a : accounts) {
    if (!a.HasCharacter || (!request.Global && a.FactionId != request.Faction)) continue;
    if (!request.IncludeInactive && inactive.contains(a.PlayerGuid)) continue;
    SkillExperience experience;
    std::int64_t totalLevels = 0;
    std::int64_t totalXp = 0;
    for (const Skill& skill : a.Skills) {
      // Entries of kind None get no board and count in neither total.
      if (skill.SkillType == SkillType::None) continue;
      experience[skill.SkillType] = skill.TotalXp;
      totalLevels += Experience::ToLevel(skill.SkillType, skill.TotalXp);
      totalXp += skill.TotalXp;
      add(EnumName(skill.SkillType), a, skill.TotalXp, 0);
    }
    // CombatLevel needs the experience of all the skills, so this row can only be made after the
    // loop above.
    add("CombatLevel", a, PlayerStatRules::CombatLevel(experience), a.Experience);
    add("CombatXp", a, a.Experience, 0);
    add("TotalSkills", a, totalLevels, totalXp);
  }
  // Created even if it stays empty; a player without a row in a category simply has no entry for
  // it.
  board->IndividualRank.emplace();
  for (auto& [category, list] : rows) {
    // Stable, so rows that compare equal keep the order of the accounts.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& x, const auto& y) { return x->CompareTo(y.get()) < 0; });
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->Guid == request.PlayerGuid) {
        auto rank = std::make_shared<IndividualRank>();
        // The rank counts from zero: the top row gets 0. It has to be taken before the list is
        // moved into the board below.
        rank->Rank = static_cast<std::int32_t>(i);
        (*board->IndividualRank)[category] = rank;
      }
    }
    board->Data[category] = std::move(list);
  }
  return board;
}

}  // namespace varnhold
