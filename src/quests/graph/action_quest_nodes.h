#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quests/graph/quest_node.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

class Item;

// An item and a count, authored by the item's server id.
struct ActionItemData {
  std::optional<std::int32_t> ItemServerId;
  std::shared_ptr<varnhold::Item> Item;
  std::int32_t Quantity = 0;

  std::int32_t ItemId() const;
};

// The common ports of the item and teleport actions: Parent in, Success and Failed out.
class SuccessFailedActionNode : public QuestNode {
 public:
  SuccessFailedActionNode();

  QuestNode* Success = nullptr;
  QuestNode* Failed = nullptr;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  // The server acts here: the node answers with its own id.
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
};

// The server gives items; the client predicts whether they fit and lists quest rewards.
class GiveItemActionNode : public SuccessFailedActionNode {
 public:
  using GiveItemData = ActionItemData;

  std::vector<GiveItemData> Items;
  // Room in the bag is not required.
  bool IgnoreLimit = false;
  bool Silent = false;
  bool ShowAsReward = false;

  // One slot per entry with a definition, in order.
  const std::vector<std::shared_ptr<InventorySlot>>& InventorySlots() const { return _inventorySlots; }

  void ResolveDefinitions(const QuestGraphServices& services) override;
  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

 private:
  std::vector<std::shared_ptr<InventorySlot>> _inventorySlots;
};

// The server takes items; the client predicts whether the player holds them.
class TakeItemActionNode : public SuccessFailedActionNode {
 public:
  using TakeItemData = ActionItemData;

  std::vector<TakeItemData> Items;
  bool RequireExactAmount = true;

  void ResolveDefinitions(const QuestGraphServices& services) override;
  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  // Success as soon as the bag holds some of each listed item.
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  // Items that wear out can't be taken by a quest: such an entry refuses the export.
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

 private:
  std::vector<std::shared_ptr<InventorySlot>> _inventorySlots;
};

// The server teleports the player to a map entity.
class TeleportActionNode : public SuccessFailedActionNode {
 public:
  // The map entity's GUID in its text form.
  std::string EntityInstanceId;
  bool HealOnTeleport = false;

  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

// A save point of the quest, evaluated by the server.
class SaveActionNode : public QuestNode {
 public:
  SaveActionNode();

  QuestNode* Success = nullptr;
  bool AutoProgressOnLoad = false;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

}  // namespace varnhold
