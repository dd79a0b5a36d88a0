/*
 * Teaches the asset registry to read quest controllers, chains and the three quest bundle groups
 * from JSON, and to write the controllers and chains back. Typed ReadMember overloads do the
 * checking: an absent member keeps the target's value, and one of the wrong kind throws.
 * ReadGroupEntries catches such errors entry by entry, so one bad entry does not cost the group
 * the others. The field readers and writers are overloads on the node type, which lets one
 * template register every controller node.
 */
#include "quests/loaders/quest_groups.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data_asset.h"
#include "engine/graph/node_graph.h"
#include "quests/graph/quest_node_graph.h"
#include "shared/text/enum_traits.h"

namespace varnhold {
namespace {

using Json = nlohmann::json;

// Throws, so a reader stops at the first bad member. Inside a group's entry ReadGroupEntries
// catches it and records the text.
[[noreturn]] void BadGroupMember(const std::string& member, const std::string& expected) {
  throw engine::DataAssetError("Member '" + member + "' is not " + expected);
}

// Absent, explicitly null and "not an object at all" give the same answer, null. The readers take
// that as "leave the default", so a value set to null in the asset does not reset anything.
const Json* GroupMember(const Json& j, const char* name) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(name);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

std::int32_t WholeNumber(const Json& m, const char* name) {
  // Tests the JSON number's kind and not its value, so 3 passes but 3.0, which is parsed as a
  // floating-point number, is refused.
  if (!m.is_number_integer()) BadGroupMember(name, "a whole number");
  // Taken as 64 bits first so the range can be checked: 2147483648 is refused here, where a direct
  // 32-bit read would turn it into a negative number.
  const auto i = m.get<std::int64_t>();
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    BadGroupMember(name, "a 32-bit number");
  return static_cast<std::int32_t>(i);
}

void ReadMember(const Json& j, const char* name, bool& v) {
  if (const Json* m = GroupMember(j, name)) {
    if (!m->is_boolean()) BadGroupMember(name, "true or false");
    v = m->get<bool>();
  }
}
void ReadMember(const Json& j, const char* name, std::int32_t& v) {
  if (const Json* m = GroupMember(j, name)) v = WholeNumber(*m, name);
}
void ReadMember(const Json& j, const char* name, std::string& v) {
  if (const Json* m = GroupMember(j, name)) {
    if (!m->is_string()) BadGroupMember(name, "a text");
    v = m->get<std::string>();
  }
}
void ReadMember(const Json& j, const char* name, std::vector<std::string>& v) {
  if (const Json* m = GroupMember(j, name)) {
    if (!m->is_array()) BadGroupMember(name, "a list");
    // The list in the asset replaces the old contents. An empty list therefore empties v, while a
    // missing one leaves it as it was.
    v.clear();
    for (const Json& e : *m) {
      if (!e.is_string()) BadGroupMember(name, "a list of texts");
      v.push_back(e.get<std::string>());
    }
  }
}
// An enumeration by member name or number; a value the enumeration does not define is refused.
template <class E>
requires DescribedEnum<E>
void ReadMember(const Json& j, const char* name, E& v) {
  const Json* m = GroupMember(j, name);
  if (!m) return;
  // Names must match exactly, including case. A number written as text, such as "2", is looked up
  // as a name and not converted.
  if (m->is_string()) {
    for (const auto& member : EnumTraits<E>::Members()) {
      if (m->get<std::string>() == member.Name) {
        v = member.Value;
        return;
      }
    }
    BadGroupMember(name, "a known value");
  }
  const E value = static_cast<E>(WholeNumber(*m, name));
  // The cast accepts numbers that belong to no member, so the check has to follow it; v is
  // assigned only after it has passed.
  if (!FindEnumMember(value)) BadGroupMember(name, "a known value");
  v = value;
}
// The few enumerations without a name table: by number within their range.
template <class E>
void ReadNumbered(const Json& j, const char* name, E& v, std::int32_t min, std::int32_t max) {
  // Both bounds are inclusive, and the range has to be free of gaps because the values between
  // them are not checked one by one.
  if (const Json* m = GroupMember(j, name)) {
    const std::int32_t raw = WholeNumber(*m, name);
    if (raw < min || raw > max) BadGroupMember(name, "a known value");
    v = static_cast<E>(raw);
  }
}

template <class T>
void WriteMember(Json& j, const char* name, const T& v) {
  // Enumerations are written as their number, a form that both ReadMember and ReadNumbered accept.
  if constexpr (std::is_enum_v<T>) {
    j[name] = static_cast<std::int32_t>(v);
  } else {
    j[name] = v;
  }
}

void ControllerFields(const Json& j, RequiredQuestCompletedQuestControllerNode& n) {
  ReadMember(j, "Quests", n.Quests);
  ReadNumbered(j, "Mode", n.Mode, 0, 1);
  ReadNumbered(j, "Expiry", n.Expiry, 0, 3);
}
void ControllerFields(const Json& j, RequiredStatsQuestControllerNode& n) {
  ReadMember(j, "AllowFailRequirements", n.AllowFailRequirements);
  if (const Json* m = GroupMember(j, "Stats")) {
    if (!m->is_array()) BadGroupMember("Stats", "a list");
    // Clears what the node held before, so reading into a used node does not append to its old
    // stats.
    n.Stats.clear();
    for (const Json& e : *m) {
      StatValue stat;
      // Members that an entry leaves out keep the defaults of a fresh StatValue, since stat is
      // created anew in each round.
      ReadMember(e, "IsSkill", stat.IsSkill);
      ReadMember(e, "StatType", stat.StatType);
      ReadMember(e, "SkillType", stat.SkillType);
      ReadMember(e, "Value", stat.Value);
      n.Stats.push_back(stat);
    }
  }
}
void ControllerFields(const Json& j, GotoQuestControllerNode& n) { ReadMember(j, "Quest", n.Quest); }
void ControllerFields(const Json& j, RequiredTimeSinceStartQuestControllerNode& n) {
  ReadMember(j, "Quest", n.Quest);
  if (const Json* m = GroupMember(j, "Action")) {
    const std::int32_t raw = WholeNumber(*m, "Action");
    // The two accepted values are not adjacent, so ReadNumbered with the range 0 to 10 would also
    // let 1 to 9 through.
    if (raw != 0 && raw != 10) BadGroupMember("Action", "a known value");
    n.Action = static_cast<RequiredTimeSinceStartQuestControllerNode::QuestAction>(raw);
  }
  ReadNumbered(j, "TimeSinceInterval", n.TimeSinceInterval, 0, 1);
}
void ControllerFields(const Json& j, RequiredQuestActiveQuestControllerNode& n) {
  ReadMember(j, "Quests", n.Quests);
}
void ControllerFields(const Json& j, RandomChoiceQuestControllerNode& n) {
  ReadNumbered(j, "Mode", n.Mode, 0, 3);
}
// These two node types have no fields of their own here, but RegisterControllerNode calls
// ControllerFields for each type it is used with, so the empty overloads must exist.
void ControllerFields(const Json&, RootQuestControllerNode&) {}
void ControllerFields(const Json&, TerminalQuestControllerNode&) {}

void ControllerOut(const RequiredQuestCompletedQuestControllerNode& n, Json& j) {
  WriteMember(j, "Quests", n.Quests);
  WriteMember(j, "Mode", n.Mode);
  WriteMember(j, "Expiry", n.Expiry);
}
void ControllerOut(const RequiredStatsQuestControllerNode& n, Json& j) {
  WriteMember(j, "AllowFailRequirements", n.AllowFailRequirements);
  Json stats = Json::array();
  for (const StatValue& s : n.Stats) {
    // The keys must stay the same as those ControllerFields reads; a renamed one would be skipped
    // on reading and leave the default without an error.
    stats.push_back({{"IsSkill", s.IsSkill},
                     {"StatType", static_cast<std::int32_t>(s.StatType)},
                     {"SkillType", static_cast<std::int32_t>(s.SkillType)},
                     {"Value", s.Value}});
  }
  j["Stats"] = std::move(stats);
}
void ControllerOut(const GotoQuestControllerNode& n, Json& j) { WriteMember(j, "Quest", n.Quest); }
void ControllerOut(const RequiredTimeSinceStartQuestControllerNode& n, Json& j) {
  WriteMember(j, "Quest", n.Quest);
  WriteMember(j, "Action", n.Action);
  WriteMember(j, "TimeSinceInterval", n.TimeSinceInterval);
}
void ControllerOut(const RequiredQuestActiveQuestControllerNode& n, Json& j) {
  WriteMember(j, "Quests", n.Quests);
}
void ControllerOut(const RandomChoiceQuestControllerNode& n, Json& j) { WriteMember(j, "Mode", n.Mode); }
void ControllerOut(const RootQuestControllerNode&, Json&) {}
void ControllerOut(const TerminalQuestControllerNode&, Json&) {}

template <class T>
void RegisterControllerNode(engine::DataAssetRegistry& registry, const char* name) {
  // The argument type selects the overloads, so a new node type needs its ControllerFields and
  // ControllerOut declared above before it can be registered.
  registry.Register<T>(
      name, [](const Json& j, T& node) { ControllerFields(j, node); },
      [](const T& node, Json& j) { ControllerOut(node, j); });
}

// A list of entries each read by itself; one that does not fit is left out with its reason.
template <class Group, class ReadEntry>
void ReadGroupEntries(const Json& j, Group& group, ReadEntry read) {
  // Both lists are emptied first, so a group that is read again carries over neither entries nor
  // errors. A group without "Objects" ends up empty, which is not an error.
  group.Objects.clear();
  group.ReadErrors.clear();
  const Json* objects = GroupMember(j, "Objects");
  if (!objects) return;
  // Thrown outside the try below, so this refuses the whole group and not just one entry.
  if (!objects->is_array()) BadGroupMember("Objects", "a list");
  for (std::size_t i = 0; i < objects->size(); ++i) {
    const Json& entry = (*objects)[i];
    if (entry.is_null()) {
      // A null entry is kept as a null pointer and not reported; BuildTables passes over it.
      group.Objects.push_back(nullptr);
      continue;
    }
    try {
      group.Objects.push_back(read(entry));
    } catch (const std::exception& e) {
      // The index is the position in the asset. With entries 0 to 3 and entry 1 refused, the error
      // says Objects[1], while the asset's entry 2 now stands at index 1 of group.Objects.
      group.ReadErrors.push_back({"Objects[" + std::to_string(i) + "]", e.what()});
    }
  }
}

}  // namespace

void RegisterQuestDefinitionAssets(engine::DataAssetRegistry& registry) {
  // One known type stands for the whole set, so a repeated call registers nothing twice.
  if (registry.Knows("QuestControllerNodeGraph")) return;
  RegisterControllerNode<RootQuestControllerNode>(registry, "RootQuestControllerNode");
  RegisterControllerNode<RequiredQuestCompletedQuestControllerNode>(
      registry, "RequiredQuestCompletedQuestControllerNode");
  RegisterControllerNode<RequiredStatsQuestControllerNode>(registry, "RequiredStatsQuestControllerNode");
  RegisterControllerNode<GotoQuestControllerNode>(registry, "GotoQuestControllerNode");
  RegisterControllerNode<RequiredTimeSinceStartQuestControllerNode>(
      registry, "RequiredTimeSinceStartQuestControllerNode");
  RegisterControllerNode<TerminalQuestControllerNode>(registry, "TerminalQuestControllerNode");
  RegisterControllerNode<RequiredQuestActiveQuestControllerNode>(registry,
                                                                 "RequiredQuestActiveQuestControllerNode");
  RegisterControllerNode<RandomChoiceQuestControllerNode>(registry, "RandomChoiceQuestControllerNode");
  engine::RegisterNodeGraph<QuestControllerNodeGraph>(
      registry, "QuestControllerNodeGraph",
      [](const Json& j, QuestControllerNodeGraph& g) {
        // The graph's server id is a member at its top level, unlike a chain's, which sits inside
        // "ServerData".
        ReadMember(j, "ServerId", g.ServerData().ServerId);
        ReadMember(j, "GivesDailyQuests", g.GivesDailyQuests);
      },
      [](const QuestControllerNodeGraph& g, Json& j) {
        j["ServerId"] = g.ServerData().ServerId;
        j["GivesDailyQuests"] = g.GivesDailyQuests;
      });
  registry.Register<QuestChain>(
      "QuestChain",
      [](const Json& j, QuestChain& c) {
        // The id is read only when "ServerData" is present; otherwise the chain keeps the id it
        // was created with.
        if (const Json* data = GroupMember(j, "ServerData"))
          ReadMember(*data, "ServerId", c.ServerData().ServerId);
        ReadMember(j, "Name", c.Name);
        ReadMember(j, "Description", c.Description);
        ReadMember(j, "Completed", c.Completed);
        ReadMember(j, "QuestList", c.QuestList);
      },
      [](const QuestChain& c, Json& j) {
        // Writes the same nesting the reader expects. QuestLinksDictionary is not among the
        // fields, so the links do not survive a write and a read and have to be derived again.
        j["ServerData"] = {{"ServerId", c.ServerData().ServerId}};
        j["Name"] = c.Name;
        j["Description"] = c.Description;
        j["Completed"] = c.Completed;
        j["QuestList"] = c.QuestList;
      });

  // The group readers keep this pointer and use it after this function has returned, so the
  // registry must stay alive and at the same address for as long as they can be called.
  engine::DataAssetRegistry* reg = &registry;
  registry.Register<BundleGroupData_QuestInstances>(
      "BundleGroupData_QuestInstances", [reg](const Json& j, BundleGroupData_QuestInstances& group) {
        ReadGroupEntries(j, group, [reg](const Json& entry) {
          auto instance = std::make_shared<QuestInstance>();
          const Json* graph = GroupMember(entry, "QuestNodeGraph");
          // The graph is the one required member: without it the entry fails with "Member
          // 'QuestNodeGraph' is not set". QuestType and DoNotTrack fall back to the instance's
          // defaults.
          if (!graph) BadGroupMember("QuestNodeGraph", "set");
          instance->QuestNodeGraph = reg->ReadAs<QuestNodeGraph>(*graph);
          ReadMember(entry, "QuestType", instance->QuestType);
          ReadMember(entry, "DoNotTrack", instance->DoNotTrack);
          return instance;
        });
      });
  registry.Register<BundleGroupData_QuestChains>(
      "BundleGroupData_QuestChains", [reg](const Json& j, BundleGroupData_QuestChains& group) {
        // A chain in a group goes through the "QuestChain" reader registered above, so its fields
        // are described in one place whether it is read alone or in a group.
        ReadGroupEntries(j, group, [reg](const Json& entry) { return reg->ReadAs<QuestChain>(entry); });
      });
  registry.Register<BundleGroupData_QuestControllers>(
      "BundleGroupData_QuestControllers", [reg](const Json& j, BundleGroupData_QuestControllers& group) {
        ReadGroupEntries(j, group,
                         [reg](const Json& entry) { return reg->ReadAs<QuestControllerNodeGraph>(entry); });
      });
}

}  // namespace varnhold
