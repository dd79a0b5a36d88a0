/*
 * Holds a player's total experience per skill and turns each server update into events, toasts and
 * effects. An update is worked through in a fixed order: the old combat level is read, the gains
 * are measured against the stored totals, the totals are replaced and the combat level is computed
 * anew; only then do the stat events and celebrations go out. The stored combat level stands in
 * for the old one when the entity has no stats controller.
 */
#include "entities/players/skills_controller.h"

#include <algorithm>
#include <string>

#include "core/audio/sound_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "entities/bodies/effects_pool.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/network/network_entity.h"
#include "entities/players/stats_inputs.h"
#include "shared/combat/experience.h"
#include "shared/packets/server/character_packets.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"
#include "ui/dialogs/achievement_popup_data.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

bool Contains(const std::vector<SkillType>& list, SkillType skill) {
  return std::find(list.begin(), list.end(), skill) != list.end();
}

// The records in order with each skill once, the later value of a repeated skill kept at the place of
// its first record.
std::vector<Skill> WithoutRepeats(const std::vector<Skill>& records, const char* origin) {
  // For Fishing 10, Cooking 5, Fishing 30 the result is Fishing 30, Cooking 5, with one error
  // logged.
  std::vector<Skill> unique;
  unique.reserve(records.size());
  for (const Skill& record : records) {
    auto held = std::find_if(unique.begin(), unique.end(),
                             [&](const Skill& s) { return s.SkillType == record.SkillType; });
    if (held == unique.end()) {
      unique.push_back(record);
      continue;
    }
    Logger::Instance().LogError(std::string(origin) + " lists skill " + EnumName(record.SkillType) +
                                " twice; the later total " + std::to_string(record.TotalXp) + " counts");
    held->TotalXp = record.TotalXp;
  }
  return unique;
}

}  // namespace

const std::vector<SkillType>& SkillsController::ShowXpForSkills() {
  using enum SkillType;
  static const std::vector<SkillType> kSkills{Dexterity, Defence, Strength, Intuition};
  return kSkills;
}

// Only these skills can enter the level-up list of an update; a skill not named here, such as
// Strength, gains levels without a toast.
const std::vector<SkillType>& SkillsController::ShowAchievementForSkills() {
  using enum SkillType;
  static const std::vector<SkillType> kSkills{
      BlackSmithing, Fishing,   Carpentry,    Cooking,     Fencing,    Fletching,
      Gathering,     Geology,   HeavyWeapons, MagicStaffs, Metallurgy, Piercing,
      RangedWeapons, Tailoring, Weaving,      Woodcutting, Riding};
  return kSkills;
}

SkillsController::SkillsController(const std::vector<Skill>& skills) {
  for (const Skill& skill : WithoutRepeats(skills, "The player's skill list")) {
    Skills[skill.SkillType] = skill.TotalXp;
  }
}

// A skill without a record is level 1 here and 0 experience in GetSkillXp.
std::int32_t SkillsController::GetSkillLevel(SkillType skillType) const {
  const auto it = Skills.find(skillType);
  return it == Skills.end() ? 1 : Experience::ToLevel(skillType, it->second);
}

std::int64_t SkillsController::GetSkillXp(SkillType skillType) const {
  const auto it = Skills.find(skillType);
  return it == Skills.end() ? 0 : it->second;
}

std::int32_t SkillsController::CalculateCombatLevel() const { return PlayerStatRules::CombatLevel(Skills); }

void SkillsController::Activate() {
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Subscribe<ServerSkillsUpdatePacket>(
        PacketAction(this, &SkillsController::OnSkillsUpdatePacket));
  }
  _combatLevel = CalculateCombatLevel();
}

void SkillsController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerSkillsUpdatePacket>(
      PacketAction(this, &SkillsController::OnSkillsUpdatePacket));
  _packetInstanceObserver.reset();
}

void SkillsController::OnSkillsUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSkillsUpdatePacket>(packet);
  if (!message) return;
  varnhold::NetworkEntity* entity = NetworkEntity();

  // Read before anything changes: this may still compute the table from the old experience.
  std::int32_t previous = _combatLevel;
  if (StatsController* stats = entity->GetController<StatsController>()) {
    previous = stats->GetStat(StatType::CombatLevel);
  } else {
    Logger::Instance().LogError("Skills update for an entity without stats; its stored combat level is used");
  }

  // Without this a repeated skill would count twice: with 100 stored, totals of 120 and 150 would
  // report gains of 20 and 50 instead of 50 alone.
  const std::vector<Skill> records = WithoutRepeats(message->Skills, "A skills update");

  auto gains = std::make_shared<AddXpEventData>();
  for (const Skill& record : records) {
    if (!Contains(ShowXpForSkills(), record.SkillType) &&
        !Contains(varnhold::Skills::GeneralSkills(), record.SkillType)) {
      continue;
    }
    // The packet carries totals, so the gain is measured against the stored one, which must still
    // be the old: 1250 against 1000 gives 250. A skill not held before counts from 0, so its whole
    // total is the gain.
    const std::int64_t difference = record.TotalXp - GetSkillXp(record.SkillType);
    gains->SkillDifferences.push_back({record.SkillType, difference});
    gains->TotalDifferenceInXp += difference;
  }
  // Sent while Skills still holds the old totals, so a listener that asks GetSkillXp now gets the
  // value from before the gain.
  if (!gains->SkillDifferences.empty()) EntityEventSystem::SendEvent(EventType::AddXp, entity, gains);

  std::vector<SkillType> levelUps;
  // An empty update wipes every skill, whereas a filled one leaves the skills it does not name
  // untouched.
  if (records.empty()) Skills.clear();
  for (const Skill& record : records) {
    auto held = Skills.find(record.SkillType);
    if (held == Skills.end()) {
      // A first total never counts as a level-up, whatever its level.
      Skills.emplace(record.SkillType, record.TotalXp);
      continue;
    }
    const IExperienceStrategy& strategy = ExperienceStrategyFactory::GetStrategy(record.SkillType);
    // The levels must be compared before the total is overwritten below. A jump over several
    // levels adds the skill once.
    if (Contains(ShowAchievementForSkills(), record.SkillType) &&
        strategy.ToLevel(held->second) < strategy.ToLevel(record.TotalXp)) {
      levelUps.push_back(record.SkillType);
    }
    held->second = record.TotalXp;
  }

  _combatLevel = CalculateCombatLevel();
  // Runs after the totals are replaced and before the stat events, so listeners are told only once
  // the equipment has been validated.
  if (auto* equipment = entity->FindController<IEquipmentForStats>()) equipment->ValidateEquippedItems();
  EntityEventSystem::SendEvent(EventType::StatsDirty, entity);
  EntityEventSystem::SendEvent(EventType::StatsModified, entity);

  const auto* player = dynamic_cast<const PlayerEntity*>(entity);
  const bool isLocal = player && player->IsLocalPlayer();
  // A rise from 10 to 13 is celebrated once, and an equal or lower level not at all. Remote
  // players are celebrated too, but the toast below is for the local player alone.
  if (previous < _combatLevel) CelebrateCombatLevel(isLocal);
  // Only the first skill of the packet is announced.
  if (isLocal && !levelUps.empty()) ShowSkillToast(levelUps.front());
}

// The effect and the first sound need a body to be placed at, and the cue sound is played for the
// local player only; the event is sent in either case.
void SkillsController::CelebrateCombatLevel(bool isLocal) {
  varnhold::NetworkEntity* entity = NetworkEntity();
  engine::SceneObject* body = entity->Body();
  if (body) {
    if (EffectsPool* effects = EffectsPool::Instance()) {
      effects->PlayEffect(body->transform().position(), EffectsPool::EffectType::LevelUp);
    }
  }
  if (SoundManager* sounds = SoundManager::Instance()) {
    if (body) sounds->PlayEventSound(LevelUpSound, &body->transform(), true);
    if (isLocal) sounds->PlayEventSound(LevelUpCueSound, nullptr, true);
  }
  EntityEventSystem::SendEvent(EventType::CombatLevelUp, entity);
}

// Must run after the new totals are stored, since the level shown is read from Skills. The event
// goes out even without a popup manager.
void SkillsController::ShowSkillToast(SkillType skillType) {
  varnhold::NetworkEntity* entity = NetworkEntity();
  const std::int32_t level = GetSkillLevel(skillType);
  if (SoundManager* sounds = SoundManager::Instance()) {
    engine::SceneObject* body = entity->Body();
    sounds->PlayEventSound(LevelUpSound, body ? &body->transform() : nullptr, true);
  }
  if (PopupManager* popups = PopupManager::Instance()) {
    auto toast = std::make_shared<AchievementPopupData>();
    toast->Type = AchievementPopupData::Type::Skill;
    toast->SkillType = skillType;
    toast->Header = Attributes::GetDescription(skillType) + " Level Up";
    toast->Message = "Level " + std::to_string(level);
    popups->ShowAchievementPopup(toast);
  }
  auto levelUp = std::make_shared<GeneralSkillLevelUpEventData>();
  levelUp->SkillType = skillType;
  levelUp->Level = level;
  EntityEventSystem::SendEvent(EventType::GeneralSkillLevelUp, entity, levelUp);
}

}  // namespace varnhold
