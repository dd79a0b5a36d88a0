#pragma once

#include <cstdint>
#include <string>

#include "shared/combat/skills.h"
#include "ui/framework/context_window.h"

namespace varnhold {

// What the achievement toast shows: a completed quest or a skill's level-up.
class AchievementPopupData : public IPopupData {
 public:
  enum class Type : std::int32_t { Quest = 0, Skill = 1 };

  AchievementPopupData::Type Type = Type::Quest;
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  std::string Header;
  std::string Message;
};

}  // namespace varnhold
