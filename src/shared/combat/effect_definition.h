#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/combat/effect_types.h"
#include "shared/items/item_links.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/combat/skills.h"
#include "shared/stats/stats.h"

namespace varnhold {

// One amount that an effect reports, with the category that decides how it is written.
struct EffectValueData {
  varnhold::StatType StatType = varnhold::StatType::None;
  EffectStatCategory StatCategory = EffectStatCategory::None;
  float Value = 0.0f;

  EffectValueData() = default;
  EffectValueData(EffectStatCategory statCategory, float value, varnhold::StatType statType = StatType::None)
      : StatType(statType), StatCategory(statCategory), Value(value) {}

  friend bool operator==(const EffectValueData&, const EffectValueData&) = default;
};

// Base of every effect kind that consumables and other definitions carry. The server applies them; the
// client only describes them.
class EffectDefinition {
 public:
  virtual ~EffectDefinition() = default;

  // The display name: the effect type's, unless the kind supplies its own.
  virtual std::string Description() const;

  varnhold::EffectType EffectType = varnhold::EffectType::AddHealth;
};

// Kinds that report amounts.
class IEffectStatDefinition {
 public:
  virtual ~IEffectStatDefinition() = default;
  // A new list on every call.
  virtual std::vector<EffectValueData> Effects() const = 0;
};

class AddHealthEffectDefinition : public EffectDefinition, public IEffectStatDefinition {
 public:
  std::vector<EffectValueData> Effects() const override;

  std::int32_t Health = 0;
};

class BuffEffectDefinition : public EffectDefinition, public IEffectStatDefinition {
 public:
  std::string Description() const override;
  std::vector<EffectValueData> Effects() const override;

  BuffType Buff = static_cast<BuffType>(0);
  float Percent = 0.0f;
  std::int32_t DurationSeconds = 0;
};

struct BuffStatEffectItem {
  varnhold::StatType StatType = varnhold::StatType::None;
  float Amount = 0.0f;
};

class BuffStatEffectDefinition : public EffectDefinition, public IEffectStatDefinition {
 public:
  static const std::vector<BuffType>& ValidBuffTypes();

  std::string Description() const override;
  // One entry per item; percent stats (modifier symbol "%") report as Percent, others as Value.
  std::vector<EffectValueData> Effects() const override;

  BuffType Buff = BuffType::StatDrink;
  std::vector<BuffStatEffectItem> BuffItems;
  std::int32_t DurationSeconds = 0;
};

class AddPvpThreatEffectDefinition : public EffectDefinition, public IEffectStatDefinition {
 public:
  std::vector<EffectValueData> Effects() const override;

  bool MinZero = false;
  std::int32_t ThreatAmount = 0;
};

class PercentageEffectDefinition : public EffectDefinition, public IEffectStatDefinition {
 public:
  std::vector<EffectValueData> Effects() const override;

  float Percent = 0.0f;
};

class DurationMinutesEffectDefinition : public EffectDefinition, public IEffectStatDefinition {
 public:
  std::vector<EffectValueData> Effects() const override;

  std::int32_t DurationMinutes = 0;
};

class SetPartyBuffEffectDefinition : public EffectDefinition, public IEffectStatDefinition {
 public:
  std::string Description() const override;
  // The strength depends on the party, so the reported amount is 0.
  std::vector<EffectValueData> Effects() const override;

  BuffType Buff = static_cast<BuffType>(0);
};

class ItemEffectDefinition : public EffectDefinition {
 public:
  std::shared_ptr<ItemDefinition> Item;
};

class WorldSkullEffectDefinition : public EffectDefinition {
 public:
  std::string Description() const override;

  varnhold::PlayerPvpZoneType PlayerPvpZoneType = varnhold::PlayerPvpZoneType::None;
};

class SpawnStaticObjectEffectDefinition : public EffectDefinition {
 public:
  std::string LinkedMapEntity;
  std::int32_t LinkedMapEntityConfigId = 0;
  std::int32_t StaticObjectId = 0;
  bool UseSpawnPosition = false;
  std::int32_t SpawnChance = 0;
};

// Authored for combat skills only: reducing one lowers the weapon skills and vitality with it.
class ReduceSkillXpEffectDefinition : public EffectDefinition {
 public:
  SkillType Skill = SkillType::None;
  std::int32_t Xp = 0;
};

class IncreaseSkillXpEffectDefinition : public EffectDefinition {
 public:
  SkillType Skill = SkillType::None;
  std::int32_t Xp = 0;
};

class SummonMountEffectDefinition : public EffectDefinition {
 public:
  std::int32_t PackId = 0;
};

}  // namespace varnhold
