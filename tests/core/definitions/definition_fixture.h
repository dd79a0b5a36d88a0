/*
 * Provides the shared engine set-up, fake quest controllers and JSON builders for definition
 * tests. The builders produce stored forms, AddAsset registers them under an address, and Run
 * drives a loading routine to its end. Recorded loading texts, info messages and logged errors are
 * then there to compare. The hooks are shared by the whole process, so the fixture resets them on
 * both sides of each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/json_codec.h"
#include "core/definitions/quest_controller_source.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace varnhold {

// A quest-controller graph known only by the quests it can give.
class FakeQuestController : public IQuestController {
 public:
  FakeQuestController(std::string id, std::vector<std::string> questIds) : _id(std::move(id)) {
    // The vector is taken by value, so its strings can be moved out. Each quest gets a graph
    // reference holding just the id.
    for (auto& questId : questIds) {
      auto quest = std::make_shared<QuestInstance>();
      quest->QuestNodeGraph = std::make_shared<QuestNodeGraphReference>(std::move(questId));
      _quests.push_back(std::move(quest));
    }
  }
  const std::string& Identifier() const override { return _id; }
  std::vector<std::shared_ptr<QuestInstance>> GetPossibleQuests() const override { return _quests; }

 private:
  std::string _id;
  std::vector<std::shared_ptr<QuestInstance>> _quests;
};

// The loaded quest-controller graphs as the NPC definitions find them; registered while enabled.
class FakeQuestControllerSource : public engine::Component, public IQuestControllerSource {
 public:
  std::map<std::string, std::shared_ptr<IQuestController>> Controllers;

  // Registers under the interface type, so code looking for an IQuestControllerSource finds this
  // component without knowing its class.
  void Awake() override {
    engine().singletons().Set(typeid(IQuestControllerSource), engine::Ref<engine::Component>(this));
  }
  std::shared_ptr<IQuestController> GetQuestControllerGraph(const std::string& id) const override {
    auto it = Controllers.find(id);
    return it == Controllers.end() ? nullptr : it->second;
  }
  void Add(std::string id, std::vector<std::string> questIds) {
    // The id is copied here and moved only on the next line, where it becomes the key; moving it
    // here would lose the key. Adding an id again replaces the earlier controller.
    auto controller = std::make_shared<FakeQuestController>(id, std::move(questIds));
    Controllers[std::move(id)] = std::move(controller);
  }
};

// A fresh engine with the definition classes registered, hooks that record loading texts and info
// messages, and data assets registered in code from JSON.
class DefinitionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DefinitionHooks::Reset();
    RegisterDefinitionAssets(e.dataAssets());
    auto& hooks = DefinitionHooks::Instance();
    hooks.SetLoadingText = [this](const std::string& text) { texts.push_back(text); };
    hooks.InfoLog = [this](const std::string& text) { infos.push_back(text); };
  }
  // The hooks capture this and append to texts and infos, so they have to be dropped before the
  // fixture's members are destroyed.
  void TearDown() override { DefinitionHooks::Reset(); }

  // Each load reads the JSON afresh, as a bundle would.
  void AddAsset(const std::string& address, Json asset) {
    // The JSON is captured by value and read only on load, so an entry that does not fit shows up
    // then and not in this call.
    e.assets().RegisterAsset(address, [this, asset] { return e.dataAssets().Read(asset); });
  }
  static Json Group(const std::string& type, Json objects) {
    return Json{{"$type", type}, {"Objects", std::move(objects)}};
  }

  // Runs the routine on the host until it ends (bounded).
  template <class Host>
  void Run(Host& host, engine::Routine routine) {
    // A routine still running at the limit of 200 fails the test, but the caller's next lines are
    // still executed.
    auto handle = host.StartRoutine(std::move(routine));
    ASSERT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 200));
  }

  // Returns the messages in log order, exceptions included; warnings and info are left out.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& entry : e.log().Entries()) {
      if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
        out.push_back(entry.message);
    }
    return out;
  }

  engine::Engine e;
  std::vector<std::string> texts;
  std::vector<std::string> infos;
};

// Small definition builders for the tables.
inline Json ItemJson(const std::string& type, int id, const std::string& itemType, const std::string& name,
                     Json extra = Json::object()) {
  Json j{{"$type", type},
         {"name", name},
         {"ServerData", {{"ServerId", id}}},
         {"ItemData", {{"Name", name}, {"Type", itemType}}}};
  // The merge is shallow: an extra ItemData replaces the one above entirely, Name and Type
  // included, so a caller passing one must give every member it needs.
  j.update(extra);
  return j;
}
// HasLootPack is set whatever the id; lootPackId is meant to match the id given to LootPackJson.
inline Json EnemyJson(int id, const std::string& name, int lootPackId, bool boss = false) {
  return Json{{"$type", "EnemyNpc"},
              {"ServerData", {{"ServerId", id}}},
              {"NpcData", {{"Name", name}, {"Type", "Enemy"}}},
              {"EnemyNpcData",
               {{"IsBoss", boss}, {"HasLootPack", true}, {"LootPackItem", {{"ItemId", lootPackId}}}}}};
}
inline Json LootPackJson(int id, std::vector<int> lootIds) {
  // Created as an array explicitly, so an empty lootIds gives an empty list and not null. An id
  // given twice is listed twice.
  Json loot = Json::array();
  for (int lootId : lootIds) loot.push_back({{"ItemId", lootId}, {"ItemCount", 1}});
  return ItemJson("PackItem", id, "PackItem", "Pack " + std::to_string(id),
                  {{"PackData", {{"ItemsAsLoot", loot}}}});
}

}  // namespace varnhold
