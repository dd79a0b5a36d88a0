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

[[noreturn]] void Bad(const std::string& member, const std::string& expected) {
  throw engine::DataAssetError("Member '" + member + "' is not " + expected);
}

const Json* Find(const Json& j, const char* name) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(name);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

std::int32_t Int(const Json& m, const char* name) {
  if (!m.is_number_integer()) Bad(name, "a whole number");
  const auto i = m.get<std::int64_t>();
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    Bad(name, "a 32-bit number");
  return static_cast<std::int32_t>(i);
}

void Read(const Json& j, const char* name, bool& v) {
  if (const Json* m = Find(j, name)) {
    if (!m->is_boolean()) Bad(name, "true or false");
    v = m->get<bool>();
  }
}
void Read(const Json& j, const char* name, std::int32_t& v) {
  if (const Json* m = Find(j, name)) v = Int(*m, name);
}
void Read(const Json& j, const char* name, std::string& v) {
  if (const Json* m = Find(j, name)) {
    if (!m->is_string()) Bad(name, "a text");
    v = m->get<std::string>();
  }
}
void Read(const Json& j, const char* name, std::vector<std::string>& v) {
  if (const Json* m = Find(j, name)) {
    if (!m->is_array()) Bad(name, "a list");
    v.clear();
    for (const Json& e : *m) {
      if (!e.is_string()) Bad(name, "a list of texts");
      v.push_back(e.get<std::string>());
    }
  }
}
// An enumeration by member name or number; a value the enumeration does not define is refused.
template <class E>
requires DescribedEnum<E>
void Read(const Json& j, const char* name, E& v) {
  const Json* m = Find(j, name);
  if (!m) return;
  if (m->is_string()) {
    for (const auto& member : EnumTraits<E>::Members()) {
      if (m->get<std::string>() == member.Name) {
        v = member.Value;
        return;
      }
    }
    Bad(name, "a known value");
  }
  const E value = static_cast<E>(Int(*m, name));
  if (!FindEnumMember(value)) Bad(name, "a known value");
  v = value;
}
// The few enumerations without a name table: by number within their range.
template <class E>
void ReadNumber(const Json& j, const char* name, E& v, std::int32_t min, std::int32_t max) {
  if (const Json* m = Find(j, name)) {
    const std::int32_t raw = Int(*m, name);
    if (raw < min || raw > max) Bad(name, "a known value");
    v = static_cast<E>(raw);
  }
}

template <class T>
void Write(Json& j, const char* name, const T& v) {
  if constexpr (std::is_enum_v<T>) {
    j[name] = static_cast<std::int32_t>(v);
  } else {
    j[name] = v;
  }
}

void Fields(const Json& j, RequiredQuestCompletedQuestControllerNode& n) {
  Read(j, "Quests", n.Quests);
  ReadNumber(j, "Mode", n.Mode, 0, 1);
  ReadNumber(j, "Expiry", n.Expiry, 0, 3);
}
void Fields(const Json& j, RequiredStatsQuestControllerNode& n) {
  Read(j, "AllowFailRequirements", n.AllowFailRequirements);
  if (const Json* m = Find(j, "Stats")) {
    if (!m->is_array()) Bad("Stats", "a list");
    n.Stats.clear();
    for (const Json& e : *m) {
      StatValue stat;
      Read(e, "IsSkill", stat.IsSkill);
      Read(e, "StatType", stat.StatType);
      Read(e, "SkillType", stat.SkillType);
      Read(e, "Value", stat.Value);
      n.Stats.push_back(stat);
    }
  }
}
void Fields(const Json& j, GotoQuestControllerNode& n) { Read(j, "Quest", n.Quest); }
void Fields(const Json& j, RequiredTimeSinceStartQuestControllerNode& n) {
  Read(j, "Quest", n.Quest);
  if (const Json* m = Find(j, "Action")) {
    const std::int32_t raw = Int(*m, "Action");
    if (raw != 0 && raw != 10) Bad("Action", "a known value");
    n.Action = static_cast<RequiredTimeSinceStartQuestControllerNode::QuestAction>(raw);
  }
  ReadNumber(j, "TimeSinceInterval", n.TimeSinceInterval, 0, 1);
}
void Fields(const Json& j, RequiredQuestActiveQuestControllerNode& n) { Read(j, "Quests", n.Quests); }
void Fields(const Json& j, RandomChoiceQuestControllerNode& n) { ReadNumber(j, "Mode", n.Mode, 0, 3); }
void Fields(const Json&, RootQuestControllerNode&) {}
void Fields(const Json&, TerminalQuestControllerNode&) {}

void Out(const RequiredQuestCompletedQuestControllerNode& n, Json& j) {
  Write(j, "Quests", n.Quests);
  Write(j, "Mode", n.Mode);
  Write(j, "Expiry", n.Expiry);
}
void Out(const RequiredStatsQuestControllerNode& n, Json& j) {
  Write(j, "AllowFailRequirements", n.AllowFailRequirements);
  Json stats = Json::array();
  for (const StatValue& s : n.Stats) {
    stats.push_back({{"IsSkill", s.IsSkill},
                     {"StatType", static_cast<std::int32_t>(s.StatType)},
                     {"SkillType", static_cast<std::int32_t>(s.SkillType)},
                     {"Value", s.Value}});
  }
  j["Stats"] = std::move(stats);
}
void Out(const GotoQuestControllerNode& n, Json& j) { Write(j, "Quest", n.Quest); }
void Out(const RequiredTimeSinceStartQuestControllerNode& n, Json& j) {
  Write(j, "Quest", n.Quest);
  Write(j, "Action", n.Action);
  Write(j, "TimeSinceInterval", n.TimeSinceInterval);
}
void Out(const RequiredQuestActiveQuestControllerNode& n, Json& j) { Write(j, "Quests", n.Quests); }
void Out(const RandomChoiceQuestControllerNode& n, Json& j) { Write(j, "Mode", n.Mode); }
void Out(const RootQuestControllerNode&, Json&) {}
void Out(const TerminalQuestControllerNode&, Json&) {}

template <class T>
void RegisterControllerNode(engine::DataAssetRegistry& registry, const char* name) {
  registry.Register<T>(
      name, [](const Json& j, T& node) { Fields(j, node); }, [](const T& node, Json& j) { Out(node, j); });
}

// A list of entries each read by itself; one that does not fit is left out with its reason.
template <class Group, class ReadEntry>
void ReadEntries(const Json& j, Group& group, ReadEntry read) {
  group.Objects.clear();
  group.ReadErrors.clear();
  const Json* objects = Find(j, "Objects");
  if (!objects) return;
  if (!objects->is_array()) Bad("Objects", "a list");
  for (std::size_t i = 0; i < objects->size(); ++i) {
    const Json& entry = (*objects)[i];
    if (entry.is_null()) {
      group.Objects.push_back(nullptr);
      continue;
    }
    try {
      group.Objects.push_back(read(entry));
    } catch (const std::exception& e) {
      group.ReadErrors.push_back({"Objects[" + std::to_string(i) + "]", e.what()});
    }
  }
}

}  // namespace

void RegisterQuestDefinitionAssets(engine::DataAssetRegistry& registry) {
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
        Read(j, "ServerId", g.ServerData().ServerId);
        Read(j, "GivesDailyQuests", g.GivesDailyQuests);
      },
      [](const QuestControllerNodeGraph& g, Json& j) {
        j["ServerId"] = g.ServerData().ServerId;
        j["GivesDailyQuests"] = g.GivesDailyQuests;
      });
  registry.Register<QuestChain>(
      "QuestChain",
      [](const Json& j, QuestChain& c) {
        if (const Json* data = Find(j, "ServerData")) Read(*data, "ServerId", c.ServerData().ServerId);
        Read(j, "Name", c.Name);
        Read(j, "Description", c.Description);
        Read(j, "Completed", c.Completed);
        Read(j, "QuestList", c.QuestList);
      },
      [](const QuestChain& c, Json& j) {
        j["ServerData"] = {{"ServerId", c.ServerData().ServerId}};
        j["Name"] = c.Name;
        j["Description"] = c.Description;
        j["Completed"] = c.Completed;
        j["QuestList"] = c.QuestList;
      });

  engine::DataAssetRegistry* reg = &registry;
  registry.Register<BundleGroupData_QuestInstances>(
      "BundleGroupData_QuestInstances", [reg](const Json& j, BundleGroupData_QuestInstances& group) {
        ReadEntries(j, group, [reg](const Json& entry) {
          auto instance = std::make_shared<QuestInstance>();
          const Json* graph = Find(entry, "QuestNodeGraph");
          if (!graph) Bad("QuestNodeGraph", "set");
          instance->QuestNodeGraph = reg->ReadAs<QuestNodeGraph>(*graph);
          Read(entry, "QuestType", instance->QuestType);
          Read(entry, "DoNotTrack", instance->DoNotTrack);
          return instance;
        });
      });
  registry.Register<BundleGroupData_QuestChains>(
      "BundleGroupData_QuestChains", [reg](const Json& j, BundleGroupData_QuestChains& group) {
        ReadEntries(j, group, [reg](const Json& entry) { return reg->ReadAs<QuestChain>(entry); });
      });
  registry.Register<BundleGroupData_QuestControllers>(
      "BundleGroupData_QuestControllers", [reg](const Json& j, BundleGroupData_QuestControllers& group) {
        ReadEntries(j, group,
                    [reg](const Json& entry) { return reg->ReadAs<QuestControllerNodeGraph>(entry); });
      });
}

}  // namespace varnhold
