#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

// A nameplate's name and level; the level is coloured by how it compares with the local player's.
class CharacterNameView : public engine::Component {
 public:
  static constexpr engine::Color Orange{1, 0.5f, 0, 1};

  engine::Label* NameText = nullptr;
  engine::Label* LevelText = nullptr;

  // No local player, or below its level: green; its level: yellow; up to four above: orange; five or
  // more above: red.
  static engine::Color LevelColor(std::int32_t level, std::optional<std::int32_t> localPlayerLevel);
  void SetLevel(std::int32_t level);
  void SetLevel(std::int32_t level, std::optional<std::int32_t> localPlayerLevel);
  void AlignNameToCenter();
};

// The same view over the other text component kind (rich labels).
class CharacterNameViewTMP : public CharacterNameView {};

// A nameplate's health bar; changes float up as numbers from the text anchor.
class CharacterHealthView : public engine::Component {
 public:
  static constexpr const char* DamageKind = "damage";
  static constexpr const char* HealthKind = "health";

  engine::Image* HealthBar = nullptr;
  engine::Transform* TextSpawnPosition = nullptr;

  void SetHealth(std::int32_t currentHealth, std::int32_t previousHealth, std::int32_t maxHealth);
};

class CharacterFactionView : public engine::Component {
 public:
  engine::Label* _factionNameText = nullptr;
  void SetFaction(const std::string& factionName, bool isMyFaction);
};

// Tier stars: star i (from 0) shows exactly when i < tier.
class TierView : public engine::Component {
 public:
  std::vector<engine::Image*> Stars;
  void SetTier(std::int32_t tier);
};

}  // namespace varnhold
