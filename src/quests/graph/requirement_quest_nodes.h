#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quests/graph/generic_quest_nodes.h"
#include "quests/graph/quest_node.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

class EnemyNpc;
class Item;
class StaticObject;

// A highlight entry as authored: the definition by server id (an NPC or a static object) and the map
// entity, if one is named.
struct AuthoredHighlight {
  std::optional<std::int32_t> NpcId;
  std::optional<std::int32_t> StaticObjectId;
  std::string InstanceId;
};

// The highlights a node offers, authored by server id and resolved when the graph initialises; an entry
// whose definition is missing is left out.
struct AuthoredHighlights {
  std::vector<AuthoredHighlight> Entries;
  bool ShowPathTo = false;
  bool MapFocusOnClosest = false;

  varnhold::HighlightsData Highlights;
  void Resolve(const QuestGraphServices& services, const QuestNode& node);
};

struct SpawnedStaticObjectQuantityQuestData {
  // The authored server id; the definition is looked up from it.
  std::optional<std::int32_t> StaticObjectId;
  std::shared_ptr<varnhold::StaticObject> StaticObject;
  std::int32_t Quantity = 0;

  std::int32_t ObjectId() const;
  StaticObjectQuantityQuestData ConvertToStaticObjectQuantityQuestData() const;
  static std::vector<std::shared_ptr<StaticObjectQuantityQuestData>> ConvertToStaticObjectQuantityQuestData(
      const std::vector<SpawnedStaticObjectQuantityQuestData>& list);
};

struct NeedItemData {
  std::optional<std::int32_t> ItemServerId;
  std::shared_ptr<varnhold::Item> Item;
  std::int32_t Quantity = 0;

  std::int32_t ItemId() const;
};

struct ItemQuantityData {
  std::optional<std::int32_t> ItemServerId;
  std::shared_ptr<varnhold::Item> Item;
  std::int32_t Quantity = 0;

  std::int32_t ItemId() const;
};

// The common ports of the requirement nodes: Parent in, Success and Failed out. The server evaluates a
// requirement, so entering one answers with its own id; NextNode predicts by the node's own test.
template <class Base>
class RequirementQuestNode : public Base {
 public:
  RequirementQuestNode() {
    this->AddInput("Parent");
    this->AddOutput("Success");
    this->AddOutput("Failed");
  }

  QuestNode* Success = nullptr;
  QuestNode* Failed = nullptr;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override {
    QuestNode::Initialize(questNodeGraph);
    Success = this->GetQuestNode("Success");
    Failed = this->GetQuestNode("Failed");
  }
  QuestNode* NextNode(PlayerEntity* playerEntity) override { return IsMet(playerEntity) ? Success : Failed; }
  void OnEnter(Npc*, bool, const QuestNode::OnContinue& onContinue) override {
    this->AnswerOwnId(onContinue);
  }

  // The node's test for that player now.
  virtual bool IsMet(PlayerEntity* playerEntity) = 0;

 protected:
  // Both children are required: a missing one fails the export.
  std::vector<Guid> ExportChildren() const { return {this->ChildId("Success"), this->ChildId("Failed")}; }
};

class CollectStaticObjectsRequirementNode : public RequirementQuestNode<AutoProgressableQuestNode>,
                                            public ITipQuestNode,
                                            public IHighlightingQuestNode {
 public:
  std::vector<SpawnedStaticObjectQuantityQuestData> ObjectsToCollect;
  bool AllowRandomSpawnedObjects = false;
  bool PersistData = false;
  std::string ActionText = "Collect";
  bool AllowTraverseForHighlight = false;
  AuthoredHighlights Highlights;

  void ResolveDefinitions(const QuestGraphServices& services) override;
  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  bool IsMet(PlayerEntity* playerEntity) override { return IsComplete(playerEntity); }
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

  bool TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) override;
  bool HasActiveTip(PlayerEntity* playerEntity) override;
  bool TryGetHighlightsData(PlayerEntity* playerEntity, std::optional<HighlightsData>& data) override;
  bool CanTraverseForHighlight() override { return AllowTraverseForHighlight; }

  // The quest record's progress of this node (its own list); empty when there is none.
  const std::vector<std::shared_ptr<StaticObjectQuantityQuestData>>& GetObjectsCollected(
      PlayerEntity* playerEntity) const;
  bool HasCollectedAllObjects(
      const std::vector<std::shared_ptr<StaticObjectQuantityQuestData>>& objectsCollected) const;
  bool IsComplete(PlayerEntity* playerEntity) const;

 private:
  Guid _nodeGuid;
};

class HasBagItemRequirementNode : public RequirementQuestNode<AutoProgressableQuestNode>,
                                  public ITipQuestNode,
                                  public IHighlightingQuestNode {
 public:
  std::vector<NeedItemData> Items;
  bool RequireAllItems = true;
  bool HasTip = false;
  bool DisplayItemInTip = true;
  std::string TipText;
  std::string ExtendedTip;
  // One link of a chain of bag-item nodes joined through Success, collected one after the other.
  bool InDropChain = false;
  bool AllowTraverseForHighlight = false;
  AuthoredHighlights Highlights;

  void ResolveDefinitions(const QuestGraphServices& services) override;
  bool IsMet(PlayerEntity* playerEntity) override { return HasAllItems(playerEntity); }
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

  bool TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) override;
  bool HasActiveTip(PlayerEntity* playerEntity) override;
  bool TryGetHighlightsData(PlayerEntity* playerEntity, std::optional<HighlightsData>& data) override;
  bool CanTraverseForHighlight() override { return AllowTraverseForHighlight; }

  bool HasAllItems(PlayerEntity* playerEntity) const;
  // The bag's count of the item (its slot-0 stack, else every stack together); 0 without a bag.
  static std::int32_t GetInventoryItemCount(PlayerEntity* playerEntity, std::int32_t itemId);
  // The first entry of that item, or null.
  const NeedItemData* GetNeedItemData(std::int32_t itemId) const;
  // Whether a quest item may still drop: this link, or a later one of its chain, still needs it.
  bool CanDropQuestItem(PlayerEntity* playerEntity, std::int32_t itemId);
  // The progress lines of the items, one per entry.
  std::string GetTipInternal(PlayerEntity* playerEntity) const;
  static ItemIdQuantityData ItemDataConverter(const NeedItemData& needItemData);

 private:
  // The Success node when it is a bag-item node.
  HasBagItemRequirementNode* NextBagNode() const;
  bool Met(PlayerEntity* playerEntity) { return NextNode(playerEntity) == Success; }
};

class HasEquippedItemRequirementNode : public RequirementQuestNode<AutoProgressableQuestNode>,
                                       public ITipQuestNode,
                                       public IHighlightingQuestNode {
 public:
  struct ItemReference {
    std::optional<std::int32_t> ItemServerId;
    std::shared_ptr<varnhold::Item> Item;
  };
  std::vector<ItemReference> Items;
  bool RequireAllItems = true;
  bool HasTip = false;
  std::string Tip;
  std::string ExtendedTip;

  void ResolveDefinitions(const QuestGraphServices& services) override;
  bool IsMet(PlayerEntity* playerEntity) override { return IsCompleted(playerEntity); }
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

  bool TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) override;
  bool HasActiveTip(PlayerEntity* playerEntity) override;
  // Offers nothing, and the highlight search stops here.
  bool TryGetHighlightsData(PlayerEntity* playerEntity, std::optional<HighlightsData>& data) override;
  bool CanTraverseForHighlight() override { return false; }

  bool IsCompleted(PlayerEntity* playerEntity) const;
};

class HasSpaceForBagItemNode : public RequirementQuestNode<QuestNode> {
 public:
  std::vector<ItemQuantityData> Items;

  void ResolveDefinitions(const QuestGraphServices& services) override;
  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  bool IsMet(PlayerEntity* playerEntity) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

  const std::vector<std::shared_ptr<InventorySlot>>& InventorySlots() const { return _inventorySlots; }

 private:
  std::vector<std::shared_ptr<InventorySlot>> _inventorySlots;
};

class KillEnemiesRequirementNode : public RequirementQuestNode<AutoProgressableQuestNode>,
                                   public ITipQuestNode,
                                   public IHighlightingQuestNode {
 public:
  struct EnemyNpcQuantityQuestData {
    // Any of them counts.
    std::vector<std::int32_t> EnemyServerIds;
    std::vector<std::shared_ptr<EnemyNpc>> Enemies;
    std::int32_t Quantity = 0;
    std::string NameOverride;

    // QuestExportError when an enemy's definition is missing.
    std::shared_ptr<EnemyQuantityQuestData> ConvertToEnemyQuantityQuestData() const;
    static std::vector<std::shared_ptr<EnemyQuantityQuestData>> ConvertToEnemyQuantityQuestData(
        const std::vector<EnemyNpcQuantityQuestData>& list);
  };

  std::vector<EnemyNpcQuantityQuestData> EnemiesToKill;
  bool PersistData = false;
  std::string ActionText = "Kill";
  bool AllowTraverseForHighlight = false;
  AuthoredHighlights Highlights;

  void ResolveDefinitions(const QuestGraphServices& services) override;
  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  bool IsMet(PlayerEntity* playerEntity) override { return IsComplete(playerEntity); }
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

  bool TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) override;
  bool HasActiveTip(PlayerEntity* playerEntity) override;
  bool TryGetHighlightsData(PlayerEntity* playerEntity, std::optional<HighlightsData>& data) override;
  bool CanTraverseForHighlight() override { return AllowTraverseForHighlight; }

  const std::vector<std::shared_ptr<EnemyQuantityQuestData>>& GetEnemiesKilled(
      PlayerEntity* playerEntity) const;
  bool HasKilledEnemies(const std::vector<std::shared_ptr<EnemyQuantityQuestData>>& enemiesKilled) const;
  bool IsComplete(PlayerEntity* playerEntity) const;

 private:
  Guid _nodeGuid;
};

}  // namespace varnhold
