#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/scene_collection.h"
#include "core/definitions/server_object.h"
#include "core/definitions/sprite_reference.h"
#include "engine/math_types.h"
#include "shared/combat/combat.h"
#include "shared/combat/effect_types.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/combat/weapon_type_definition_data.h"
#include "shared/map/map_data_definition.h"
#include "shared/stats/calculator_type_definition_data.h"

namespace varnhold {

// Game constants the server shares, one asset per entry.
class ConstantDefinitionObject : public ServerObject {
 protected:
  ConstantDefinitionObject() = default;
};

// Skill levels for showing a calculator's result in the authoring tools.
struct RepresentativeCalculatorObject {
  std::int32_t StrengthLevel = 100;
  std::int32_t DexterityLevel = 100;
  std::int32_t IntuitionLevel = 100;
  std::int32_t DefenceLevel = 100;
};

class CalculatorTypeDefinitionObject : public ConstantDefinitionObject {
 public:
  varnhold::CalculatorTypeDefinitionData CalculatorTypeDefinitionData;
  // One for all instances; not read at run time.
  static RepresentativeCalculatorObject& RepresentativeCalculator();
};

class WeaponTypeDefinitionObject : public ConstantDefinitionObject {
 public:
  varnhold::WeaponTypeDefinitionData WeaponTypeDefinitionData;
  IconDefinition AggressiveIcon;
  IconDefinition ControlledIcon;
  IconDefinition DefensiveIcon;

  std::shared_ptr<engine::Sprite> GetIconSprite(CombatStyleType combatStyle) const;
  bool IconsValid() const {
    return AggressiveIcon.Valid() && ControlledIcon.Valid() && DefensiveIcon.Valid();
  }
};

class PvpSkullLevelDefinitionObject : public ConstantDefinitionObject {
 public:
  std::string Name;
  SpriteReference Icon;
  engine::Color IndicatorColor{1, 1, 1, 1};
  varnhold::PvpSkullLevelDefinitionData PvpSkullLevelDefinitionData;
};

class StatusEffectDefinitionObject : public ConstantDefinitionObject {
 public:
  std::string Name;
  varnhold::EffectType EffectType = varnhold::EffectType::AddHealth;
  varnhold::BuffType BuffType = static_cast<varnhold::BuffType>(0);
  SpriteReference Icon;
  SpriteReference SmallIcon;
};

class EnemyEquipmentFormulaConstantDefinitionObject : public ConstantDefinitionObject {
 public:
  varnhold::EnemyConstantObjectData EnemyConstantObjectData;
};

// One world map.
class MapDefinition : public ServerObject {
 public:
  std::shared_ptr<varnhold::MapDataDefinition> MapDataDefinition;
  bool AllowPoolNpcs = true;
  bool ExcludeFromPathing = false;
  // Shared so that a streamer can tell the collection it already streams.
  std::shared_ptr<SceneCollection> MajorScenes;
  std::shared_ptr<SceneCollection> ObjectScenes;
  std::shared_ptr<SceneCollection> ZoneScenes;
  // Address of the sky material.
  std::string SkyBox;
  engine::Color MainLightColour{1, 1, 1, 1};
  engine::Vector3 LightDirection{55, 230, 0};
  // Address of the minimap profile.
  std::string MapProfile;
  float MapZoom = 1.0f;
  float ElementZoom = 1.0f;
  float MinZoom = 1.5f;
  float MaxZoom = 2.5f;
  float CameraFarClipAdd = 0.0f;
  float CameraAddHeightOnZoom = 0.0f;
  std::string LoadCinematicData;
  // Asset label of the bundles downloaded before the map loads.
  std::string Label;
  std::vector<std::string> Bundles;

  // 0 without a map record.
  std::int32_t MapId() const { return MapDataDefinition ? MapDataDefinition->MapId : 0; }
  std::string ToString() const;
};

// The portrait sprites of one character class.
class AvatarDefinitions : public engine::DataAsset {
 public:
  std::vector<SpriteReference> Data;
  std::string SpriteAtlas;

  // An index outside the list stands for the first entry; an empty list gives none.
  std::shared_ptr<engine::Sprite> Get(int index) const;
};

}  // namespace varnhold
