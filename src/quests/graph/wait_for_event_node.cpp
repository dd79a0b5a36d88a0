/*
 * Holds a quest at a node until a chosen event occurs, and describes that event for the server.
 * The event kind selects a data record, whose authored server ids are first resolved to
 * definitions and then exported inside the node's own record. Resolving has to come before
 * exporting, because Export reads the looked-up definitions and not the authored ids. Kinds that
 * cannot do without a reference throw during export, while others send an item id of 0. On the
 * client the node supplies a tip and highlights and predicts Failed.
 */
#include "quests/graph/wait_for_event_node.h"

#include "core/definitions/item.h"
#include "core/definitions/static_object.h"
#include "quests/graph/quest_graph_services.h"
#include "quests/graph/quest_node_definitions.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

template <class Definition>
std::shared_ptr<Definition> MakeEventDefinition() {
  // The concrete type is returned so that each Export can fill in its own fields before the
  // pointer converts to the shared base type.
  return std::make_shared<Definition>();
}

// Being noreturn, it lets callers dereference the checked value right after the call. The message
// joins both parts, as in "QuestAcceptedWaitForEventNodeData: Quest not set".
[[noreturn]] void EventDataNotSet(const char* kind, const char* what) {
  throw QuestExportError(std::string(kind) + ": " + what + " not set");
}

}  // namespace

void ItemReference::Resolve(const QuestGraphServices& services, const QuestNode& node, const char* what) {
  // Item is assigned on both paths, so resolving again after the id was cleared also drops the
  // earlier definition.
  Item = ItemServerId ? LookupDefinition(services.Item, ItemServerId, node, what) : nullptr;
}

std::int32_t ItemReference::IdOrZero() const { return Item ? Item->ServerId() : 0; }

std::shared_ptr<WaitForEventQuestNodeDataDefinition> TriggerActivatedWaitForEventNodeData::Export() const {
  // Trigger is null both when no id was authored and when the id led to no trigger object, so
  // either case fails the export here.
  if (!Trigger) EventDataNotSet("TriggerActivatedWaitForEventNodeData", "Trigger");
  auto d = MakeEventDefinition<TriggerActivatedWaitForEventNodeDataDefinition>();
  d->TriggerId = Trigger->ServerId();
  return d;
}

void TriggerActivatedWaitForEventNodeData::ResolveDefinitions(const QuestGraphServices& services,
                                                              const QuestNode& node) {
  // Clearing first keeps a trigger from an earlier resolve from surviving an unset id.
  Trigger.reset();
  if (!TriggerServerId) return;
  auto object = LookupDefinition(services.StaticObject, TriggerServerId, node, "trigger");
  Trigger = std::dynamic_pointer_cast<TriggerStaticObject>(object);
  // Triggers are looked up among all static objects, so an id can find an object of another kind;
  // the cast then gives null and the mismatch is logged. A null lookup result is not logged at
  // this point.
  if (object && !Trigger) LogMissingDefinition(node, TriggerServerId, "trigger");
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> CombatLevelUpWaitForEventNodeData::Export() const {
  auto d = MakeEventDefinition<CombatLevelUpWaitForEventNodeDataDefinition>();
  d->Level = Level;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> QuestAcceptedWaitForEventNodeData::Export() const {
  if (Quest.empty()) EventDataNotSet("QuestAcceptedWaitForEventNodeData", "Quest");
  auto d = MakeEventDefinition<QuestAcceptedWaitForEventNodeDataDefinition>();
  d->QuestId = Quest;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> TaskRewardCollectedWaitForEventNodeData::Export() const {
  auto d = MakeEventDefinition<TaskRewardCollectedWaitForEventNodeDataDefinition>();
  // A missing item does not fail this kind: the export goes out with id 0, unlike the trigger and
  // currency kinds, which throw.
  d->ItemId = Item.IdOrZero();
  return d;
}
void TaskRewardCollectedWaitForEventNodeData::ResolveDefinitions(const QuestGraphServices& services,
                                                                 const QuestNode& node) {
  Item.Resolve(services, node, "item");
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> UsedConsumableItemWaitForEventNodeData::Export() const {
  auto d = MakeEventDefinition<UsedConsumableItemWaitForEventNodeDataDefinition>();
  d->ItemId = Item.IdOrZero();
  // The item id, the flag and the subcategory are all exported together; nothing here drops the
  // value that the flag does not select.
  d->UseItemSubCategory = UseSubCategory;
  d->ItemSubCategory = ItemSubCategory;
  return d;
}
void UsedConsumableItemWaitForEventNodeData::ResolveDefinitions(const QuestGraphServices& services,
                                                                const QuestNode& node) {
  Item.Resolve(services, node, "consumable item");
  // The first test keeps an unset reference from being logged as a wrong kind. An item that is not
  // a consumable is dropped, so Export sends id 0 for it, while ItemServerId keeps the authored
  // number.
  if (Item.Item && !std::dynamic_pointer_cast<ConsumableItem>(Item.Item)) {
    LogMissingDefinition(node, Item.ItemServerId, "consumable item");
    Item.Item.reset();
  }
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> TaskStartedWithRewardWaitForEventNodeData::Export()
    const {
  auto d = MakeEventDefinition<TaskStartedWithRewardWaitForEventNodeDataDefinition>();
  d->ItemId = Item.IdOrZero();
  return d;
}
void TaskStartedWithRewardWaitForEventNodeData::ResolveDefinitions(const QuestGraphServices& services,
                                                                   const QuestNode& node) {
  Item.Resolve(services, node, "item");
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> ItemEquippedWaitForEventNodeData::Export() const {
  auto d = MakeEventDefinition<ItemEquippedWaitForEventNodeDataDefinition>();
  d->ItemTypeAndTiers = ItemTypesAndTiers;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> EnemyKilledWithTierWaitForEventNodeData::Export() const {
  auto d = MakeEventDefinition<EnemyKilledWithTierWaitForEventNodeDataDefinition>();
  d->Tier = Tier;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> ItemActionEventNodeData::Export() const {
  auto d = MakeEventDefinition<ItemActionEventNodeDataDefinition>();
  d->ItemAction = ItemAction;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> TaskQuestCompletedEventNodeData::Export() const {
  auto d = MakeEventDefinition<TaskQuestCompletedEventNodeDataDefinition>();
  d->IsDaily = IsDaily;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> NpcMerchantActionEventNodeData::Export() const {
  // This check must stay first, since the lines below dereference the item.
  if (!Currency.Item) EventDataNotSet("NpcMerchantActionEventNodeData", "Currency");
  if (Currency.Item->ItemData().Type != ItemTypes::Currency) {
    Logger::Instance().LogError("Currency Item not used. Item ID: " +
                                std::to_string(Currency.Item->ServerId()));
  }
  auto d = MakeEventDefinition<NpcMerchantActionEventNodeDataDefinition>();
  d->MerchantAction = MerchantAction;
  d->ItemId = Currency.Item->ServerId();
  return d;
}
void NpcMerchantActionEventNodeData::ResolveDefinitions(const QuestGraphServices& services,
                                                        const QuestNode& node) {
  Currency.Resolve(services, node, "currency item");
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> QuestCompletedWaitForEventNodeData::Export() const {
  // The order matters: a missing list is logged here and then throws, before the loop dereferences
  // it. An empty list is logged too, but passes the loop and exports with no ids.
  if (!Quests || Quests->empty())
    Logger::Instance().LogError("Quests not set: QuestCompletedWaitForEventNodeData");
  if (!Quests) EventDataNotSet("QuestCompletedWaitForEventNodeData", "Quests");
  for (const auto& quest : *Quests) {
    // One blank id fails the whole export, so a list of one set id and one empty string throws and
    // nothing is sent for the set one.
    if (quest.empty()) EventDataNotSet("QuestCompletedWaitForEventNodeData", "a quest of Quests");
  }
  auto d = MakeEventDefinition<QuestCompletedWaitForEventNodeDataDefinition>();
  d->QuestIds = *Quests;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> EffectStrategyInvokedWaitForEventNodeData::Export()
    const {
  auto d = MakeEventDefinition<EffectStrategyInvokedWaitForEventNodeDataDefinition>();
  d->EffectType = EffectType;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> WorkerHiredEventNodeData::Export() const {
  auto d = MakeEventDefinition<WorkerHiredEventNodeDataDefinition>();
  d->IsElite = IsElite;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> GemActionEventNodeData::Export() const {
  auto d = MakeEventDefinition<GemActionEventNodeDataDefinition>();
  d->GemAction = GemAction;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> PlayerKilledInTileTypeWaitForEventNodeData::Export()
    const {
  auto d = MakeEventDefinition<PlayerKilledInTileTypeWaitForEventNodeDataDefinition>();
  d->TileType = TileType;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> ZoneEnteredWaitForEventNodeData::Export() const {
  auto d = MakeEventDefinition<ZoneEnteredWaitForEventNodeDataDefinition>();
  d->ZoneName = ZoneName;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> CollectQuestRewardWaitForEventNodeData::Export() const {
  // QuestNodeGraph is the string member holding a quest id here; inside this struct it hides the
  // class of the same name.
  if (QuestNodeGraph.empty()) EventDataNotSet("CollectQuestRewardWaitForEventNodeData", "QuestNodeGraph");
  auto d = MakeEventDefinition<CollectQuestRewardWaitForEventNodeDataDefinition>();
  d->QuestId = QuestNodeGraph;
  return d;
}

std::shared_ptr<WaitForEventQuestNodeDataDefinition> AddToCollectionsWaitForEventNodeData::Export() const {
  auto d = MakeEventDefinition<AddToCollectionsWaitForEventNodeDataDefinition>();
  d->ItemTypes = ItemTypes;
  return d;
}

// ---- the node ---------------------------------------------------------------------------------------

WaitForEventNode::WaitForEventNode() {
  // Initialize and ToQuestNodeData look the children up by these port names, so a renamed port has
  // to change there as well.
  AddInput("Parent");
  AddOutput("Success");
  AddOutput("Failed");
}

std::shared_ptr<IWaitForEventNodeData> WaitForEventNode::NewNodeData(QuestEvent event) {
  // There is no default label, so a compiler with switch warnings can point out an enumerator
  // added later. Without a case of its own, such a value would reach the throw at the end.
  switch (event) {
    case QuestEvent::TriggerActivated:
      return std::make_shared<TriggerActivatedWaitForEventNodeData>();
    case QuestEvent::CombatLevelUp:
      return std::make_shared<CombatLevelUpWaitForEventNodeData>();
    case QuestEvent::QuestAccepted:
      return std::make_shared<QuestAcceptedWaitForEventNodeData>();
    case QuestEvent::TaskRewardCollected:
      return std::make_shared<TaskRewardCollectedWaitForEventNodeData>();
    case QuestEvent::UsedConsumableItem:
      return std::make_shared<UsedConsumableItemWaitForEventNodeData>();
    case QuestEvent::TaskStartedWithReward:
      return std::make_shared<TaskStartedWithRewardWaitForEventNodeData>();
    case QuestEvent::ItemEquipped:
      return std::make_shared<ItemEquippedWaitForEventNodeData>();
    case QuestEvent::EnemyKilledWithTier:
      return std::make_shared<EnemyKilledWithTierWaitForEventNodeData>();
    case QuestEvent::ItemAction:
      return std::make_shared<ItemActionEventNodeData>();
    case QuestEvent::TaskQuestCompleted:
      return std::make_shared<TaskQuestCompletedEventNodeData>();
    case QuestEvent::MerchantActionWithCurrency:
      return std::make_shared<NpcMerchantActionEventNodeData>();
    case QuestEvent::QuestCompleted:
      return std::make_shared<QuestCompletedWaitForEventNodeData>();
    case QuestEvent::EffectStrategyInvoked:
      return std::make_shared<EffectStrategyInvokedWaitForEventNodeData>();
    case QuestEvent::WorkerHired:
      return std::make_shared<WorkerHiredEventNodeData>();
    case QuestEvent::GemAction:
      return std::make_shared<GemActionEventNodeData>();
    case QuestEvent::PlayerKilledInTileType:
      return std::make_shared<PlayerKilledInTileTypeWaitForEventNodeData>();
    case QuestEvent::ZoneEntered:
      return std::make_shared<ZoneEnteredWaitForEventNodeData>();
    case QuestEvent::CollectQuestReward:
      return std::make_shared<CollectQuestRewardWaitForEventNodeData>();
    case QuestEvent::AddToCollections:
      return std::make_shared<AddToCollectionsWaitForEventNodeData>();
    // These kinds are listed explicitly to tell a known event without data, which gives null, from
    // an invalid value, which throws.
    case QuestEvent::TaskQuestAccepted:
    case QuestEvent::PlayerGuildJoined:
    case QuestEvent::MarketplaceItemBuy:
    case QuestEvent::MarketplaceItemList:
    case QuestEvent::PartyJoined:
    case QuestEvent::CombatSkillXpAllocationChanged:
    case QuestEvent::StanceChanged:
    case QuestEvent::TeleportedToCity:
    case QuestEvent::FriendAdded:
    case QuestEvent::InspectEnemy:
      return nullptr;
  }
  throw std::out_of_range("QuestEvent " + std::to_string(static_cast<int>(event)));
}

// Replaces the whole record, so settings already made in the old one are lost: set Event first,
// call this, then fill in NodeData. The constructor does not call it, so NodeData stays null until
// then, even for the default Event.
void WaitForEventNode::OnEventSet() { NodeData = NewNodeData(Event); }

void WaitForEventNode::ResolveDefinitions(const QuestGraphServices& services) {
  // NodeData is null for kinds without data, but the highlights belong to the node and are
  // resolved for every kind.
  if (NodeData) NodeData->ResolveDefinitions(services, *this);
  Highlights.Resolve(services, *this);
}

void WaitForEventNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
  Failed = GetQuestNode("Failed");
}

void WaitForEventNode::OnEnter(Npc*, bool fromServer, const OnContinue& onContinue) {
  // With fromServer set, onContinue is not answered and the quest stays on this node. Otherwise
  // the answer is Failed, matching what NextNode predicts.
  if (!fromServer) AnswerWith(Failed, onContinue);
}

std::shared_ptr<QuestNodeData> WaitForEventNode::ToQuestNodeData() {
  auto record = std::make_shared<WaitForEventQuestNodeData>();
  record->Id = ExportId(*this);
  // Success precedes Failed, the same order that the requirement nodes use in ExportChildren.
  record->Children = {ChildId("Success"), ChildId("Failed")};
  record->Type = QuestNodeType::WaitForEventNode;
  record->QuestEvent = Event;
  // Export may throw for an unset reference, and then no record is returned for the node at all.
  // Kinds without data send a null Data.
  record->Data = NodeData ? NodeData->Export() : nullptr;
  return record;
}

bool WaitForEventNode::TryGetTip(PlayerEntity*, std::optional<QuestTip>& tip) {
  // Cleared before the test so that a false result does not leave the caller with an earlier
  // node's tip.
  tip.reset();
  if (!HasTip) return false;
  tip = QuestTip{TipType::ActionTip, Instance(), Tip, ExtendedTip};
  return true;
}

bool WaitForEventNode::TryGetHighlightsData(PlayerEntity* playerEntity, std::optional<HighlightsData>& data) {
  data.reset();
  // The inner Highlights is the resolved result, filled by Resolve from the authored entries.
  // Since NextNode returns Failed, the second test holds only when both pointers are equal, as
  // when both ports lead to the same node or before Initialize has set them.
  if (Highlights.Highlights.EntityHighlightData.empty() || NextNode(playerEntity) == Success) return false;
  data = Highlights.Highlights;
  return true;
}

bool WaitForEventNode::WaitsForTrigger(const std::string& triggerName) const {
  if (Event != QuestEvent::TriggerActivated) return false;
  auto* data = dynamic_cast<const TriggerActivatedWaitForEventNodeData*>(NodeData.get());
  // The cast gives null for absent data and Trigger is null when unresolved; both count as not
  // waiting. The name must match exactly, including case.
  return data && data->Trigger && data->Trigger->StaticObjectData().Name == triggerName;
}

}  // namespace varnhold
