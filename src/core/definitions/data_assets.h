#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/item.h"
#include "core/definitions/network_config_data.h"
#include "core/definitions/poly_base.h"
#include "core/definitions/npc.h"
#include "core/definitions/sprite_reference.h"
#include "core/definitions/static_object.h"
#include "core/util/serializable_guid.h"
#include "engine/data_asset.h"
#include "engine/math_types.h"
#include "shared/text/enum_traits.h"
#include "shared/map/game_zone.h"
#include "shared/quests/task_quest_data.h"

namespace varnhold {

// An entry of a group that could not be read: the member path and the reason.
struct DataAssetReadError {
  std::string Member;
  std::string Message;
};

// A data asset whose only content is the list of all definitions of one kind. Entries that do not fit
// their schema are left out and listed in ReadErrors; the loader that owns the address logs them.
class BundleGroupDataBase : public engine::DataAsset {
 public:
  std::vector<DataAssetReadError> ReadErrors;
  // The number of entries, empty ones included.
  virtual std::size_t Count() const = 0;
  // Lets go of the entries once a manager has indexed them.
  virtual void DropObjects() = 0;
};

template <class T>
class BundleGroupData : public BundleGroupDataBase {
 public:
  using Element = T;
  std::vector<std::shared_ptr<T>> Objects;

  std::size_t Count() const override { return Objects.size(); }
  void DropObjects() override {
    Objects.clear();
    Objects.shrink_to_fit();
  }
};

// Any definition of the task assets: the task quests and the mob groups they name.
class TaskData : public ServerObject {};

// A mob group of the task quests: the enemies of one tier and the garbage items they drop.
class TaskMobGroup : public TaskData {
 public:
  varnhold::TaskMobGroupData TaskMobGroupData;

  bool HasGarbageItem(std::int32_t itemId) const;
  // Display names of the group's zones; a zone the zone manager lacks gives an empty name.
  std::vector<std::string> GetZoneNames() const;
  // The name of the group's first monster.
  std::string GetMobName() const;
};

class BundleGroupData_Items : public BundleGroupData<Item> {};
class BundleGroupData_Npcs : public BundleGroupData<Npc> {};
class BundleGroupData_StaticObjects : public BundleGroupData<StaticObject> {};
class BundleGroupData_CalculatorType : public BundleGroupData<ConstantDefinitionObject> {};
class BundleGroupData_WeaponTypes : public BundleGroupData<ConstantDefinitionObject> {};
class BundleGroupData_StatusEffectTypes : public BundleGroupData<ConstantDefinitionObject> {};
class BundleGroupData_PvpSkullLevelTypes : public BundleGroupData<ConstantDefinitionObject> {};
class BundleGroupData_MobGroups : public BundleGroupData<ServerObject> {};

// ---- configuration assets --------------------------------------------------------------------------------

struct HintAsset {
  std::string Hint;
  bool HasLevelRange = false;
  std::int32_t MinCombatLevel = 0;
  std::int32_t MaxCombatLevel = 0;
};

class HintData : public engine::DataAsset {
 public:
  std::vector<HintAsset> Hints;
};

enum class EntityIconType : std::int32_t {
  QuestTargetMarker = 0,
  TaskTargetMarker = 10,
  QuestNewIcon = 1000,
  QuestUpdateIcon = 1010,
  QuestRequirementsNotMetIcon = 1020,
  QuestNotReadyIcon = 1030,
  QuestDailyNewIcon = 1100,
  QuestDailyUpdateIcon = 1110,
};

enum class MarkerShowState : std::int32_t { None = 0, Task = 1, Quest = 2 };

enum class PlayerQuestState : std::int32_t {
  Unknown = 0,
  RequirementsNotMet = 1,
  Complete = 2,
  CanStart = 3,
  ActiveNoAction = 4,
  ActiveReady = 5,
  ActiveNotReady = 6,
  DailyCanStart = 7,
  DailyActiveReady = 8,
};

template <>
struct EnumTraits<EntityIconType> {
  static std::span<const EnumMember<EntityIconType>> Members() {
    using enum EntityIconType;
    static constexpr EnumMember<EntityIconType> kMembers[]{
        {QuestTargetMarker, "QuestTargetMarker"},
        {TaskTargetMarker, "TaskTargetMarker"},
        {QuestNewIcon, "QuestNewIcon"},
        {QuestUpdateIcon, "QuestUpdateIcon"},
        {QuestRequirementsNotMetIcon, "QuestRequirementsNotMetIcon"},
        {QuestNotReadyIcon, "QuestNotReadyIcon"},
        {QuestDailyNewIcon, "QuestDailyNewIcon"},
        {QuestDailyUpdateIcon, "QuestDailyUpdateIcon"},
    };
    return kMembers;
  }
};
template <>
struct EnumTraits<MarkerShowState> {
  static std::span<const EnumMember<MarkerShowState>> Members() {
    using enum MarkerShowState;
    static constexpr EnumMember<MarkerShowState> kMembers[]{{None, "None"}, {Task, "Task"}, {Quest, "Quest"}};
    return kMembers;
  }
};
template <>
struct EnumTraits<PlayerQuestState> {
  static std::span<const EnumMember<PlayerQuestState>> Members() {
    using enum PlayerQuestState;
    static constexpr EnumMember<PlayerQuestState> kMembers[]{
        {Unknown, "Unknown"},
        {RequirementsNotMet, "RequirementsNotMet"},
        {Complete, "Complete"},
        {CanStart, "CanStart"},
        {ActiveNoAction, "ActiveNoAction"},
        {ActiveReady, "ActiveReady"},
        {ActiveNotReady, "ActiveNotReady"},
        {DailyCanStart, "DailyCanStart"},
        {DailyActiveReady, "DailyActiveReady"},
    };
    return kMembers;
  }
};

struct EntityIconAsset {
  EntityIconType Type = EntityIconType::QuestTargetMarker;
  SpriteReference Sprite;
};

struct MarkerIconAsset {
  varnhold::MarkerShowState MarkerShowState = varnhold::MarkerShowState::None;
  EntityIconType Type = EntityIconType::QuestTargetMarker;
};

struct QuestIconAsset {
  varnhold::PlayerQuestState PlayerQuestState = varnhold::PlayerQuestState::Unknown;
  EntityIconType Type = EntityIconType::QuestTargetMarker;
};

class EntityIconData : public engine::DataAsset {
 public:
  std::vector<EntityIconAsset> EntityIconAssets;
  std::vector<MarkerIconAsset> MarkerIconAssets;
  std::vector<QuestIconAsset> QuestIconAssets;
};

class LanguageData : public engine::DataAsset {
 public:
  std::vector<std::string> Uncountables;
};

struct ZoneBoundaryData {
  std::int32_t MapId = 0;
  std::vector<engine::Vector2> BoundaryPoints;
};

struct GameZoneAsset {
  std::string ZoneName;
  varnhold::GameZone GameZone = varnhold::GameZone::Intro;
  std::string Playlist;
  std::string DisplayName;
  bool HasLevelRange = false;
  std::int32_t MinLevel = 0;
  std::int32_t MaxLevel = 0;
  // Address of the sky material.
  std::string Skybox;
  engine::Color SkyAmbient{1, 1, 1, 1};
  std::vector<varnhold::ZoneBoundaryData> ZoneBoundaryData;
};

class ZoneData : public engine::DataAsset {
 public:
  std::vector<std::string> ZoneNames;
  std::vector<GameZoneAsset> GameZones;
};

struct LinkDestination {
  std::int32_t DestinationMapId = 0;
  std::int32_t Cost = 0;
};

struct MapLink {
  std::int32_t MapId = 0;
  std::int32_t DestinationMapId = 0;
  SerializableGuid InstanceId;
  SerializableGuid DestinationInstanceId;
  std::vector<LinkDestination> LinkDestinations;
};

class MapLinkData : public engine::DataAsset {
 public:
  std::string Path;
  std::vector<MapLink> MapLinks;
};

enum class Cinematic : std::int32_t { IntroPart1 = 0, IntroPart2 = 1 };

class CinematicKeyframeData {
 public:
  virtual ~CinematicKeyframeData() = default;
  float StartTime = 0.0f;

 protected:
  CinematicKeyframeData() = default;
};
class ActiveCinematicKeyframeData : public CinematicKeyframeData {
 public:
  float EndTime = 0.0f;

 protected:
  ActiveCinematicKeyframeData() = default;
};
class CinematicTextKeyframeData : public ActiveCinematicKeyframeData {
 public:
  std::string Text;
};
class CinematicSoundKeyframeData : public CinematicKeyframeData {};
class CinematicMusicKeyframeData : public CinematicKeyframeData {};

template <>
struct PolyBaseOf<CinematicKeyframeData> {
  using Base = CinematicKeyframeData;
};

struct CinematicAsset {
  varnhold::Cinematic Cinematic = varnhold::Cinematic::IntroPart1;
  // Address of the video clip.
  std::string Clip;
  std::vector<std::shared_ptr<CinematicKeyframeData>> Keyframes;
};

class CinematicData : public engine::DataAsset {
 public:
  std::vector<CinematicAsset> Cinematics;
};

struct ShaderTextureProperty {
  std::string ShaderPropertyName;
  // Address of the texture.
  std::string Value;
};
struct ShaderFloatProperty {
  std::string ShaderPropertyName;
  float Value = 0.0f;
};
struct ShaderDefineProperty {
  std::string ShaderPropertyName;
  bool Value = false;
};
struct GlobalProperty {
  std::string Key;
  std::string Value;
};

// Global shader settings and key-value properties of the world.
class GlobalDefines : public engine::DataAsset {
 public:
  std::vector<ShaderTextureProperty> ShaderTextures;
  std::vector<ShaderFloatProperty> ShaderFloat;
  std::vector<ShaderDefineProperty> ShaderDefines;
  std::vector<GlobalProperty> GlobalProperties;
};

// An asset of the bundles and the full name of the type it is used as.
template <class T>
struct AssetBundleItemReference {
  std::string Asset;
  std::string Type;
};
template <class V, class T>
void Describe(V& v, AssetBundleItemReference<T>& x) {
  v.Required("Asset", x.Asset);
  v.Required("Type", x.Type);
}

// ---- character creation ----------------------------------------------------------------------------------

enum class OptionColour : std::int32_t {
  Black = 0,
  Yellow = 1,
  Blue = 2,
  Brown = 3,
  Grey = 4,
  Pink = 5,
  Purple = 6
};
enum class OptionType : std::int32_t { Hair = 0, Top = 1, Pants = 2 };

template <>
struct EnumTraits<OptionColour> {
  static std::span<const EnumMember<OptionColour>> Members() {
    using enum OptionColour;
    static constexpr EnumMember<OptionColour> kMembers[]{
        {Black, "Black"}, {Yellow, "Yellow"}, {Blue, "Blue"},    {Brown, "Brown"},
        {Grey, "Grey"},   {Pink, "Pink"},     {Purple, "Purple"}};
    return kMembers;
  }
};
template <>
struct EnumTraits<Cinematic> {
  static std::span<const EnumMember<Cinematic>> Members() {
    using enum Cinematic;
    static constexpr EnumMember<Cinematic> kMembers[]{{IntroPart1, "IntroPart1"}, {IntroPart2, "IntroPart2"}};
    return kMembers;
  }
};

struct OptionWithColour {
  OptionColour Colour = OptionColour::Black;
  std::vector<std::string> MeshSlotPaths;
};

struct BoneScale {
  std::string BoneName;
  engine::Vector3 Scale{1, 1, 1};
};

// Local offsets of a rider's foot, knee, seat and hand targets on a mount; the hand offsets apply only
// where the mount has hand targets.
struct IKOffsets {
  engine::Vector3 LFoot, RFoot, LKnee, RKnee, MountPoint, LHand, RHand;
};

class ClassCharacterData {
 public:
  // Addresses of the skin materials.
  std::vector<std::string> SkinMaterials;
  std::string BaseHeadPath;
  std::string BaseFeetPath;
  std::string BaseHandsPath;
  // Addresses of the skeleton description and the animation controller.
  std::string ClassAvatar;
  std::string ClassAnimator;
  std::shared_ptr<varnhold::AvatarDefinitions> AvatarDefinitions;
  std::vector<OptionWithColour> HairOptions;
  std::vector<OptionWithColour> TopOptions;
  std::vector<OptionWithColour> PantsOptions;
  std::vector<BoneScale> BoneScales;
  IKOffsets MountIKOffsets;

  // An empty option list is replaced for good by one uncoloured option per colour.
  std::vector<OptionWithColour>& GetCustomizationOptions(OptionType optionType);
};

// The stored form of the character-creation data that the character data template carries.
class CharacterDataAsset : public engine::DataAsset {
 public:
  ClassCharacterData MaleCharacterData;
  ClassCharacterData FemaleCharacterData;
  // Address of the player character's template.
  std::string PlayerTemplate;
};

// Registers every definition, group and configuration class with the engine's data-asset registry and
// with the definitions' own class table (for entries stored inline in groups); idempotent per registry.
void RegisterDefinitionAssets(engine::DataAssetRegistry& registry);
// The definitions' class table alone (used by inline entries, stub copies and tests).
void RegisterDefinitionKinds();

// A deep copy of a definition with its own records.
std::shared_ptr<ServerObject> CloneDefinition(const ServerObject& definition);
// A definition as stored, "$type" first.
nlohmann::json WriteDefinition(const ServerObject& definition);

}  // namespace varnhold
