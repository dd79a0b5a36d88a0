/*
 * Implements the quest steps that wait for something the player gathered, holds, wears, has bag
 * room for or killed. ResolveDefinitions turns authored ids into definitions through the graph's
 * services and leaves null where none is found; the checks, tips and highlights then skip those
 * entries, while ToQuestNodeData refuses them with a QuestExportError. The nodes hold no player
 * progress themselves: gathering and killing are read from the player's quest record under the
 * GUID cached in Initialize, and the item nodes ask the player's bag or equipment each time. So
 * definitions must be resolved and Initialize run before a node's answers mean anything. Bag item
 * nodes also link through Success into chains that share tips and drops.
 */
#include "quests/graph/requirement_quest_nodes.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "core/definitions/static_object.h"
#include "engine/type_name.h"
#include "entities/characters/player_entity.h"
#include "entities/players/inventory_queries.h"
#include "entities/players/stats_inputs.h"
#include "quests/graph/quest_graph_services.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/player_quest_controller.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// typeid on a reference to a polymorphic object gives the concrete type, so a log line names the
// actual kind of node along with its instance id.
std::string NodeName(const QuestNode& node) { return engine::TypeName(typeid(node)) + " " + node.Instance(); }

// Looks one authored reference up; a missing definition is logged once, here, and the entry is then
// left out of the node's tests and tips.
template <class T>
std::shared_ptr<T> Lookup(const std::function<std::shared_ptr<T>(std::int32_t)>& table,
                          const std::optional<std::int32_t>& id, const QuestNode& node, const char* what) {
  // Both the id and the table function are tested before the call, because calling an empty
  // std::function throws. An unset id, an unset table and an unknown id therefore all end as null.
  std::shared_ptr<T> found = id && table ? table(*id) : nullptr;
  if (!found) {
    Logger::Instance().LogError("Quest node " + NodeName(node) + " names " +
                                (id ? std::string(what) + " " + std::to_string(*id) + " without a definition"
                                    : std::string("no ") + what));
  }
  return found;
}

// Used by the exports only. Since it cannot return, callers may dereference the definition
// straight after their null check.
[[noreturn]] void MissingDefinition(const QuestNode& node, const char* what) {
  throw QuestExportError("Quest node " + NodeName(node) + " names " + what + " without a definition");
}

std::string ProgressLine(const std::string& action, const std::string& name, std::int32_t done,
                         std::int32_t needed) {
  // For action Gather, name Moss, 2 done and 5 needed this gives green rich text reading Gather
  // Moss [2/5]. The done count is printed as it comes, without capping it at the needed amount.
  return "<color=#00FF00> " + action + " " + name + " [" + std::to_string(done) + "/" +
         std::to_string(needed) + "]</color>";
}

// The record's progress entry of one node, of the expected kind; null (logged) when the quest has no
// record or the entry is of another kind, null (silently) when the node has no progress yet.
template <class Progress>
const Progress* NodeProgress(PlayerEntity* playerEntity, const QuestNode& node, const Guid& nodeGuid) {
  // Without a player there is nothing to look up, so this ends silently, unlike a player who lacks
  // the quest record.
  if (!playerEntity) return nullptr;
  auto* quests = playerEntity->FindController<PlayerQuestController>();
  std::shared_ptr<PlayerQuest> record = quests ? quests->GetProgressForQuest(node.QuestId()) : nullptr;
  if (!record) {
    Logger::Instance().LogError("No quest record of quest '" + node.QuestId() + "' for the progress of " +
                                NodeName(node));
    return nullptr;
  }
  if (!record->Data) return nullptr;
  auto it = record->Data->NodeProgressData.find(nodeGuid);
  if (it == record->Data->NodeProgressData.end() || !it->second) return nullptr;
  // The map holds progress of several kinds behind one base type, so the kind is checked here
  // before the caller reads its fields.
  const auto* progress = dynamic_cast<const Progress*>(it->second.get());
  if (!progress) {
    Logger::Instance().LogError("The progress of " + NodeName(node) + " in quest '" + node.QuestId() +
                                "' is a " + engine::TypeName(typeid(*it->second)) + ", not a " +
                                engine::TypeName<Progress>());
  }
  // The pointer borrows from the quest record, and the shared pointer held here ends with this
  // call. It stays usable only while the record and this entry are still owned elsewhere, so
  // callers should read it at once and not store it.
  return progress;
}

}  // namespace

// --- Records ------------------------------------------------------------------------------------------

void AuthoredHighlights::Resolve(const QuestGraphServices& services, const QuestNode& node) {
  // Starts from an empty result, so resolving again with other services replaces the earlier
  // highlights instead of adding to them.
  Highlights = HighlightsData{};
  Highlights.ShowPathTo = ShowPathTo;
  Highlights.MapFocusOnClosest = MapFocusOnClosest;
  for (const AuthoredHighlight& entry : Entries) {
    std::shared_ptr<ServerObject> object;
    // An entry that has both ids is treated as an NPC; the static object id is read only when no
    // NPC id is set.
    if (entry.NpcId) {
      object = Lookup(services.Npc, entry.NpcId, node, "highlighted NPC");
    } else {
      object = Lookup(services.StaticObject, entry.StaticObjectId, node, "highlighted static object");
    }
    // Entries without a definition are dropped here, so the list can end up empty, which the
    // nodes' TryGetHighlightsData takes as nothing to show.
    if (object) Highlights.EntityHighlightData.push_back({object, entry.InstanceId});
  }
}

std::int32_t SpawnedStaticObjectQuantityQuestData::ObjectId() const {
  // The resolved definition decides the id; before resolving, or when it failed, the authored id
  // stands in, and 0 when there is none either.
  return StaticObject ? StaticObject->ServerId() : StaticObjectId.value_or(0);
}

StaticObjectQuantityQuestData SpawnedStaticObjectQuantityQuestData::ConvertToStaticObjectQuantityQuestData()
    const {
  return {ObjectId(), Quantity, 0};
}

std::vector<std::shared_ptr<StaticObjectQuantityQuestData>>
SpawnedStaticObjectQuantityQuestData::ConvertToStaticObjectQuantityQuestData(
    const std::vector<SpawnedStaticObjectQuantityQuestData>& list) {
  std::vector<std::shared_ptr<StaticObjectQuantityQuestData>> out;
  out.reserve(list.size());
  // Makes one record per entry in the same order and does not filter out missing definitions;
  // ToQuestNodeData has already rejected those before calling this.
  for (const auto& entry : list)
    out.push_back(
        std::make_shared<StaticObjectQuantityQuestData>(entry.ConvertToStaticObjectQuantityQuestData()));
  return out;
}

std::int32_t NeedItemData::ItemId() const { return Item ? Item->ServerId() : ItemServerId.value_or(0); }
std::int32_t ItemQuantityData::ItemId() const { return Item ? Item->ServerId() : ItemServerId.value_or(0); }

// --- Collect static objects ---------------------------------------------------------------------------

void CollectStaticObjectsRequirementNode::ResolveDefinitions(const QuestGraphServices& services) {
  // A failed lookup stores null but keeps the entry in the list, so the checks can skip it and the
  // export can still see that it is missing.
  for (auto& entry : ObjectsToCollect)
    entry.StaticObject = Lookup(services.StaticObject, entry.StaticObjectId, *this, "static object");
  Highlights.Resolve(services, *this);
}

void CollectStaticObjectsRequirementNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  RequirementQuestNode::Initialize(questNodeGraph);
  // The key of this node's entry in NodeProgressData. It has to be set before GetObjectsCollected
  // runs, or the lookup searches under the wrong GUID and finds no progress.
  _nodeGuid = InstanceGuid();
}

const std::vector<std::shared_ptr<StaticObjectQuantityQuestData>>&
CollectStaticObjectsRequirementNode::GetObjectsCollected(PlayerEntity* playerEntity) const {
  // A static empty list, so that a reference can be returned when there is no progress; a local
  // one would be gone by the time the caller reads it.
  static const std::vector<std::shared_ptr<StaticObjectQuantityQuestData>> kNone;
  const auto* progress = NodeProgress<CollectStaticObjectsQuestProgress>(playerEntity, *this, _nodeGuid);
  return progress ? progress->CollectedObjectsProgress : kNone;
}

namespace {

// The first record with the id answers and later ones are not added: records of 2 and then 3 for
// the same object give 2. No record counts as 0.
std::int32_t CollectedOf(const std::vector<std::shared_ptr<StaticObjectQuantityQuestData>>& progress,
                         std::int32_t objectId) {
  for (const auto& record : progress) {
    if (record && record->StaticObjectId == objectId) return record->Quantity;
  }
  return 0;
}

}  // namespace

// Each entry must reach its own quantity: with 3 needed, a record of 2 fails the node and a record
// of 3 passes. Entries without a definition are skipped, so a node in which none has one counts as
// complete.
bool CollectStaticObjectsRequirementNode::HasCollectedAllObjects(
    const std::vector<std::shared_ptr<StaticObjectQuantityQuestData>>& objectsCollected) const {
  for (const auto& entry : ObjectsToCollect) {
    if (!entry.StaticObject) continue;
    if (CollectedOf(objectsCollected, entry.ObjectId()) < entry.Quantity) return false;
  }
  return true;
}

bool CollectStaticObjectsRequirementNode::IsComplete(PlayerEntity* playerEntity) const {
  return HasCollectedAllObjects(GetObjectsCollected(playerEntity));
}

bool CollectStaticObjectsRequirementNode::HasActiveTip(PlayerEntity* playerEntity) {
  // An empty action text switches the tip off, and with it TryGetTip, which begins with this test.
  return !ActionText.empty() && !IsComplete(playerEntity);
}

bool CollectStaticObjectsRequirementNode::TryGetTip(PlayerEntity* playerEntity,
                                                    std::optional<QuestTip>& tip) {
  tip.reset();
  if (!HasActiveTip(playerEntity)) return false;
  const auto& progress = GetObjectsCollected(playerEntity);
  std::vector<std::string> lines;
  // Shows a line for each defined entry, including the ones already finished, as long as the node
  // as a whole is still open.
  for (const auto& entry : ObjectsToCollect) {
    if (!entry.StaticObject) continue;
    lines.push_back(ProgressLine(ActionText, entry.StaticObject->StaticObjectData().Name,
                                 CollectedOf(progress, entry.ObjectId()), entry.Quantity));
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  tip = QuestTip{TipType::ActionTip, Instance(), text, ""};
  return true;
}

bool CollectStaticObjectsRequirementNode::TryGetHighlightsData(PlayerEntity* playerEntity,
                                                               std::optional<HighlightsData>& data) {
  data.reset();
  // Highlights last until the node would move on to Success. The test compares node pointers, so a
  // node without a Success connection whose NextNode answers null shows no highlights either.
  if (Highlights.Highlights.EntityHighlightData.empty() || NextNode(playerEntity) == Success) return false;
  data = Highlights.Highlights;
  return true;
}

std::shared_ptr<QuestNodeData> CollectStaticObjectsRequirementNode::ToQuestNodeData() {
  for (const auto& entry : ObjectsToCollect) {
    // Play skips an entry without a definition, but the export stops at it: leaving it out would
    // give the server a record that asks for less than the node was authored to ask.
    if (!entry.StaticObject) MissingDefinition(*this, "a static object");
  }
  auto data = std::make_shared<CollectStaticObjectsRequirementQuestNodeData>();
  data->Id = ExportId(*this);
  data->Children = ExportChildren();
  data->Type = QuestNodeType::CollectStaticObjectsRequirementQuestNode;
  data->StaticObjectsToCollectData =
      SpawnedStaticObjectQuantityQuestData::ConvertToStaticObjectQuantityQuestData(ObjectsToCollect);
  data->AutoProgressOnComplete = AutoProgressOnComplete;
  data->ShouldPersistData = PersistData;
  data->AllowRandomSpawnedObjects = AllowRandomSpawnedObjects;
  return data;
}

// --- Bag items -----------------------------------------------------------------------------------------

void HasBagItemRequirementNode::ResolveDefinitions(const QuestGraphServices& services) {
  for (auto& entry : Items) entry.Item = Lookup(services.Item, entry.ItemServerId, *this, "item");
  Highlights.Resolve(services, *this);
}

std::int32_t HasBagItemRequirementNode::GetInventoryItemCount(PlayerEntity* playerEntity,
                                                              std::int32_t itemId) {
  const IBagItemLookup* bag = playerEntity ? playerEntity->FindController<IBagItemLookup>() : nullptr;
  // A missing player or bag counts as holding nothing, so requirements of 1 or more stay open and
  // nothing is dereferenced.
  if (!bag) return 0;
  std::shared_ptr<InventorySlot> slot = bag->GetItem(itemId, 0, true);
  return slot ? slot->ItemCount : 0;
}

// Only entries with a definition are counted. With three entries of which one is undefined, and
// enough held for one of the others, held is 1 and entries is 2: not met when all are required,
// met when any will do. With no defined entry at all, the first mode answers true and the second
// false.
bool HasBagItemRequirementNode::HasAllItems(PlayerEntity* playerEntity) const {
  std::size_t entries = 0;
  std::size_t held = 0;
  for (const auto& entry : Items) {
    if (!entry.Item) continue;
    ++entries;
    if (GetInventoryItemCount(playerEntity, entry.ItemId()) >= entry.Quantity) ++held;
  }
  return RequireAllItems ? held == entries : held > 0;
}

// When two entries name the same item, the first one decides. The pointer leads into Items, so it
// must not outlive a change to that list.
const NeedItemData* HasBagItemRequirementNode::GetNeedItemData(std::int32_t itemId) const {
  for (const auto& entry : Items) {
    if (entry.Item && entry.ItemId() == itemId) return &entry;
  }
  return nullptr;
}

HasBagItemRequirementNode* HasBagItemRequirementNode::NextBagNode() const {
  // A chain is simply bag item nodes joined by Success; it ends, with null, where Success is unset
  // or leads to another kind of node.
  return dynamic_cast<HasBagItemRequirementNode*>(Success);
}

// Tells whether the item may still drop. Say a link in the drop chain needs 2 of item 5 and the
// next needs 4 of item 8. With 1 of item 5 held, item 5 may drop and item 8 may not; with 2 held,
// item 5 stops and item 8 drops until 4 are held.
bool HasBagItemRequirementNode::CanDropQuestItem(PlayerEntity* playerEntity, std::int32_t itemId) {
  // Along the chain, each link at most once (a chain authored into a circle ends where it closes).
  std::unordered_set<const HasBagItemRequirementNode*> seen;
  for (HasBagItemRequirementNode* node = this; node && seen.insert(node).second; node = node->NextBagNode()) {
    // The first link that names the item gives the whole answer, even when a later link asks for
    // more of it.
    if (const NeedItemData* need = node->GetNeedItemData(itemId))
      return GetInventoryItemCount(playerEntity, itemId) < need->Quantity;
    // Later links do not drop before this one is complete.
    if (node->InDropChain && !node->HasAllItems(playerEntity)) return false;
  }
  return false;
}

std::string HasBagItemRequirementNode::GetTipInternal(PlayerEntity* playerEntity) const {
  // The services come through the graph, so a node that has no graph yet, or a graph without
  // Pluralize, shows the plain item name.
  const QuestGraphServices* services = QuestNodeGraph() ? &QuestNodeGraph()->Services() : nullptr;
  std::string text;
  bool first = true;
  for (const auto& entry : Items) {
    if (!entry.Item) continue;
    const std::int32_t held = GetInventoryItemCount(playerEntity, entry.ItemId());
    std::string name = entry.Item->ItemData().Name;
    if (entry.Quantity > 1 && services && services->Pluralize) name = services->Pluralize(name);
    // A flag instead of the index decides on the line break, because skipped entries would
    // otherwise leave an empty first line.
    if (!first) text += "\n";
    first = false;
    // The held count is capped at the needed one: 7 held of 5 needed shows [5/5].
    text += "<color=#00FF00>[" + std::to_string(std::min(held, entry.Quantity)) + "/" +
            std::to_string(entry.Quantity) + "] " + name + "</color>";
  }
  return text;
}

// The return value decides whether the tip should be shown; tip may be filled even when the answer
// is false, so testing tip alone is not enough.
bool HasBagItemRequirementNode::TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) {
  tip.reset();
  if (!HasTip) return false;
  // A chained tip asks the next link, which may ask its own next: the chain is gathered first and
  // answered from its far end, so a long or circular chain needs no recursion.
  std::vector<HasBagItemRequirementNode*> chain{this};
  std::unordered_set<const HasBagItemRequirementNode*> inChain{this};
  // Runs parallel to chain, one state per link, so the backward pass below can reuse the states
  // instead of asking the links again.
  std::vector<bool> met{Met(playerEntity)};
  while (true) {
    HasBagItemRequirementNode* node = chain.back();
    HasBagItemRequirementNode* next = node->NextBagNode();
    // An unfinished drop chain link ends the gathering, which keeps later items out of the tip
    // until it is met. A link outside the drop chain lets the next one join even while it is unmet
    // itself.
    if (!next || !next->HasTip || (node->InDropChain && !met.back())) break;
    if (!inChain.insert(next).second) break;
    chain.push_back(next);
    met.push_back(next->Met(playerEntity));
  }

  bool chainedOk = false;
  std::optional<QuestTip> chained;
  // Goes from the last link to the first, with chained holding the result of the link after the
  // current one. Take two drop chain links, the first met and the second not: the second builds
  // its own tip and answers true, then the first passes that on, so the tip carries the second
  // node's id.
  for (std::size_t i = chain.size(); i-- > 0;) {
    HasBagItemRequirementNode* node = chain[i];
    const bool nodeMet = met[i];
    const bool hasNext = i + 1 < chain.size();
    std::optional<QuestTip> result;
    bool ok = false;
    // A finished drop chain link adds nothing of its own and hands on the next link's answer. If
    // that answer is false, chained becomes empty, and the link before it builds its own text.
    if (node->InDropChain && nodeMet && hasNext && chained) {
      ok = chainedOk;
      if (ok) result = chained;
    } else {
      const std::string lines = node->GetTipInternal(playerEntity);
      std::optional<std::string> extra;
      // The next link's text takes precedence over this node's authored TipText.
      if (hasNext && chained) {
        extra = chained->Tip;
      } else if (!node->TipText.empty()) {
        extra = node->TipText;
      }
      // With item lines and an extra text, DisplayItemInTip decides whether both appear or only
      // the extra. Without an extra the item lines are shown whatever that setting says, so the
      // tip is not left blank.
      std::string text = !extra ? lines : (node->DisplayItemInTip ? lines + "\n" + *extra : *extra);
      result = QuestTip{TipType::ActionTip, node->Instance(), text, node->ExtendedTip};
      HasBagItemRequirementNode* next = node->NextBagNode();
      // The next link may lie outside the gathered chain, for example because it has no tip; its
      // state is then not in met and has to be asked for.
      const bool nextMet = next && (hasNext ? met[i + 1] : next->Met(playerEntity));
      // The tip counts while this link is unmet, or while it is met but the bag item link after it
      // is not.
      ok = !nodeMet || (next && !nextMet);
    }
    chainedOk = ok;
    chained = std::move(result);
  }
  tip = std::move(chained);
  return chainedOk;
}

// Walks past links that are met and in the drop chain, and answers true at the first unmet one. A
// link without a tip, a met link outside the drop chain, or the end of the chain gives false.
bool HasBagItemRequirementNode::HasActiveTip(PlayerEntity* playerEntity) {
  std::unordered_set<const HasBagItemRequirementNode*> seen;
  for (HasBagItemRequirementNode* node = this; node && seen.insert(node).second; node = node->NextBagNode()) {
    if (!node->HasTip) return false;
    if (!node->Met(playerEntity)) return true;
    if (!node->InDropChain) return false;
  }
  return false;
}

bool HasBagItemRequirementNode::TryGetHighlightsData(PlayerEntity* playerEntity,
                                                     std::optional<HighlightsData>& data) {
  data.reset();
  if (Highlights.Highlights.EntityHighlightData.empty() || NextNode(playerEntity) == Success) return false;
  data = Highlights.Highlights;
  return true;
}

ItemIdQuantityData HasBagItemRequirementNode::ItemDataConverter(const NeedItemData& needItemData) {
  return {needItemData.ItemId(), needItemData.Quantity};
}

std::shared_ptr<QuestNodeData> HasBagItemRequirementNode::ToQuestNodeData() {
  auto data = std::make_shared<HasBagItemRequirementQuestNodeData>();
  for (const auto& entry : Items) {
    // Throwing from inside the loop discards the half-filled record, so a caller gets either all
    // the items or none.
    if (!entry.Item) MissingDefinition(*this, "an item");
    data->Items.push_back(ItemDataConverter(entry));
  }
  data->Id = ExportId(*this);
  data->Children = ExportChildren();
  data->Type = QuestNodeType::HasBagItemRequirementQuestNode;
  data->InDropChain = InDropChain;
  data->AutoProgressOnComplete = AutoProgressOnComplete;
  data->RequireAllItems = RequireAllItems;
  return data;
}

// --- Equipped items ----------------------------------------------------------------------------------

void HasEquippedItemRequirementNode::ResolveDefinitions(const QuestGraphServices& services) {
  for (auto& entry : Items) entry.Item = Lookup(services.Item, entry.ItemServerId, *this, "item");
}

// Stops at the first entry that settles the matter: an item not worn when all are required, or a
// worn one when any will do. Without a player or equipment nothing counts as worn.
bool HasEquippedItemRequirementNode::IsCompleted(PlayerEntity* playerEntity) const {
  const IEquippedItemLookup* equipment =
      playerEntity ? playerEntity->FindController<IEquippedItemLookup>() : nullptr;
  for (const auto& entry : Items) {
    if (!entry.Item) continue;
    const bool worn = equipment && equipment->IsEquipped(entry.Item->ServerId());
    if (RequireAllItems && !worn) return false;
    if (!RequireAllItems && worn) return true;
  }
  // Reaching the end means no entry failed in the first mode and none succeeded in the second, so
  // the mode itself is the answer. A node with no defined items is therefore complete only when
  // all are required.
  return RequireAllItems;
}

bool HasEquippedItemRequirementNode::HasActiveTip(PlayerEntity* playerEntity) {
  return HasTip && NextNode(playerEntity) == Failed;
}

// Gives the authored text without looking at the player; whether the step is still open is
// answered by HasActiveTip.
bool HasEquippedItemRequirementNode::TryGetTip(PlayerEntity*, std::optional<QuestTip>& tip) {
  tip.reset();
  if (!HasTip) return false;
  tip = QuestTip{TipType::ActionTip, Instance(), Tip, ExtendedTip};
  return true;
}

bool HasEquippedItemRequirementNode::TryGetHighlightsData(PlayerEntity*,
                                                          std::optional<HighlightsData>& data) {
  data.reset();
  return false;
}

std::shared_ptr<QuestNodeData> HasEquippedItemRequirementNode::ToQuestNodeData() {
  auto data = std::make_shared<HasEquippedItemRequirementQuestNodeData>();
  for (const auto& entry : Items) {
    if (!entry.Item) MissingDefinition(*this, "an item");
    data->ItemIds.push_back(entry.Item->ServerId());
  }
  data->Id = ExportId(*this);
  data->Children = ExportChildren();
  data->Type = QuestNodeType::HasEquippedItemRequirementQuestNode;
  data->AutoProgressOnComplete = AutoProgressOnComplete;
  data->RequireAllItems = RequireAllItems;
  return data;
}

// --- Bag space -------------------------------------------------------------------------------------------

void HasSpaceForBagItemNode::ResolveDefinitions(const QuestGraphServices& services) {
  for (auto& entry : Items) entry.Item = Lookup(services.Item, entry.ItemServerId, *this, "item");
}

void HasSpaceForBagItemNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  // Emptied first, so that initialising again does not ask for the same items twice over.
  _inventorySlots.clear();
  RequirementQuestNode::Initialize(questNodeGraph);
  // The slots copy id and quantity from resolved entries, so the definitions must be in place by
  // this point; an entry without one asks for no space.
  for (const auto& entry : Items) {
    if (!entry.Item) continue;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = entry.ItemId();
    slot->ItemCount = entry.Quantity;
    _inventorySlots.push_back(std::move(slot));
  }
}

bool HasSpaceForBagItemNode::IsMet(PlayerEntity* playerEntity) {
  const IBagSpaceLookup* bag = playerEntity ? playerEntity->FindController<IBagSpaceLookup>() : nullptr;
  // The whole list goes into a single question, since items that would each fit alone may not fit
  // together. Without a bag the requirement is not met.
  return bag && bag->HasSpaceForItems(_inventorySlots);
}

std::shared_ptr<QuestNodeData> HasSpaceForBagItemNode::ToQuestNodeData() {
  auto data = std::make_shared<HasSpaceForBagItemQuestNodeData>();
  for (const auto& entry : Items) {
    if (!entry.Item) MissingDefinition(*this, "an item");
    data->Items.push_back({entry.ItemId(), entry.Quantity});
  }
  data->Id = ExportId(*this);
  data->Children = ExportChildren();
  data->Type = QuestNodeType::HasSpaceForBagItemQuestNode;
  return data;
}

// --- Kill enemies ------------------------------------------------------------------------------------------

std::shared_ptr<EnemyQuantityQuestData>
KillEnemiesRequirementNode::EnemyNpcQuantityQuestData::ConvertToEnemyQuantityQuestData() const {
  // The two lists differ in size when the entry was not resolved since its ids were set, so that
  // case is refused along with an empty entry and a null definition.
  if (Enemies.size() != EnemyServerIds.size() || Enemies.empty() ||
      std::any_of(Enemies.begin(), Enemies.end(), [](const auto& e) { return !e; })) {
    throw QuestExportError("A kill entry names an enemy without a definition, or none");
  }
  auto data = std::make_shared<EnemyQuantityQuestData>();
  for (const auto& enemy : Enemies) {
    const std::int32_t id = enemy->ServerId();
    // Repeated ids are kept once, in the order first seen: 4, 4, 9 becomes 4, 9.
    if (std::find(data->EnemyIds.begin(), data->EnemyIds.end(), id) == data->EnemyIds.end())
      data->EnemyIds.push_back(id);
  }
  data->Quantity = Quantity;
  return data;
}

std::vector<std::shared_ptr<EnemyQuantityQuestData>>
KillEnemiesRequirementNode::EnemyNpcQuantityQuestData::ConvertToEnemyQuantityQuestData(
    const std::vector<EnemyNpcQuantityQuestData>& list) {
  std::vector<std::shared_ptr<EnemyQuantityQuestData>> out;
  out.reserve(list.size());
  for (const auto& entry : list) out.push_back(entry.ConvertToEnemyQuantityQuestData());
  return out;
}

void KillEnemiesRequirementNode::ResolveDefinitions(const QuestGraphServices& services) {
  for (auto& entry : EnemiesToKill) {
    // Cleared before refilling so that resolving again does not append. A failed lookup still adds
    // its null, which keeps Enemies the same length as EnemyServerIds, as the export conversion
    // requires.
    entry.Enemies.clear();
    for (std::int32_t id : entry.EnemyServerIds)
      entry.Enemies.push_back(Lookup(services.EnemyNpc, std::optional<std::int32_t>(id), *this, "enemy"));
    // Called only for its log entry, as the loop above logs nothing for an empty id list. Enemies
    // stays empty, so play skips the entry and the export rejects it.
    if (entry.EnemyServerIds.empty()) Lookup(services.EnemyNpc, std::nullopt, *this, "enemy");
  }
  Highlights.Resolve(services, *this);
}

void KillEnemiesRequirementNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  RequirementQuestNode::Initialize(questNodeGraph);
  // Must be set before GetEnemiesKilled, which finds the node's progress by this GUID.
  _nodeGuid = InstanceGuid();
}

namespace {

// The enemies of a kill entry that have definitions; an entry with none is left out.
std::vector<std::int32_t> KnownEnemyIds(const std::vector<std::shared_ptr<EnemyNpc>>& enemies) {
  std::vector<std::int32_t> ids;
  for (const auto& enemy : enemies) {
    if (enemy) ids.push_back(enemy->ServerId());
  }
  return ids;
}

}  // namespace

const std::vector<std::shared_ptr<EnemyQuantityQuestData>>& KillEnemiesRequirementNode::GetEnemiesKilled(
    PlayerEntity* playerEntity) const {
  static const std::vector<std::shared_ptr<EnemyQuantityQuestData>> kNone;
  const auto* progress = NodeProgress<KillEnemiesQuestProgress>(playerEntity, *this, _nodeGuid);
  return progress ? progress->KilledEnemiesProgress : kNone;
}

// Each entry needs a record whose first enemy id is one of the entry's known enemies. For an entry
// of enemies 4 and 9 with quantity 5, a record listing 9 first matches: a count of 4 fails the
// node and 5 passes. An entry without known enemies is skipped, while one without a matching
// record fails.
bool KillEnemiesRequirementNode::HasKilledEnemies(
    const std::vector<std::shared_ptr<EnemyQuantityQuestData>>& enemiesKilled) const {
  for (const auto& entry : EnemiesToKill) {
    const std::vector<std::int32_t> ids = KnownEnemyIds(entry.Enemies);
    if (ids.empty()) continue;
    const EnemyQuantityQuestData* found = nullptr;
    for (const auto& record : enemiesKilled) {
      if (record && !record->EnemyIds.empty() &&
          std::find(ids.begin(), ids.end(), record->EnemyIds.front()) != ids.end()) {
        found = record.get();
        break;
      }
    }
    if (!found || found->Quantity < entry.Quantity) return false;
  }
  return true;
}

bool KillEnemiesRequirementNode::IsComplete(PlayerEntity* playerEntity) const {
  return HasKilledEnemies(GetEnemiesKilled(playerEntity));
}

bool KillEnemiesRequirementNode::HasActiveTip(PlayerEntity* playerEntity) {
  return !IsComplete(playerEntity) && !ActionText.empty();
}

bool KillEnemiesRequirementNode::TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) {
  tip.reset();
  if (!HasActiveTip(playerEntity)) return false;
  const auto& progress = GetEnemiesKilled(playerEntity);
  std::vector<std::string> lines;
  for (const auto& entry : EnemiesToKill) {
    // The first enemy with a definition stands for the whole entry: its id finds the record, and
    // its name is shown unless NameOverride is set.
    auto first =
        std::find_if(entry.Enemies.begin(), entry.Enemies.end(), [](const auto& e) { return e != nullptr; });
    if (first == entry.Enemies.end()) continue;
    const std::int32_t firstId = (*first)->ServerId();
    // Stays 0 when no record lists that enemy, so an entry nobody has started on still gets its
    // line, such as [0/5].
    std::int32_t done = 0;
    for (const auto& record : progress) {
      if (record &&
          std::find(record->EnemyIds.begin(), record->EnemyIds.end(), firstId) != record->EnemyIds.end()) {
        done = record->Quantity;
        break;
      }
    }
    const std::string name = !entry.NameOverride.empty() ? entry.NameOverride : (*first)->NpcData().Name;
    lines.push_back(ProgressLine(ActionText, name, done, entry.Quantity));
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  tip = QuestTip{TipType::ActionTip, Instance(), text, ""};
  return true;
}

bool KillEnemiesRequirementNode::TryGetHighlightsData(PlayerEntity* playerEntity,
                                                      std::optional<HighlightsData>& data) {
  data.reset();
  if (Highlights.Highlights.EntityHighlightData.empty() || NextNode(playerEntity) == Success) return false;
  data = Highlights.Highlights;
  return true;
}

std::shared_ptr<QuestNodeData> KillEnemiesRequirementNode::ToQuestNodeData() {
  auto data = std::make_shared<KillEnemiesRequirementQuestNodeData>();
  try {
    data->EnemiesToKillData = EnemyNpcQuantityQuestData::ConvertToEnemyQuantityQuestData(EnemiesToKill);
  } catch (const QuestExportError&) {
    // The conversion works on entries alone and cannot say which node failed, so its error is
    // replaced by one that names this node. This call throws as well, so no partial record leaves
    // the method.
    MissingDefinition(*this, "an enemy");
  }
  data->Id = ExportId(*this);
  data->Children = ExportChildren();
  data->Type = QuestNodeType::KillEnemiesRequirementQuestNode;
  data->AutoProgressOnComplete = AutoProgressOnComplete;
  data->ShouldPersistData = PersistData;
  return data;
}

}  // namespace varnhold
