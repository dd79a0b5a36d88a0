/*
 * Teaches the asset registry to load and save quest graphs and their nodes as JSON. For most node
 * types a single field list, a Fields template, names the members once and runs either with In,
 * which reads JSON into the node, or with Out, which writes the node into JSON, so both directions
 * share the same keys. Where a member can hold different kinds of record, the kind is either
 * stored beside the data under "$type" or follows from an enum that is read first.
 * RegisterQuestGraphAssets ties this together by giving the registry a reader and a writer for
 * each type.
 */
#include "quests/graph/quest_graph_assets.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/data_asset.h"
#include "engine/graph/node_graph.h"
#include "engine/json_fields.h"
#include "quests/graph/action_quest_nodes.h"
#include "quests/graph/dialog_quest_nodes.h"
#include "quests/graph/flow_quest_nodes.h"
#include "quests/graph/generic_quest_nodes.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/graph/requirement_quest_nodes.h"
#include "quests/graph/start_helper_node.h"
#include "quests/graph/wait_for_event_node.h"

namespace varnhold {
namespace {

using Json = nlohmann::json;

// The kinds a polymorphic member may hold, each stored under "$type" by its name.
template <class P>
struct RecordKind {
  // Name is what the JSON holds and Type is what a live record is compared with, so one table
  // serves both reading and writing.
  const char* Name;
  std::shared_ptr<P> (*Make)();
  const std::type_info& Type;
};
// The lambda captures nothing, so it converts to the plain function pointer Make. T must derive
// from P, and the shared pointer still destroys the record as a T.
template <class P, class T>
RecordKind<P> KindOf(const char* name) {
  return {name, [] { return std::static_pointer_cast<P>(std::make_shared<T>()); }, typeid(T)};
}

// Quest graph members: the shared readers plus the optional, enumerated and nested kinds of quest data.
class In : public engine::JsonFieldsIn {
 public:
  // The using line below keeps the base's readers visible; the overloads declared in this class
  // would otherwise hide them.
  explicit In(const Json& j) : JsonFieldsIn(j, "Quest graph") {}
  using JsonFieldsIn::operator();

  // When Find gives nothing, v stays as it was and the node's default stands. The other readers in
  // this class keep to the same rule.
  void operator()(const char* name, std::optional<std::int32_t>& v) const {
    if (const Json* m = Find(name)) v = ReadInt(*m, name);
  }
  void operator()(const char* name, std::optional<std::vector<std::int32_t>>& v) const {
    if (const Json* m = Find(name)) {
      // A stored empty array gives a list without entries, which differs from having no list.
      // Entries held before are dropped.
      v.emplace();
      for (const Json& e : Array(*m, name)) v->push_back(ReadInt(e, name));
    }
  }
  // Both bounds are inclusive and checked before the cast. Numbers between them that name no
  // member still pass: with bounds 0 and 10 a 5 is accepted, so an enumeration with gaps needs a
  // further check after the read.
  template <class E>
  requires std::is_enum_v<E>
  void operator()(const char* name, E& v, std::int32_t min, std::int32_t max) const {
    if (const Json* m = Find(name)) {
      const std::int32_t raw = ReadInt(*m, name);
      if (raw < min || raw > max) Bad(name, "a known value");
      v = static_cast<E>(raw);
    }
  }
  // A list of records, each read by its own field list.
  template <class T, class F>
  void List(const char* name, std::vector<T>& v, F fields) const {
    if (const Json* m = Find(name)) {
      // The stored list replaces v and is not added to it. Each entry starts value-initialised, so
      // members its object lacks keep the defaults of T.
      v.clear();
      for (const Json& e : Array(*m, name)) {
        if (!e.is_object()) Bad(name, "a list of objects");
        T item{};
        In in(e);
        fields(in, item);
        v.push_back(std::move(item));
      }
    }
  }
  // Reads into the existing v without resetting it, so nested members that are absent keep their
  // values. For polymorphic data the caller must already have made a record of the right kind.
  template <class T, class F>
  void Object(const char* name, T& v, F fields) const {
    if (const Json* m = Find(name)) {
      if (!m->is_object()) Bad(name, "an object");
      In in(*m);
      fields(in, v);
    }
  }
  // One record stored with its kind: an unknown kind is refused.
  template <class P, class F>
  void Kinded(const char* name, std::shared_ptr<P>& v, const std::vector<RecordKind<P>>& kinds, F fields) const {
    if (const Json* m = Find(name)) v = ReadKinded(*m, name, kinds, fields);
  }
  template <class P, class F>
  void KindedList(const char* name, std::vector<std::shared_ptr<P>>& v, const std::vector<RecordKind<P>>& kinds,
                  F fields) const {
    if (const Json* m = Find(name)) {
      v.clear();
      for (const Json& e : Array(*m, name)) v.push_back(ReadKinded(e, name, kinds, fields));
    }
  }
  // The record's members lie in the same object as "$type", not in one nested below it. The kind
  // is settled first because Make decides which derived type the field list will then find with
  // dynamic_cast.
  template <class P, class F>
  std::shared_ptr<P> ReadKinded(const Json& m, const char* name, const std::vector<RecordKind<P>>& kinds, F fields) const {
    if (!m.is_object()) Bad(name, "an object with its kind");
    const auto type = m.find("$type");
    if (type != m.end() && type->is_string()) {
      for (const RecordKind<P>& kind : kinds) {
        if (*type != kind.Name) continue;
        std::shared_ptr<P> record = kind.Make();
        In in(m);
        fields(in, *record);
        return record;
      }
    }
    // Reached when "$type" is absent, is not a text or is not in the table. No return follows, so
    // this relies on Bad not coming back.
    Bad(name, "of a known kind");
  }
  void Texts(const char* name, std::optional<std::vector<std::string>>& v) const {
    if (const Json* m = Find(name)) {
      v.emplace();
      for (const Json& e : Array(*m, name)) {
        if (!e.is_string()) Bad(name, "a list of texts");
        v->push_back(e.get<std::string>());
      }
    }
  }
  void Ids(const char* name, std::vector<std::int32_t>& v) const {
    if (const Json* m = Find(name)) {
      v.clear();
      for (const Json& e : Array(*m, name)) v.push_back(ReadInt(e, name));
    }
  }
};

// The counterpart of In, with the same call shapes, so that one templated field list compiles
// against both. The methods are const because the lists take v by const reference, which also lets
// callers pass a temporary. They write through _j into the caller's JSON value, which must outlive
// the writer.
class Out : public engine::JsonFieldsOut {
 public:
  explicit Out(Json& j) : JsonFieldsOut(j) {}
  using JsonFieldsOut::operator();

  // An absent value is written as an explicit null, so the key is present either way.
  void operator()(const char* name, const std::optional<std::int32_t>& v) const {
    _j[name] = v ? Json(*v) : Json(nullptr);
  }
  void operator()(const char* name, const std::optional<std::vector<std::int32_t>>& v) const {
    _j[name] = v ? Json(*v) : Json(nullptr);
  }
  // The bounds are there only to match the reader's signature. Nothing is checked here: a value
  // outside them is written as it is.
  template <class E>
  requires std::is_enum_v<E>
  void operator()(const char* name, const E& v, std::int32_t, std::int32_t) const {
    _j[name] = static_cast<std::int32_t>(v);
  }
  template <class T, class F>
  void List(const char* name, const std::vector<T>& v, F fields) const {
    // Starting from an array makes an empty list come out as [], where a default-constructed Json
    // would be null.
    Json list = Json::array();
    for (const T& item : v) {
      Json e = Json::object();
      Out out(e);
      // The field lists take mutable references because the reader fills records through them,
      // hence the cast.
      fields(out, const_cast<T&>(item));
      list.push_back(std::move(e));
    }
    _j[name] = std::move(list);
  }
  template <class T, class F>
  void Object(const char* name, const T& v, F fields) const {
    Json e = Json::object();
    Out out(e);
    fields(out, const_cast<T&>(v));
    _j[name] = std::move(e);
  }
  template <class P, class F>
  void Kinded(const char* name, const std::shared_ptr<P>& v, const std::vector<RecordKind<P>>& kinds, F fields) const {
    _j[name] = v ? WriteKinded(*v, kinds, fields) : Json(nullptr);
  }
  template <class P, class F>
  void KindedList(const char* name, const std::vector<std::shared_ptr<P>>& v, const std::vector<RecordKind<P>>& kinds,
                  F fields) const {
    Json list = Json::array();
    // Null entries are left out, so the stored list can be shorter than v.
    for (const auto& record : v)
      if (record) list.push_back(WriteKinded(*record, kinds, fields));
    _j[name] = std::move(list);
  }
  template <class P, class F>
  static Json WriteKinded(const P& record, const std::vector<RecordKind<P>>& kinds, F fields) {
    Json e = Json::object();
    // The comparison is with the exact dynamic type, so a RandomizedEntitySpawnerData is not taken
    // for its base EntitySpawnerData. A type missing from the table gets no "$type", and
    // ReadKinded refuses such an object, so each new kind needs an entry in its table.
    for (const RecordKind<P>& kind : kinds)
      if (typeid(record) == kind.Type) e["$type"] = kind.Name;
    Out out(e);
    fields(out, const_cast<P&>(record));
    return e;
  }
  void Ids(const char* name, const std::vector<std::int32_t>& v) const { _j[name] = v; }
  void Texts(const char* name, const std::optional<std::vector<std::string>>& v) const {
    _j[name] = v ? Json(*v) : Json(nullptr);
  }
};

// --- Field lists: one per kind, read and written alike ------------------------------------------------

template <class V, class T>
void ItemEntry(const V& v, T& e) {
  // Item holds the server id, not the definition. T may be any record with ItemServerId and
  // Quantity, which lets the needed, given and taken items share one layout.
  v("Item", e.ItemServerId);
  v("Quantity", e.Quantity);
}

template <class V>
void Highlights(const V& v, AuthoredHighlights& h) {
  v.List("EntityHighlightData", h.Entries, [](const auto& w, AuthoredHighlight& e) {
    w("Npc", e.NpcId);
    w("StaticObject", e.StaticObjectId);
    w("InstanceId", e.InstanceId);
  });
  v("ShowPathTo", h.ShowPathTo);
  v("MapFocusOnClosest", h.MapFocusOnClosest);
}

// The members of the nodes that offer highlights.
template <class V, class N>
void HighlightingFields(const V& v, N& n) {
  // N needs both members under these names. WaitForEventNode stores its Highlights without the
  // traverse flag, so its functions call the Highlights list themselves.
  v("AllowTraverseForHighlight", n.AllowTraverseForHighlight);
  v.Object("Highlights", n.Highlights, [](const auto& w, AuthoredHighlights& h) { Highlights(w, h); });
}

template <class V>
void Fields(const V& v, QuestNodeGraph& g) {
  // The id passes through a local and is assigned back. On writing, this stores the value that was
  // already there.
  std::int32_t serverId = g.ServerData().ServerId;
  v("ServerId", serverId);
  g.ServerData().ServerId = serverId;
  v("QuestType", g.QuestType, 0, 2);
  v("IsRepeatable", g.IsRepeatable);
  v("DoNotTrack", g.DoNotTrack);
}

template <class V>
void Fields(const V& v, RootQuestNode& n) {
  // Only the node's settings are listed. The Success pointer is left out, since Initialize derives
  // it from the connected port.
  v("SaveStart", n.SaveStart);
  v("AutoProgress", n.AutoProgress);
}

template <class V>
void Fields(const V& v, RandomChoiceNode& n) {
  v("Chances", n.Chances);
}

template <class V>
void Fields(const V& v, CompleteQuestNode& n) {
  v("SaveComplete", n.SaveComplete);
  v("HasContinuationQuest", n.HasContinuationQuest);
  v("ShowQuestComplete", n.ShowQuestComplete);
}

template <class V>
void Fields(const V& v, CollectStaticObjectsRequirementNode& n) {
  // A field list does not call a list of a base type, so a member that several requirement nodes
  // share is named in each of their lists.
  v("AutoProgressOnComplete", n.AutoProgressOnComplete);
  v.List("ObjectsToCollect", n.ObjectsToCollect, [](const auto& w, SpawnedStaticObjectQuantityQuestData& e) {
    w("StaticObject", e.StaticObjectId);
    w("Quantity", e.Quantity);
  });
  v("AllowRandomSpawnedObjects", n.AllowRandomSpawnedObjects);
  v("PersistData", n.PersistData);
  v("ActionText", n.ActionText);
  HighlightingFields(v, n);
}

template <class V>
void Fields(const V& v, HasBagItemRequirementNode& n) {
  v("AutoProgressOnComplete", n.AutoProgressOnComplete);
  v.List("Items", n.Items, [](const auto& w, NeedItemData& e) { ItemEntry(w, e); });
  v("RequireAllItems", n.RequireAllItems);
  v("HasTip", n.HasTip);
  v("DisplayItemInTip", n.DisplayItemInTip);
  v("TipText", n.TipText);
  v("ExtendedTip", n.ExtendedTip);
  v("InDropChain", n.InDropChain);
  HighlightingFields(v, n);
}

template <class V>
void Fields(const V& v, HasEquippedItemRequirementNode& n) {
  v("AutoProgressOnComplete", n.AutoProgressOnComplete);
  v.List("Items", n.Items,
         [](const auto& w, HasEquippedItemRequirementNode::ItemReference& e) { w("Item", e.ItemServerId); });
  v("RequireAllItems", n.RequireAllItems);
  v("HasTip", n.HasTip);
  v("Tip", n.Tip);
  v("ExtendedTip", n.ExtendedTip);
}

template <class V>
void Fields(const V& v, HasSpaceForBagItemNode& n) {
  v.List("Items", n.Items, [](const auto& w, ItemQuantityData& e) { ItemEntry(w, e); });
}

template <class V>
void Fields(const V& v, KillEnemiesRequirementNode& n) {
  v("AutoProgressOnComplete", n.AutoProgressOnComplete);
  v.List("EnemiesToKill", n.EnemiesToKill,
         [](const auto& w, KillEnemiesRequirementNode::EnemyNpcQuantityQuestData& e) {
           // Several enemies can stand in one entry and share its single Quantity.
           w.Ids("Enemies", e.EnemyServerIds);
           w("Quantity", e.Quantity);
           w("NameOverride", e.NameOverride);
         });
  v("PersistData", n.PersistData);
  v("ActionText", n.ActionText);
  HighlightingFields(v, n);
}

template <class V>
void Fields(const V& v, GiveItemActionNode& n) {
  v.List("Items", n.Items, [](const auto& w, ActionItemData& e) { ItemEntry(w, e); });
  v("IgnoreLimit", n.IgnoreLimit);
  v("Silent", n.Silent);
  v("ShowAsReward", n.ShowAsReward);
}

template <class V>
void Fields(const V& v, TakeItemActionNode& n) {
  v.List("Items", n.Items, [](const auto& w, ActionItemData& e) { ItemEntry(w, e); });
  v("RequireExactAmount", n.RequireExactAmount);
}

template <class V>
void Fields(const V& v, DialogDisplayActionNode& n) {
  v("Text", n.Text);
  v("Instruction", n.Instruction);
  v("ButtonText", n.ButtonText);
  v("Tip", n.Tip, 0, 2);
  v("TipText", n.TipText);
  v("ExtendedTip", n.ExtendedTip);
}

// The node has nothing to store, yet RegisterNode calls Fields for its type, so this empty list
// has to exist.
template <class V>
void Fields(const V&, DialogForceCloseActionNode&) {}

template <class V>
void Fields(const V& v, DialogChoiceActionNode& n) {
  v("FirstChoiceText", n.FirstChoiceText);
  v("SecondChoiceText", n.SecondChoiceText);
}

template <class V>
void Fields(const V& v, TeleportActionNode& n) {
  v("EntityInstanceId", n.EntityInstanceId);
  v("HealOnTeleport", n.HealOnTeleport);
}

template <class V>
void Fields(const V& v, SaveActionNode& n) {
  v("AutoProgressOnLoad", n.AutoProgressOnLoad);
}

const std::vector<RecordKind<CanStartHelper>>& CanStartHelperKinds() {
  // Built once, on the first call, and then shared by reading and writing.
  static const std::vector<RecordKind<CanStartHelper>> kinds{KindOf<CanStartHelper, ForgeCanStartHelper>("ForgeCanStartHelper")};
  return kinds;
}

template <class V>
void Fields(const V& v, StartHelperNode& n) {
  v("HelperType", n.HelperType, 0, 70);
  v.Kinded("CanStartHelper", n.CanStartHelper, CanStartHelperKinds(), [](const auto& w, CanStartHelper& c) {
    // A further kind of helper condition with members of its own needs a branch here as well as an
    // entry in CanStartHelperKinds.
    if (auto* forge = dynamic_cast<ForgeCanStartHelper*>(&c)) {
      w("Item", forge->ItemId);
      w("Quantity", forge->Quantity);
    }
  });
  v("WaitUntilCompleted", n.WaitUntilCompleted);
}

const std::vector<RecordKind<IEntitySpawnerData>>& SpawnerKinds() {
  static const std::vector<RecordKind<IEntitySpawnerData>> kinds{
      KindOf<IEntitySpawnerData, EntitySpawnerData>("EntitySpawnerData"),
      KindOf<IEntitySpawnerData, RandomizedEntitySpawnerData>("RandomizedEntitySpawnerData"),
      KindOf<IEntitySpawnerData, PortalEntitySpawnerData>("PortalEntitySpawnerData")};
  return kinds;
}

template <class V>
void Fields(const V& v, SpawnEntityNode& n) {
  v.KindedList("EntitySpawners", n.EntitySpawners, SpawnerKinds(), [](const auto& w, IEntitySpawnerData& e) {
    // The spawner is stored as its id; the definition pointer is not stored. The tests below are
    // independent, not alternatives: a RandomizedEntitySpawnerData is also an EntitySpawnerData,
    // so it stores ProgressDataNodeInstance and SpawnCount, while a portal spawner passes only the
    // last test.
    w("EntitySpawnerStaticObject", e.SpawnerId);
    if (auto* d = dynamic_cast<EntitySpawnerData*>(&e)) w("ProgressDataNodeInstance", d->ProgressDataNodeInstance);
    if (auto* d = dynamic_cast<RandomizedEntitySpawnerData*>(&e)) w("SpawnCount", d->SpawnCount);
    if (auto* d = dynamic_cast<PortalEntitySpawnerData*>(&e)) {
      w("LinkedMapEntity", d->LinkedMapEntity);
      w("SetId", d->SetId);
    }
  });
  v("LocalPlayerOnly", n.LocalPlayerOnly);
}

template <class V>
void Fields(const V& v, DespawnEntityNode& n) {
  // There is just one type of entry here, so a plain list without "$type" is enough, unlike in
  // SpawnEntityNode. The id has the same key in both.
  v.List("EntitySpawners", n.EntitySpawners,
         [](const auto& w, DespawnEntityNode::Spawner& e) { w("EntitySpawnerStaticObject", e.SpawnerId); });
  v("LocalPlayerOnly", n.LocalPlayerOnly);
}

template <class V>
void Fields(const V& v, StartNewQuestNode& n) {
  // Texts works on an optional list, so the quests go through a copy. If the key is absent on
  // reading, the copy still holds the node's own quests and the assignment puts them back
  // unchanged.
  std::optional<std::vector<std::string>> quests = n.Quests;
  v.Texts("Quests", quests);
  n.Quests = quests.value_or(std::vector<std::string>());
  // No tracked quest is written as an empty text, and an empty text is read back as no tracked
  // quest. The two states are therefore one in the stored form.
  std::string tracked = n.QuestToTrack.value_or(std::string());
  v("QuestToTrack", tracked);
  n.QuestToTrack = tracked.empty() ? std::nullopt : std::optional<std::string>(tracked);
}

// The condition's data: the members of its kind (the kind follows from Condition).
template <class V>
void Fields(const V& v, ICheckConditionNodeData& data) {
  // The four kinds derive directly from the interface, so at most one of these tests succeeds for
  // a record.
  if (auto* d = dynamic_cast<PlayerCombatLevelCheckConditionNodeData*>(&data)) {
    v("Operator", d->Operator, 0, 4);
    v("Level", d->Level);
  }
  if (auto* d = dynamic_cast<QuestEventNodeData*>(&data)) {
    v("Quest", d->Quest);
    // The range alone would let 1 to 9 through, though only 0 and 10 are operators.
    // ReadConditionFields rejects the rest after the read.
    v("Operator", d->Operator, 0, 10);
  }
  if (auto* d = dynamic_cast<GuildEventNodeData*>(&data)) v("IsInGuild", d->IsInGuild);
  if (auto* d = dynamic_cast<FriendEventNodeData*>(&data)) v("HasFriend", d->HasFriend);
}

// Reading is kept apart from writing because it has to validate the condition and create the
// matching record between the two members. The order is fixed: Condition, then the check, then
// OnConditionSet, then NodeData.
void ReadConditionFields(const In& in, CheckConditionNode& n) {
  in("Condition", n.Condition, 0, 30);
  // The range 0 to 30 may contain numbers that name no condition. They are refused here, since
  // OnConditionSet throws std::out_of_range for a value it does not know.
  if (!FindEnumMember(n.Condition)) in.Bad("Condition", "a known condition");
  // Replaces NodeData with an empty record of the right kind, which the next line dereferences and
  // fills. Called after the read, it would discard the loaded values.
  n.OnConditionSet();
  in.Object("NodeData", *n.NodeData, [](const auto& w, ICheckConditionNodeData& d) { Fields(w, d); });
  if (auto* quest = dynamic_cast<QuestEventNodeData*>(n.NodeData.get())) {
    const auto op = static_cast<std::int32_t>(quest->Operator);
    if (op != 0 && op != 10) in.Bad("Operator", "a known quest operator");
  }
}

void WriteConditionFields(const Out& out, CheckConditionNode& n) {
  out("Condition", n.Condition, 0, 30);
  // A node without data gets no NodeData key at all, not a null one.
  if (n.NodeData) out.Object("NodeData", *n.NodeData, [](const auto& w, ICheckConditionNodeData& d) { Fields(w, d); });
}

// The event's data: the highlight events carry a state, every other event none.
template <class V>
void ClientEventFields(const V& v, SendClientEventNode& n) {
  // Only negative numbers are refused, as the upper bound is the largest int32.
  v("EventType", n.EventType, 0, std::numeric_limits<std::int32_t>::max());
  // Only the reader sets up the data from the event type. The writer must leave the node's data
  // alone, or saving could replace the state about to be stored. For an event without data, n.Data
  // is null and the Data key is neither read nor written.
  if constexpr (std::is_same_v<V, In>) n.OnEventSet();
  if (n.Data) {
    v.Object("Data", *n.Data, [](const auto& w, ISendClientEventNodeData& d) {
      if (auto* h = dynamic_cast<PersistentHighlightViewSendClientEventNodeData*>(&d)) w("State", h->State, 0, 1);
    });
  }
}

template <class V>
void Fields(const V& v, CompleteHelperNode& n) {
  // The bounds are the same as for HelperType in StartHelperNode, so a change to one range
  // concerns the other too.
  v("HelperType", n.HelperType, 0, 70);
}

// The awaited event's data: the members of its kind (the kind follows from Event).
template <class V>
void Fields(const V& v, IWaitForEventNodeData& data) {
  // The tests form no else chain: each one that matches adds its members. A kind that matches none
  // stores an empty object. Items and triggers are kept by server id only.
  if (auto* d = dynamic_cast<TriggerActivatedWaitForEventNodeData*>(&data)) v("Trigger", d->TriggerServerId);
  if (auto* d = dynamic_cast<CombatLevelUpWaitForEventNodeData*>(&data)) v("Level", d->Level);
  if (auto* d = dynamic_cast<QuestAcceptedWaitForEventNodeData*>(&data)) v("Quest", d->Quest);
  if (auto* d = dynamic_cast<TaskRewardCollectedWaitForEventNodeData*>(&data)) v("Item", d->Item.ItemServerId);
  if (auto* d = dynamic_cast<UsedConsumableItemWaitForEventNodeData*>(&data)) {
    v("Item", d->Item.ItemServerId);
    v("UseSubCategory", d->UseSubCategory);
    v("ItemSubCategory", d->ItemSubCategory, 0, 1000);
  }
  if (auto* d = dynamic_cast<TaskStartedWithRewardWaitForEventNodeData*>(&data)) v("Item", d->Item.ItemServerId);
  if (auto* d = dynamic_cast<ItemEquippedWaitForEventNodeData*>(&data)) {
    v.List("ItemTypesAndTiers", d->ItemTypesAndTiers, [](const auto&, ItemTypeAndTier&) {});
  }
  if (auto* d = dynamic_cast<EnemyKilledWithTierWaitForEventNodeData*>(&data)) v("Tier", d->Tier);
  if (auto* d = dynamic_cast<ItemActionEventNodeData*>(&data)) v("ItemAction", d->ItemAction, 0, 5);
  if (auto* d = dynamic_cast<TaskQuestCompletedEventNodeData*>(&data)) v("IsDaily", d->IsDaily);
  if (auto* d = dynamic_cast<NpcMerchantActionEventNodeData*>(&data)) {
    v("MerchantAction", d->MerchantAction, 0, 1);
    v("Currency", d->Currency.ItemServerId);
  }
  // Quests is optional here, so no list is written as null and an empty list as [].
  if (auto* d = dynamic_cast<QuestCompletedWaitForEventNodeData*>(&data)) v.Texts("Quests", d->Quests);
  if (auto* d = dynamic_cast<EffectStrategyInvokedWaitForEventNodeData*>(&data)) {
    v("EffectType", d->EffectType, 0, 100000);
  }
  if (auto* d = dynamic_cast<WorkerHiredEventNodeData*>(&data)) v("IsElite", d->IsElite);
  // With both bounds 0, any other number is refused on reading.
  if (auto* d = dynamic_cast<GemActionEventNodeData*>(&data)) v("GemAction", d->GemAction, 0, 0);
  if (auto* d = dynamic_cast<PlayerKilledInTileTypeWaitForEventNodeData*>(&data)) {
    v("TileType", d->TileType, 0, std::numeric_limits<std::int32_t>::max());
  }
  if (auto* d = dynamic_cast<ZoneEnteredWaitForEventNodeData*>(&data)) v("ZoneName", d->ZoneName);
  if (auto* d = dynamic_cast<CollectQuestRewardWaitForEventNodeData*>(&data)) v("QuestNodeGraph", d->QuestNodeGraph);
  if (auto* d = dynamic_cast<AddToCollectionsWaitForEventNodeData*>(&data)) {
    // The bounds span the whole int32 range, so negative numbers are accepted too and no value is
    // refused by the range check.
    v("ItemTypes", d->ItemTypes, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  }
}

// Follows the same order as ReadConditionFields: the event is read and checked, OnEventSet
// prepares the data for it, and only then is NodeData filled. Members absent from the JSON keep
// the node's defaults.
void ReadWaitFields(const In& in, WaitForEventNode& n) {
  in("Event", n.Event, 0, 280);
  if (!FindEnumMember(n.Event)) in.Bad("Event", "a known event");
  n.OnEventSet();
  // Unlike a condition, an event may have no data. NodeData is then null, and whatever the JSON
  // holds under that key is ignored.
  if (n.NodeData) in.Object("NodeData", *n.NodeData, [](const auto& w, IWaitForEventNodeData& d) { Fields(w, d); });
  in("HasTip", n.HasTip);
  in("Tip", n.Tip);
  in("ExtendedTip", n.ExtendedTip);
  in.Object("Highlights", n.Highlights, [](const auto& w, AuthoredHighlights& h) { Highlights(w, h); });
}

// Must name the same keys as ReadWaitFields, since the two are separate and nothing else ties them
// together. It calls neither the check nor OnEventSet, so saving leaves the node's data as it is.
void WriteWaitFields(const Out& out, WaitForEventNode& n) {
  out("Event", n.Event, 0, 280);
  if (n.NodeData) out.Object("NodeData", *n.NodeData, [](const auto& w, IWaitForEventNodeData& d) { Fields(w, d); });
  out("HasTip", n.HasTip);
  out("Tip", n.Tip);
  out("ExtendedTip", n.ExtendedTip);
  out.Object("Highlights", n.Highlights, [](const auto& w, AuthoredHighlights& h) { Highlights(w, h); });
}

// Overload resolution picks the field list by T, and V becomes In or Out from the temporary passed
// to it. A new node type therefore needs its own Fields overload plus a line in
// RegisterQuestGraphAssets.
template <class T>
void RegisterNode(engine::DataAssetRegistry& registry, const char* name) {
  registry.Register<T>(
      name, [](const Json& j, T& node) { Fields(In(j), node); },
      [](const T& node, Json& j) { Fields(Out(j), const_cast<T&>(node)); });
}

}  // namespace

void RegisterQuestGraphAssets(engine::DataAssetRegistry& registry) {
  // Makes repeated calls harmless. The graph type is registered last, so its presence shows that
  // an earlier call got through all the node types before it.
  if (registry.Knows("QuestNodeGraph")) return;
  RegisterNode<RootQuestNode>(registry, "RootQuestNode");
  RegisterNode<RandomChoiceNode>(registry, "RandomChoiceNode");
  RegisterNode<CompleteQuestNode>(registry, "CompleteQuestNode");
  RegisterNode<CollectStaticObjectsRequirementNode>(registry, "CollectStaticObjectsRequirementNode");
  RegisterNode<HasBagItemRequirementNode>(registry, "HasBagItemRequirementNode");
  RegisterNode<HasEquippedItemRequirementNode>(registry, "HasEquippedItemRequirementNode");
  RegisterNode<HasSpaceForBagItemNode>(registry, "HasSpaceForBagItemNode");
  RegisterNode<KillEnemiesRequirementNode>(registry, "KillEnemiesRequirementNode");
  RegisterNode<GiveItemActionNode>(registry, "GiveItemActionNode");
  RegisterNode<TakeItemActionNode>(registry, "TakeItemActionNode");
  RegisterNode<DialogDisplayActionNode>(registry, "DialogDisplayActionNode");
  RegisterNode<DialogForceCloseActionNode>(registry, "DialogForceCloseActionNode");
  RegisterNode<DialogChoiceActionNode>(registry, "DialogChoiceActionNode");
  RegisterNode<TeleportActionNode>(registry, "TeleportActionNode");
  RegisterNode<SaveActionNode>(registry, "SaveActionNode");
  RegisterNode<StartHelperNode>(registry, "StartHelperNode");
  RegisterNode<CompleteHelperNode>(registry, "CompleteHelperNode");
  RegisterNode<SpawnEntityNode>(registry, "SpawnEntityNode");
  RegisterNode<DespawnEntityNode>(registry, "DespawnEntityNode");
  RegisterNode<StartNewQuestNode>(registry, "StartNewQuestNode");
  // This node and the next two skip RegisterNode because the kind of their data depends on a
  // member read just before it, which a plain Fields list does not handle.
  registry.Register<CheckConditionNode>(
      "CheckConditionNode", [](const Json& j, CheckConditionNode& node) { ReadConditionFields(In(j), node); },
      [](const CheckConditionNode& node, Json& j) { WriteConditionFields(Out(j), const_cast<CheckConditionNode&>(node)); });
  registry.Register<SendClientEventNode>(
      "SendClientEventNode", [](const Json& j, SendClientEventNode& node) { ClientEventFields(In(j), node); },
      [](const SendClientEventNode& node, Json& j) { ClientEventFields(Out(j), const_cast<SendClientEventNode&>(node)); });
  registry.Register<WaitForEventNode>(
      "WaitForEventNode", [](const Json& j, WaitForEventNode& node) { ReadWaitFields(In(j), node); },
      [](const WaitForEventNode& node, Json& j) { WriteWaitFields(Out(j), const_cast<WaitForEventNode&>(node)); });
  // The graph's own field list covers only its settings, such as QuestType. Its nodes are not
  // among them; they are handled by the readers and writers registered above.
  engine::RegisterNodeGraph<QuestNodeGraph>(
      registry, "QuestNodeGraph", [](const Json& j, QuestNodeGraph& g) { Fields(In(j), g); },
      [](const QuestNodeGraph& g, Json& j) { Fields(Out(j), const_cast<QuestNodeGraph&>(g)); });
}

}  // namespace varnhold
