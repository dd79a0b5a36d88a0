#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "shared/combat/skills.h"
#include "shared/packets/server_packet.h"
#include "shared/stats/player_stat_rules.h"

namespace varnhold {

// A player's skill experience as the server last reported it, with the levels and the combat level
// derived from it. An update announces the experience gained, marks the stats dirty and celebrates
// level-ups: a combat-level rise on any player in view, a skill toast for the local player.
class SkillsController : public Controller {
 public:
  // Skills whose gains are announced besides the general skills.
  static const std::vector<SkillType>& ShowXpForSkills();
  // Skills whose level rise shows the achievement toast.
  static const std::vector<SkillType>& ShowAchievementForSkills();
  static constexpr const char* LevelUpSound = "sfx_level_up";
  static constexpr const char* LevelUpCueSound = "sfx_level_up_cue";

  // A skill listed twice is logged; the later record counts.
  explicit SkillsController(const std::vector<Skill>& skills);

  SkillExperience Skills;

  // 1 for a skill the player has no experience in.
  std::int32_t GetSkillLevel(SkillType skillType) const;
  // 0 for a skill the player has no experience in.
  std::int64_t GetSkillXp(SkillType skillType) const;
  // From the plain levels of the stored experience, capped; the four combat attributes count as level 1
  // when absent.
  std::int32_t CalculateCombatLevel() const;
  std::int32_t CombatLevel() const { return _combatLevel; }

  void Activate() override;
  void Deactivate() override;

  void OnSkillsUpdatePacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  void CelebrateCombatLevel(bool isLocal);
  void ShowSkillToast(SkillType skillType);

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::int32_t _combatLevel = 0;
};

}  // namespace varnhold
