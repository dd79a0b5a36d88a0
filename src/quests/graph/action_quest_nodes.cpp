/*
 * Implements the quest graph nodes whose effect belongs to the server: giving items, taking items,
 * teleporting and saving. On the client, NextNode only predicts which output the quest will
 * follow, OnEnter replies with the node's own id, and ToQuestNodeData turns the authored fields
 * into an export record. For the item nodes, ResolveDefinitions has to run before Initialize and
 * before export, because both read the definitions it fills in: Initialize skips entries without
 * one, and the export throws on them. Initialize then builds the slots that NextNode tests against
 * the player's bag.
 */
#include "quests/graph/action_quest_nodes.h"

#include <typeinfo>

#include "core/definitions/item.h"
#include "engine/type_name.h"
#include "entities/characters/player_entity.h"
#include "entities/players/inventory_queries.h"
#include "entities/players/stats_inputs.h"
#include "quests/graph/quest_graph_services.h"
#include "quests/graph/quest_node_graph.h"
#include "shared/quests/quest_node_data.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// typeid on a reference to a polymorphic type yields the dynamic type, so messages name the
// concrete node class even though the parameter is the base.
std::string NodeName(const QuestNode& node) { return engine::TypeName(typeid(node)) + " " + node.Instance(); }

// A failed entry is logged, not thrown, so the remaining entries still get resolved; ExportItems
// is where it becomes an error. Item is overwritten on every call, so resolving again never leaves
// an older definition behind.
void ResolveItems(std::vector<ActionItemData>& items, const QuestGraphServices& services,
                  const QuestNode& node) {
  for (auto& entry : items) {
    entry.Item = entry.ItemServerId && services.Item ? services.Item(*entry.ItemServerId) : nullptr;
    if (!entry.Item) {
      Logger::Instance().LogError(
          "Quest node " + NodeName(node) + " names " +
          (entry.ItemServerId ? "item " + std::to_string(*entry.ItemServerId) + " without a definition"
                              : std::string("no item")));
    }
  }
}

// All or nothing: the first unresolved entry throws and the partial list is dropped. Order and
// duplicates survive, so two entries for the same item export as two pairs.
std::vector<ItemIdQuantityData> ExportItems(const std::vector<ActionItemData>& items, const QuestNode& node) {
  std::vector<ItemIdQuantityData> out;
  for (const auto& entry : items) {
    if (!entry.Item)
      throw QuestExportError("Quest node " + NodeName(node) + " names an item without a definition");
    out.push_back({entry.ItemId(), entry.Quantity});
  }
  return out;
}

}  // namespace

// Uses the definition's id once resolved, then the authored id, and 0 when there is neither.
std::int32_t ActionItemData::ItemId() const { return Item ? Item->ServerId() : ItemServerId.value_or(0); }

// These port names are lookup keys: Initialize and the ChildId calls in the exports use the same
// strings, so a rename has to reach all of them.
SuccessFailedActionNode::SuccessFailedActionNode() {
  AddInput("Parent");
  AddOutput("Success");
  AddOutput("Failed");
}

void SuccessFailedActionNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
  Failed = GetQuestNode("Failed");
}

void SuccessFailedActionNode::OnEnter(Npc*, bool, const OnContinue& onContinue) { AnswerOwnId(onContinue); }

// --- Give -------------------------------------------------------------------------------------------------

void GiveItemActionNode::ResolveDefinitions(const QuestGraphServices& services) {
  ResolveItems(Items, services, *this);
}

void GiveItemActionNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  // Clearing first lets Initialize run again on the same node without doubling the slots.
  _inventorySlots.clear();
  SuccessFailedActionNode::Initialize(questNodeGraph);
  for (const auto& entry : Items) {
    // Skipped entries make the slot list shorter than Items, so an index into one does not fit the
    // other.
    if (!entry.Item) continue;
    auto slot = std::make_shared<InventorySlot>();
    slot->Item = entry.Item;
    slot->ItemId = entry.ItemId();
    slot->ItemCount = entry.Quantity;
    _inventorySlots.push_back(std::move(slot));
  }
}

// IgnoreLimit is tested first and gives Success even without a player. Otherwise a missing player
// or a missing bag controller counts as no room and gives Failed.
QuestNode* GiveItemActionNode::NextNode(PlayerEntity* playerEntity) {
  if (IgnoreLimit) return Success;
  const IBagSpaceLookup* bag = playerEntity ? playerEntity->FindController<IBagSpaceLookup>() : nullptr;
  return bag && bag->HasSpaceForItems(_inventorySlots) ? Success : Failed;
}

std::shared_ptr<QuestNodeData> GiveItemActionNode::ToQuestNodeData() {
  auto data = std::make_shared<GiveItemActionQuestNodeData>();
  data->Items = ExportItems(Items, *this);
  data->Id = ExportId(*this);
  // The list carries no port names, so position tells the branches apart: Success first, Failed
  // second.
  data->Children = {ChildId("Success"), ChildId("Failed")};
  data->Type = QuestNodeType::GiveItemActionQuestNode;
  data->IgnoreLimit = IgnoreLimit;
  data->Silent = Silent;
  data->ShowAsReward = ShowAsReward;
  return data;
}

// --- Take -------------------------------------------------------------------------------------------------

void TakeItemActionNode::ResolveDefinitions(const QuestGraphServices& services) {
  ResolveItems(Items, services, *this);
}

void TakeItemActionNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  _inventorySlots.clear();
  SuccessFailedActionNode::Initialize(questNodeGraph);
  for (const auto& entry : Items) {
    if (!entry.Item) continue;
    auto slot = std::make_shared<InventorySlot>();
    // Only id and count are set, since the lookup in NextNode works from ids; SlotId keeps its
    // default.
    slot->ItemId = entry.ItemId();
    slot->ItemCount = entry.Quantity;
    _inventorySlots.push_back(std::move(slot));
  }
}

// The bag is tested inside the loop, so an empty list gives Success even without a player. The
// count is not passed to the lookup: an entry for 5 passes here once GetItem finds anything for
// that id.
QuestNode* TakeItemActionNode::NextNode(PlayerEntity* playerEntity) {
  const IBagItemLookup* bag = playerEntity ? playerEntity->FindController<IBagItemLookup>() : nullptr;
  for (const auto& slot : _inventorySlots) {
    if (!bag || !bag->GetItem(slot->ItemId, slot->SlotId, true)) return Failed;
  }
  return Success;
}

std::shared_ptr<QuestNodeData> TakeItemActionNode::ToQuestNodeData() {
  // Runs ahead of ExportItems. An unresolved entry casts to null and passes this loop, then makes
  // ExportItems throw.
  for (const auto& entry : Items) {
    const auto* equipable = dynamic_cast<const EquipableItem*>(entry.Item.get());
    if (equipable && equipable->EquipableItemData().HasDurability) {
      const std::string message = "Take Item Action Node using an item with durability";
      Logger::Instance().LogError(message);
      throw QuestExportError(message);
    }
  }
  auto data = std::make_shared<TakeItemActionQuestNodeData>();
  data->Items = ExportItems(Items, *this);
  data->Id = ExportId(*this);
  data->Children = {ChildId("Success"), ChildId("Failed")};
  data->Type = QuestNodeType::TakeItemActionQuestNode;
  data->RequireExactAmount = RequireExactAmount;
  return data;
}

// --- Teleport ---------------------------------------------------------------------------------------------

QuestNode* TeleportActionNode::NextNode(PlayerEntity*) { return Success; }

std::shared_ptr<QuestNodeData> TeleportActionNode::ToQuestNodeData() {
  // The id is authored as text and first parsed here, so a malformed one goes unnoticed until
  // export.
  auto target = Guid::TryParse(EntityInstanceId);
  if (!target) {
    throw QuestExportError("Teleport node " + Instance() + " names map entity '" + EntityInstanceId +
                           "', which is not a GUID");
  }
  auto data = std::make_shared<TeleportActionQuestNodeData>();
  data->Id = ExportId(*this);
  data->Children = {ChildId("Success"), ChildId("Failed")};
  data->Type = QuestNodeType::TeleportActionQuestNode;
  data->EntityInstanceId = *target;
  data->HealOnTeleport = HealOnTeleport;
  return data;
}

// --- Save -------------------------------------------------------------------------------------------------

SaveActionNode::SaveActionNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void SaveActionNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* SaveActionNode::NextNode(PlayerEntity*) { return Success; }

// Replies with its own id, not Success, like the item nodes, although NextNode has just one branch
// to predict.
void SaveActionNode::OnEnter(Npc*, bool, const OnContinue& onContinue) { AnswerOwnId(onContinue); }

std::shared_ptr<QuestNodeData> SaveActionNode::ToQuestNodeData() {
  auto data = std::make_shared<SaveActionQuestNodeData>();
  data->Id = ExportId(*this);
  data->Children = {ChildId("Success")};
  data->Type = QuestNodeType::SaveActionQuestNode;
  data->AutoProgressOnLoad = AutoProgressOnLoad;
  return data;
}

}  // namespace varnhold
