/*
 * Defines the data that quest graphs and quest controllers are made of: numbered enums, records
 * for nodes, spawns and awaited events, and a name table for each enum at namespace level. Nodes
 * do not point at each other; each holds its own id and its children's ids, so following an edge
 * means looking up the child's id. A node is handled through its base type, and its Type value
 * tells which derived record lies behind it. Nothing here sets or checks that pairing, so the code
 * that builds a node must set Type itself.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shared/combat/effect_types.h"
#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"
#include "shared/items/item_types.h"
#include "shared/stats/stats.h"
#include "shared/map/tile_type.h"

namespace varnhold {

enum class QuestType : std::int32_t {
  Quest = 0,
  Dialog = 1,
  Guide = 2,
};

// The numbers are written out and leave gaps, so a kind can be placed beside a related one without
// renumbering, as 51 sits between 50 and 60. They are not contiguous, so they cannot serve
// directly as indexes into a packed array. The dialog nodes, CompleteHelperNode and
// SendClientEventNode have no derived record below; the others each have one.
enum class QuestNodeType : std::int32_t {
  RootQuestNode = 0,
  TeleportActionQuestNode = 10,
  TakeItemActionQuestNode = 20,
  GiveItemActionQuestNode = 30,
  HasEquippedItemRequirementQuestNode = 40,
  HasBagItemRequirementQuestNode = 50,
  HasSpaceForBagItemQuestNode = 51,
  DialogChoiceActionQuestNode = 60,
  DialogDisplayActionQuestNode = 70,
  DialogForceCloseActionQuestNode = 80,
  SaveActionQuestNode = 90,
  CompleteQuestNode = 100,
  RandomChoiceNode = 110,
  StartHelperNode = 120,
  CompleteHelperNode = 130,
  WaitForEventNode = 140,
  SpawnEntityNode = 150,
  KillEnemiesRequirementQuestNode = 160,
  StartNewQuestNode = 170,
  CheckConditionQuestNode = 180,
  SendClientEventNode = 190,
  CollectStaticObjectsRequirementQuestNode = 200,
  DespawnEntityNode = 210,
};

// A separate set from QuestNodeType, though the numbers overlap: 10 is a teleport there and a
// completed-quest requirement here. Root and terminal nodes have no derived record below.
enum class QuestControllerNodeType : std::int32_t {
  RootQuestControllerNode = 0,
  RequiredQuestCompletedQuestControllerNode = 10,
  RequiredStatsQuestControllerNode = 20,
  GotoQuestControllerNode = 30,
  RequiredTimeSinceStartQuestControllerNode = 40,
  TerminalQuestControllerNode = 50,
  RequiredQuestActiveQuestControllerNode = 60,
  RandomChoiceQuestControllerNode = 70,
};

// Only some events have a parameter record below; StanceChanged and FriendAdded, for example, have
// none, which is why Data in the waiting node may be null.
enum class QuestEvent : std::int32_t {
  TriggerActivated = 0,
  TaskQuestAccepted = 10,
  CombatLevelUp = 20,
  QuestAccepted = 30,
  TaskRewardCollected = 40,
  UsedConsumableItem = 50,
  TaskStartedWithReward = 60,
  PlayerGuildJoined = 70,
  MarketplaceItemBuy = 80,
  MarketplaceItemList = 90,
  PartyJoined = 100,
  CombatSkillXpAllocationChanged = 110,
  StanceChanged = 120,
  ItemEquipped = 130,
  EnemyKilledWithTier = 140,
  ItemAction = 150,
  TaskQuestCompleted = 160,
  MerchantActionWithCurrency = 170,
  QuestCompleted = 180,
  EffectStrategyInvoked = 190,
  WorkerHired = 200,
  GemAction = 210,
  PlayerKilledInTileType = 220,
  TeleportedToCity = 230,
  FriendAdded = 240,
  InspectEnemy = 250,
  ZoneEntered = 260,
  CollectQuestReward = 270,
  AddToCollections = 280,
};

enum class QuestCondition : std::int32_t {
  PlayerCombatLevel = 0,
  Quest = 10,
  Guild = 20,
  Friend = 30,
};

enum class QuestConditionOperator : std::int32_t {
  HasAccepted = 0,
  Is = 10,
  IsLessThan = 20,
  IsGreaterThan = 30,
  IsLessThanOrEqualTo = 40,
  IsGreaterThanOrEqualTo = 50,
  HasCompleted = 60,
};

// Daily is 1 here but 3 in QuestRandomNodeMode and QuestCompletedExpiry, where 1 is Minute.
// Convert between them by name, since a numeric cast would turn a day into a minute.
enum class QuestTimeSinceInterval : std::int32_t {
  OneMinute = 0,
  Daily = 1,
};

enum class QuestRandomNodeMode : std::int32_t {
  Random = 0,
  Minute = 1,
  Hour = 2,
  Daily = 3,
};

// The hour is spelled Hourly here and Hour in QuestRandomNodeMode, which matters wherever the
// names in the tables below are matched as text.
enum class QuestCompletedExpiry : std::int32_t {
  None = 0,
  Minute = 1,
  Hourly = 2,
  Daily = 3,
};

// Applies to the whole id list of RequiredQuestCompletedQuestControllerNodeData; with one id in
// the list both values come to the same test.
enum class QuestCompletedMode : std::int32_t {
  All = 0,
  Any = 1,
};

// --- Records shared by quest nodes and quest progress -------------------------------------------------

struct ItemIdQuantityData {
  std::int32_t ItemId = 0;
  std::int32_t Quantity = 0;
};

// How many of some enemies: required in a node, reached so far in quest progress.
struct EnemyQuantityQuestData {
  // The single enemy id of older data; folded into EnemyIds after reading.
  std::int32_t EnemyId = 0;
  // One number for the whole id list; there is no separate count per enemy id.
  std::int32_t Quantity = 0;
  // Once AfterRead has run, this list is the one to consult. An EnemyId of 7 with no list becomes
  // a list holding 7, and EnemyId returns to 0; when the list already has entries, both fields
  // stay as they were.
  std::vector<std::int32_t> EnemyIds;

  // Older data carries one id in EnemyId and no list: it becomes the one-element list.
  void AfterRead();
};

struct StaticObjectQuantityQuestData {
  std::int32_t StaticObjectId = 0;
  std::int32_t Quantity = 0;
  // Carried along; the client does not read it.
  std::int32_t Progress = 0;
};

struct SpawnEntityData {
  // The type can be used on its own as well as through the derived forms. Lists hold it by shared
  // pointer, because storing it by value would cut a derived entry down to the two fields below.
  virtual ~SpawnEntityData() = default;
  std::int32_t SpawnerId = 0;
  std::string ProgressDataNodeInstance;
};

struct RandomizedSpawnEntityData : SpawnEntityData {
  std::int32_t SpawnCount = 0;
};

struct PortalSpawnEntityData : SpawnEntityData {
  std::string LinkedMapEntity;
  std::int32_t SetId = 0;
};

// --- Parameters of the awaited events --------------------------------------------------------------

struct WaitForEventQuestNodeDataDefinition {
  // The virtual destructor makes the type polymorphic, so a pointer to this empty base can be
  // dynamically cast to the record of the awaited event; the record itself holds no tag that tells
  // its kind.
  virtual ~WaitForEventQuestNodeDataDefinition() = default;
};

struct CombatLevelUpWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::int32_t Level = 0;
};

struct QuestAcceptedWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::string QuestId;
};

struct TriggerActivatedWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::int32_t TriggerId = 0;
};

struct UsedConsumableItemWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::int32_t ItemId = 0;
  // Tells whether the sub-category below is meant. That field starts at a real kind, Amulet, so
  // its value alone cannot show that none was chosen.
  bool UseItemSubCategory = false;
  // The type is written with its namespace because the member has the same name and hides it
  // inside this struct.
  varnhold::ItemSubCategory ItemSubCategory = varnhold::ItemSubCategory::Amulet;
};

struct TaskRewardCollectedWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::int32_t ItemId = 0;
};

struct TaskStartedWithRewardWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::int32_t ItemId = 0;
};

struct ItemTypeAndTier {};

struct ItemEquippedWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  // The numbers run one ahead of the names: Zero is 1, One is 2 and Two is 3. Casting a tier
  // number straight to this enum therefore gives the tier below, and 0 matches no name; Any stands
  // apart at 100.
  enum class Tier : std::int32_t { Zero = 1, One = 2, Two = 3, Any = 100 };

  std::vector<ItemTypeAndTier> ItemTypeAndTiers;
};

struct EnemyKilledWithTierWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  // A plain number, not the offset Tier enum of the item-equipped record, so the two cannot be
  // compared without conversion.
  std::int32_t Tier = 0;
};

struct EffectStrategyInvokedWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  varnhold::EffectType EffectType{};
};

struct PlayerKilledInTileTypeWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  varnhold::TileType TileType{};
};

struct ZoneEnteredWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::string ZoneName;
};

struct NpcMerchantActionEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  // Nested in the record, so this Action is a different type from those of the gem and item
  // records although the name repeats; none of the three has a name table below.
  enum class Action : std::int32_t { Buy = 0, Sell = 1 };

  Action MerchantAction = Action::Buy;
  std::int32_t ItemId = 0;
};

struct GemActionEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  enum class Action : std::int32_t { Combine = 0 };

  Action GemAction = Action::Combine;
};

struct ItemActionEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  enum class Action : std::int32_t {
    Dismantle = 0,
    Repair = 1,
    Enhance = 2,
    Socket = 3,
    UnSocket = 4,
    BankDeposit = 5
  };

  Action ItemAction = Action::Dismantle;
};

struct TaskQuestCompletedEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  bool IsDaily = false;
};

struct WorkerHiredEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  bool IsElite = false;
};

struct QuestCompletedWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::vector<std::string> QuestIds;
};

struct AddToCollectionsWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  varnhold::ItemTypes ItemTypes = varnhold::ItemTypes::None;
};

struct CollectQuestRewardWaitForEventNodeDataDefinition : WaitForEventQuestNodeDataDefinition {
  std::string QuestId;
};

// --- Quest-graph node records: the form the server reads of each node ----------------------------

struct QuestNodeData {
  // Lets a node be destroyed through a base pointer and cast dynamically to its derived record.
  // Being virtual, it also rules out aggregate initialisation, so members are filled by name after
  // construction.
  virtual ~QuestNodeData() = default;

  // Other nodes refer to this value in their Children, so it has to be unique within its graph.
  Guid Id;
  // The nodes this one leads to, in port order.
  std::vector<Guid> Children;
  // The derived records do not change this default: a new KillEnemiesRequirementQuestNodeData
  // still says RootQuestNode until its builder assigns the type.
  QuestNodeType Type = QuestNodeType::RootQuestNode;

  // A node is known by its id and type; the subtype's members take no part.
  friend bool operator==(const QuestNodeData& a, const QuestNodeData& b) {
    return a.Id == b.Id && a.Type == b.Type;
  }
  // Covers the same two members as equality, so equal nodes hash alike. Neither may change while
  // the node is a key in a hashed container, or a lookup may search the wrong bucket.
  std::int32_t GetHashCode() const;
};

struct RootQuestNodeData : QuestNodeData {
  bool SaveStart = false;
  bool AutoProgress = false;
};

struct CompleteQuestNodeData : QuestNodeData {
  bool SaveComplete = false;
  bool HasContinuationQuest = false;
};

struct StartNewQuestNodeData : QuestNodeData {
  std::vector<std::string> Quests;
  std::string QuestToTrack;
};

struct StartHelperQuestNodeData : QuestNodeData {
  bool WaitUntilCompleted = false;
};

struct SaveActionQuestNodeData : QuestNodeData {
  bool AutoProgressOnLoad = false;
};

struct HasBagItemRequirementQuestNodeData : QuestNodeData {
  std::vector<ItemIdQuantityData> Items;
  bool InDropChain = false;
  bool AutoProgressOnComplete = false;
  bool RequireAllItems = false;
};

struct HasSpaceForBagItemQuestNodeData : QuestNodeData {
  std::vector<ItemIdQuantityData> Items;
};

struct HasEquippedItemRequirementQuestNodeData : QuestNodeData {
  std::vector<std::int32_t> ItemIds;
  bool RequireAllItems = false;
  bool AutoProgressOnComplete = false;
};

struct KillEnemiesRequirementQuestNodeData : QuestNodeData {
  // Copying the node shares these entries. Player progress uses the same entry type for the count
  // reached, so it needs entries of its own: writing progress through these pointers would change
  // the requirement.
  std::vector<std::shared_ptr<EnemyQuantityQuestData>> EnemiesToKillData;
  bool AutoProgressOnComplete = false;
  bool ShouldPersistData = false;
};

struct CollectStaticObjectsRequirementQuestNodeData : QuestNodeData {
  std::vector<std::shared_ptr<StaticObjectQuantityQuestData>> StaticObjectsToCollectData;
  bool AllowRandomSpawnedObjects = false;
  bool AutoProgressOnComplete = false;
  bool ShouldPersistData = false;
};

struct TakeItemActionQuestNodeData : QuestNodeData {
  std::vector<ItemIdQuantityData> Items;
  bool RequireExactAmount = false;
};

struct GiveItemActionQuestNodeData : QuestNodeData {
  std::vector<ItemIdQuantityData> Items;
  bool IgnoreLimit = false;
  bool Silent = false;
  bool ShowAsReward = false;
};

struct TeleportActionQuestNodeData : QuestNodeData {
  // The map entity to teleport to.
  Guid EntityInstanceId;
  bool HealOnTeleport = false;
};

struct CheckConditionQuestNodeData : QuestNodeData {
  // The defaults of the condition and the operator are simply the zero of each enum, not a pair
  // that belongs together, so set both, along with Data.
  varnhold::QuestCondition QuestCondition = varnhold::QuestCondition::PlayerCombatLevel;
  varnhold::QuestConditionOperator QuestConditionOperator = varnhold::QuestConditionOperator::HasAccepted;
  // The compared value or quest id.
  std::string Data;
};

struct SpawnEntityQuestNodeData : QuestNodeData {
  std::vector<std::shared_ptr<SpawnEntityData>> SpawnerEntities;
  bool LocalPlayerOnly = false;
};

struct DespawnEntityQuestNodeData : QuestNodeData {
  // Same name as in the spawn record but bare numbers, so an entry from that list cannot be passed
  // here as it is.
  std::vector<std::int32_t> SpawnerEntities;
  bool LocalPlayerOnly = false;
};

struct RandomChoiceQuestNodeData : QuestNodeData {
  // One weight per child, in child order.
  std::vector<std::int32_t> Chances;
};

struct WaitForEventQuestNodeData : QuestNodeData {
  // Decides which record Data may hold. Set the two together, because the pointer's base type
  // accepts any parameter record without complaint.
  varnhold::QuestEvent QuestEvent = varnhold::QuestEvent::TriggerActivated;
  // The event's parameters, of the kind that matches the event, or none.
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Data;
};

// --- Quest-controller node records ---------------------------------------------------------------

struct QuestControllerNodeData {
  // This family has no common base with QuestNodeData and defines no equality or hash, so the two
  // kinds of node cannot share a list, and controller nodes have to be matched by their Id
  // explicitly.
  virtual ~QuestControllerNodeData() = default;

  Guid Id;
  std::vector<Guid> Children;
  QuestControllerNodeType Type = QuestControllerNodeType::RootQuestControllerNode;
};

struct RequiredQuestCompletedQuestControllerNodeData : QuestControllerNodeData {
  std::vector<std::string> RequiredCompletedQuestIds;
  QuestCompletedExpiry Expiry = QuestCompletedExpiry::None;
  QuestCompletedMode Mode = QuestCompletedMode::All;
};

struct RequiredQuestActiveQuestControllerNodeData : QuestControllerNodeData {
  std::vector<std::string> RequiredActiveQuestIds;
};

struct GotoQuestControllerNodeData : QuestControllerNodeData {
  std::string QuestId;
  varnhold::QuestType QuestType = varnhold::QuestType::Quest;
};

struct RandomChoiceQuestControllerNodeData : QuestControllerNodeData {
  // The record carries only the mode; unlike the quest graph's random choice it has no weight per
  // child.
  QuestRandomNodeMode Mode = QuestRandomNodeMode::Random;
};

struct RequiredStatsQuestControllerNodeData : QuestControllerNodeData {
  StatList Requirements;
};

// Goes with the type value RequiredTimeSinceStartQuestControllerNode; despite that name, Action
// lets the time count from the quest's start or from its finish.
struct RequiredTimeSinceQuestActionControllerNodeData : QuestControllerNodeData {
  enum class QuestAction : std::int32_t { Start = 0, Finish = 10 };

  QuestAction Action = QuestAction::Start;
  std::string QuestId;
  QuestTimeSinceInterval TimeSinceInterval = QuestTimeSinceInterval::OneMinute;
};

// The table is a function-local static, so the span handed out stays valid after the call. A
// specialisation has to be declared before EnumTraits is first used for its enum, so keeping it in
// the header that defines the enum makes it visible in time.
template <>
struct EnumTraits<QuestType> {
  static std::span<const EnumMember<QuestType>> Members() {
    using enum QuestType;
    static constexpr std::array<EnumMember<QuestType>, 3> kMembers{{
        {Quest, "Quest"},
        {Dialog, "Dialog"},
        {Guide, "Guide"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestNodeType> {
  static std::span<const EnumMember<QuestNodeType>> Members() {
    using enum QuestNodeType;
    // The size is written by hand and must follow the enum: an extra row fails to compile, but a
    // missing row may only leave an empty one at the end.
    static constexpr std::array<EnumMember<QuestNodeType>, 23> kMembers{{
        {RootQuestNode, "RootQuestNode"},
        {TeleportActionQuestNode, "TeleportActionQuestNode"},
        {TakeItemActionQuestNode, "TakeItemActionQuestNode"},
        {GiveItemActionQuestNode, "GiveItemActionQuestNode"},
        {HasEquippedItemRequirementQuestNode, "HasEquippedItemRequirementQuestNode"},
        {HasBagItemRequirementQuestNode, "HasBagItemRequirementQuestNode"},
        {HasSpaceForBagItemQuestNode, "HasSpaceForBagItemQuestNode"},
        {DialogChoiceActionQuestNode, "DialogChoiceActionQuestNode"},
        {DialogDisplayActionQuestNode, "DialogDisplayActionQuestNode"},
        {DialogForceCloseActionQuestNode, "DialogForceCloseActionQuestNode"},
        {SaveActionQuestNode, "SaveActionQuestNode"},
        {CompleteQuestNode, "CompleteQuestNode"},
        {RandomChoiceNode, "RandomChoiceNode"},
        {StartHelperNode, "StartHelperNode"},
        {CompleteHelperNode, "CompleteHelperNode"},
        {WaitForEventNode, "WaitForEventNode"},
        {SpawnEntityNode, "SpawnEntityNode"},
        {KillEnemiesRequirementQuestNode, "KillEnemiesRequirementQuestNode"},
        {StartNewQuestNode, "StartNewQuestNode"},
        {CheckConditionQuestNode, "CheckConditionQuestNode"},
        {SendClientEventNode, "SendClientEventNode"},
        {CollectStaticObjectsRequirementQuestNode, "CollectStaticObjectsRequirementQuestNode"},
        {DespawnEntityNode, "DespawnEntityNode"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestControllerNodeType> {
  static std::span<const EnumMember<QuestControllerNodeType>> Members() {
    using enum QuestControllerNodeType;
    static constexpr std::array<EnumMember<QuestControllerNodeType>, 8> kMembers{{
        {RootQuestControllerNode, "RootQuestControllerNode"},
        {RequiredQuestCompletedQuestControllerNode, "RequiredQuestCompletedQuestControllerNode"},
        {RequiredStatsQuestControllerNode, "RequiredStatsQuestControllerNode"},
        {GotoQuestControllerNode, "GotoQuestControllerNode"},
        {RequiredTimeSinceStartQuestControllerNode, "RequiredTimeSinceStartQuestControllerNode"},
        {TerminalQuestControllerNode, "TerminalQuestControllerNode"},
        {RequiredQuestActiveQuestControllerNode, "RequiredQuestActiveQuestControllerNode"},
        {RandomChoiceQuestControllerNode, "RandomChoiceQuestControllerNode"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestEvent> {
  static std::span<const EnumMember<QuestEvent>> Members() {
    using enum QuestEvent;
    static constexpr std::array<EnumMember<QuestEvent>, 29> kMembers{{
        {TriggerActivated, "TriggerActivated"},
        {TaskQuestAccepted, "TaskQuestAccepted"},
        {CombatLevelUp, "CombatLevelUp"},
        {QuestAccepted, "QuestAccepted"},
        {TaskRewardCollected, "TaskRewardCollected"},
        {UsedConsumableItem, "UsedConsumableItem"},
        {TaskStartedWithReward, "TaskStartedWithReward"},
        {PlayerGuildJoined, "PlayerGuildJoined"},
        {MarketplaceItemBuy, "MarketplaceItemBuy"},
        {MarketplaceItemList, "MarketplaceItemList"},
        {PartyJoined, "PartyJoined"},
        {CombatSkillXpAllocationChanged, "CombatSkillXpAllocationChanged"},
        {StanceChanged, "StanceChanged"},
        {ItemEquipped, "ItemEquipped"},
        {EnemyKilledWithTier, "EnemyKilledWithTier"},
        {ItemAction, "ItemAction"},
        {TaskQuestCompleted, "TaskQuestCompleted"},
        {MerchantActionWithCurrency, "MerchantActionWithCurrency"},
        {QuestCompleted, "QuestCompleted"},
        {EffectStrategyInvoked, "EffectStrategyInvoked"},
        {WorkerHired, "WorkerHired"},
        {GemAction, "GemAction"},
        {PlayerKilledInTileType, "PlayerKilledInTileType"},
        {TeleportedToCity, "TeleportedToCity"},
        {FriendAdded, "FriendAdded"},
        {InspectEnemy, "InspectEnemy"},
        {ZoneEntered, "ZoneEntered"},
        {CollectQuestReward, "CollectQuestReward"},
        {AddToCollections, "AddToCollections"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestCondition> {
  static std::span<const EnumMember<QuestCondition>> Members() {
    using enum QuestCondition;
    static constexpr std::array<EnumMember<QuestCondition>, 4> kMembers{{
        {PlayerCombatLevel, "PlayerCombatLevel"},
        {Quest, "Quest"},
        {Guild, "Guild"},
        {Friend, "Friend"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestConditionOperator> {
  static std::span<const EnumMember<QuestConditionOperator>> Members() {
    using enum QuestConditionOperator;
    static constexpr std::array<EnumMember<QuestConditionOperator>, 7> kMembers{{
        {HasAccepted, "HasAccepted"},
        {Is, "Is"},
        {IsLessThan, "IsLessThan"},
        {IsGreaterThan, "IsGreaterThan"},
        {IsLessThanOrEqualTo, "IsLessThanOrEqualTo"},
        {IsGreaterThanOrEqualTo, "IsGreaterThanOrEqualTo"},
        {HasCompleted, "HasCompleted"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestTimeSinceInterval> {
  static std::span<const EnumMember<QuestTimeSinceInterval>> Members() {
    using enum QuestTimeSinceInterval;
    static constexpr std::array<EnumMember<QuestTimeSinceInterval>, 2> kMembers{{
        {OneMinute, "OneMinute"},
        {Daily, "Daily"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestRandomNodeMode> {
  static std::span<const EnumMember<QuestRandomNodeMode>> Members() {
    using enum QuestRandomNodeMode;
    static constexpr std::array<EnumMember<QuestRandomNodeMode>, 4> kMembers{{
        {Random, "Random"},
        {Minute, "Minute"},
        {Hour, "Hour"},
        {Daily, "Daily"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestCompletedExpiry> {
  static std::span<const EnumMember<QuestCompletedExpiry>> Members() {
    using enum QuestCompletedExpiry;
    static constexpr std::array<EnumMember<QuestCompletedExpiry>, 4> kMembers{{
        {None, "None"},
        {Minute, "Minute"},
        {Hourly, "Hourly"},
        {Daily, "Daily"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<QuestCompletedMode> {
  static std::span<const EnumMember<QuestCompletedMode>> Members() {
    using enum QuestCompletedMode;
    static constexpr std::array<EnumMember<QuestCompletedMode>, 2> kMembers{{
        {All, "All"},
        {Any, "Any"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold

// The hash takes the base type, so any derived node hashes by id and type alone, in step with the
// equality above.
template <>
struct std::hash<varnhold::QuestNodeData> {
  std::size_t operator()(const varnhold::QuestNodeData& node) const noexcept {
    // Going through the unsigned 32-bit type keeps a negative hash from sign-extending: where
    // size_t has 64 bits, -1 becomes 4294967295 instead of the largest size_t.
    return static_cast<std::size_t>(static_cast<std::uint32_t>(node.GetHashCode()));
  }
};
