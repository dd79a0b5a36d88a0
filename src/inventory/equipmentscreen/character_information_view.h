#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene_object.h"
#include "inventory/actionpanel/action_panel_lists.h"
#include "shared/combat/skills.h"
#include "shared/stats/stats.h"

namespace varnhold {

class InventorySlot;
class PlayerEntity;

// What the sheet reads from modules beside this one; the client's composition fills them in. Unset
// sources leave their rows out.
struct CharacterSheetSources {
  std::function<std::optional<std::int64_t>(PlayerEntity&)> EldrithPoints;
  std::function<std::string(std::int32_t factionId)> FactionName;
  std::function<std::optional<std::int32_t>()> CurrentFactionId;

  static CharacterSheetSources& Instance();
};

// The character sheet of a player entity: identity rows, five skill lists with experience bars and the
// combat statistics by group, a stat that a damaged or broken worn piece feeds shown in orange. Every
// widget is optional; every Set rebuilds all rows.
class CharacterInformationView : public engine::Component {
 public:
  engine::Ref<panel::NameValueListView> PlayerInformation;
  engine::Ref<panel::NameValueProgressListView> GeneralSkillLevels, CombatSkillLevels, WeaponSkillLevels,
      GatheringSkillLevels, CraftingSkillLevels;
  std::vector<engine::Ref<panel::NameValueListView>> CombatStats;

  void Set(PlayerEntity* playerEntity);

  // Every skill of the category in its order within the category, with the experience (0 when absent).
  static std::vector<std::pair<SkillType, std::int64_t>> FilterAndAddMissingItems(
      const std::unordered_map<SkillType, std::int64_t>& skills, SkillCategoryType category);
  // The stats restricted to the filter, those missing added at 0.
  static std::map<StatType, std::int32_t> FilterAndAddMissingItems(const std::unordered_map<StatType, std::int32_t>& stats,
                                                                   const std::vector<StatType>& filteredStats);
  static void SetView(const std::vector<std::pair<SkillType, std::int64_t>>& skills, SkillCategoryType category,
                      panel::NameValueProgressListView& view);
  static void SetView(const std::map<StatType, std::int32_t>& stats,
                      const std::vector<engine::Ref<panel::NameValueListView>>& views,
                      const std::map<StatType, std::string>& statColors);
  // The stats a worn piece feeds: its own modifiers, and the linked stats of its gems' bonuses that fit
  // the piece's gem stat.
  static std::vector<StatType> GetStatTypes(const InventorySlot& slot);
  // "+ 1,250%" for a positive value, plain digits otherwise.
  static std::string StatText(StatType stat, std::int32_t value);

  // A panel with identity rows and the five skill lists when withSkills, and statLists stat groups.
  static CharacterInformationView& Build(engine::SceneObject& parent, const std::string& name, engine::Vector2 at,
                                         bool withSkills, int statLists);

  PlayerEntity* shownEntity() const { return _playerEntity; }
  int timesSet() const { return _timesSet; }

 private:
  void SetIdentity(PlayerEntity& entity);
  // Only what Set was last given, for comparison; never read through.
  PlayerEntity* _playerEntity = nullptr;
  int _timesSet = 0;
};

}  // namespace varnhold
