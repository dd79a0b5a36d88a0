#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quests/graph/quest_node.h"
#include "quests/graph/requirement_quest_nodes.h"
#include "shared/items/item_types.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

class Item;
class TriggerStaticObject;

// What narrows one kind of awaited event; exported for the server, which matches the events.
class IWaitForEventNodeData {
 public:
  virtual ~IWaitForEventNodeData() = default;
  // Throws QuestExportError when a reference the kind needs is not set.
  virtual std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const = 0;
  // Looks the authored definitions up by server id.
  virtual void ResolveDefinitions(const QuestGraphServices& services, const QuestNode& node) {
    (void)services;
    (void)node;
  }
};

// An authored item reference: the server id and, once looked up, the definition.
struct ItemReference {
  std::optional<std::int32_t> ItemServerId;
  std::shared_ptr<varnhold::Item> Item;
  void Resolve(const QuestGraphServices& services, const QuestNode& node, const char* what);
  // The definition's id, 0 when not set.
  std::int32_t IdOrZero() const;
};

struct TriggerActivatedWaitForEventNodeData : IWaitForEventNodeData {
  std::optional<std::int32_t> TriggerServerId;
  std::shared_ptr<TriggerStaticObject> Trigger;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
  void ResolveDefinitions(const QuestGraphServices& services, const QuestNode& node) override;
};
struct CombatLevelUpWaitForEventNodeData : IWaitForEventNodeData {
  std::int32_t Level = 0;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct QuestAcceptedWaitForEventNodeData : IWaitForEventNodeData {
  // Quest id; empty when not set.
  std::string Quest;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct TaskRewardCollectedWaitForEventNodeData : IWaitForEventNodeData {
  ItemReference Item;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
  void ResolveDefinitions(const QuestGraphServices& services, const QuestNode& node) override;
};
struct UsedConsumableItemWaitForEventNodeData : IWaitForEventNodeData {
  ItemReference Item;
  bool UseSubCategory = false;
  varnhold::ItemSubCategory ItemSubCategory = varnhold::ItemSubCategory::Amulet;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
  void ResolveDefinitions(const QuestGraphServices& services, const QuestNode& node) override;
};
struct TaskStartedWithRewardWaitForEventNodeData : IWaitForEventNodeData {
  ItemReference Item;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
  void ResolveDefinitions(const QuestGraphServices& services, const QuestNode& node) override;
};
struct ItemEquippedWaitForEventNodeData : IWaitForEventNodeData {
  std::vector<ItemTypeAndTier> ItemTypesAndTiers;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct EnemyKilledWithTierWaitForEventNodeData : IWaitForEventNodeData {
  std::int32_t Tier = 0;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct ItemActionEventNodeData : IWaitForEventNodeData {
  ItemActionEventNodeDataDefinition::Action ItemAction = ItemActionEventNodeDataDefinition::Action::Dismantle;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct TaskQuestCompletedEventNodeData : IWaitForEventNodeData {
  bool IsDaily = false;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct NpcMerchantActionEventNodeData : IWaitForEventNodeData {
  NpcMerchantActionEventNodeDataDefinition::Action MerchantAction =
      NpcMerchantActionEventNodeDataDefinition::Action::Buy;
  ItemReference Currency;
  // Logs an item that is not a currency and exports it all the same.
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
  void ResolveDefinitions(const QuestGraphServices& services, const QuestNode& node) override;
};
struct QuestCompletedWaitForEventNodeData : IWaitForEventNodeData {
  // Quest ids; none when not authored.
  std::optional<std::vector<std::string>> Quests;
  // Logs a missing or empty list; an empty one exports empty, a missing one fails.
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct EffectStrategyInvokedWaitForEventNodeData : IWaitForEventNodeData {
  varnhold::EffectType EffectType{};
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct WorkerHiredEventNodeData : IWaitForEventNodeData {
  bool IsElite = false;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct GemActionEventNodeData : IWaitForEventNodeData {
  GemActionEventNodeDataDefinition::Action GemAction = GemActionEventNodeDataDefinition::Action::Combine;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct PlayerKilledInTileTypeWaitForEventNodeData : IWaitForEventNodeData {
  varnhold::TileType TileType{};
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct ZoneEnteredWaitForEventNodeData : IWaitForEventNodeData {
  std::string ZoneName;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct CollectQuestRewardWaitForEventNodeData : IWaitForEventNodeData {
  // Quest id; empty when not set.
  std::string QuestNodeGraph;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};
struct AddToCollectionsWaitForEventNodeData : IWaitForEventNodeData {
  varnhold::ItemTypes ItemTypes = varnhold::ItemTypes::None;
  std::shared_ptr<WaitForEventQuestNodeDataDefinition> Export() const override;
};

// Holds a quest until the server sees the awaited event. The client predicts the Failed branch (what a
// talk with the quest's NPC asks for) and shows the node's tip and highlights meanwhile.
class WaitForEventNode : public QuestNode, public ITipQuestNode, public IHighlightingQuestNode {
 public:
  WaitForEventNode();

  QuestNode* Success = nullptr;
  QuestNode* Failed = nullptr;
  QuestEvent Event = QuestEvent::TriggerActivated;
  // The data of Event's kind; none for the kinds without data.
  std::shared_ptr<IWaitForEventNodeData> NodeData;
  bool HasTip = false;
  std::string Tip;
  std::string ExtendedTip;
  AuthoredHighlights Highlights;

  // A new empty record of the kind that belongs to Event (none for a kind without data); an Event
  // outside the enumeration throws std::out_of_range.
  void OnEventSet();
  static std::shared_ptr<IWaitForEventNodeData> NewNodeData(QuestEvent event);

  void ResolveDefinitions(const QuestGraphServices& services) override;
  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override {
    (void)playerEntity;
    return Failed;
  }
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

  bool TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) override;
  bool HasActiveTip(PlayerEntity* playerEntity) override {
    (void)playerEntity;
    return HasTip;
  }
  bool TryGetHighlightsData(PlayerEntity* playerEntity, std::optional<HighlightsData>& data) override;
  bool CanTraverseForHighlight() override { return false; }

  // Whether the node waits for the trigger of that name (a quest trigger of the world is active only
  // while its quest waits for it).
  bool WaitsForTrigger(const std::string& triggerName) const;
};

}  // namespace varnhold
