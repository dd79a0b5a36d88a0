#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scenes.h"
#include "engine/ui/rect_transform.h"
#include "quests/helper/helper_manager.h"
#include "quests/helper/helper_manager_builder.h"
#include "quests/helper/player_helper.h"
#include "ui/dialogs/common_dialogs.h"

namespace varnhold {

// A completable action that writes its starts and stops to a shared log and reports on demand.
class HelperLogAction : public CompletableHelperAction {
 public:
  std::string Name;
  std::vector<std::string>* Log = nullptr;
  void StartAction() override { Log->push_back("start " + Name); }
  void StopAction() override { Log->push_back("stop " + Name); }
  void Report() { ReportComplete(); }
};

// An action that only sets something up: never ends its step.
class HelperLogSetupAction : public HelperAction {
 public:
  std::string Name;
  std::vector<std::string>* Log = nullptr;
  void StartAction() override { Log->push_back("start " + Name); }
  void StopAction() override { Log->push_back("stop " + Name); }
};

// The helper manager with its presentation, and helpers authored as lists of steps of named actions
// (a name starting with '=' is a setup action).
struct HelperRuntimeFixture : ::testing::Test {
  using StepList = std::vector<std::vector<std::string>>;

  engine::SceneObject& Root() {
    if (!root) root = &HelperManagerBuilder::BuildRoot(e.activeScene());
    return *root;
  }

  PlayerHelper& AddHelper(HelperType type, const StepList& steps) {
    engine::SceneObject& helperObject =
        e.activeScene().CreateObject("Helper" + std::to_string(int(type)), &Root());
    for (std::size_t s = 0; s < steps.size(); ++s) {
      engine::SceneObject& step = e.activeScene().CreateObject("Step" + std::to_string(s), &helperObject);
      for (const std::string& name : steps[s]) {
        if (!name.empty() && name[0] == '=') {
          auto& a = step.AddComponent<HelperLogSetupAction>();
          a.Name = name.substr(1);
          a.Log = &log;
        } else {
          auto& a = step.AddComponent<HelperLogAction>();
          a.Name = name;
          a.Log = &log;
          actions[name] = &a;
        }
      }
      step.AddComponent<HelperStep>();
    }
    auto& helper = helperObject.AddComponent<PlayerHelper>();
    helper.HelperType = type;
    return helper;
  }

  HelperManager& Finish() {
    manager = &HelperManagerBuilder::Finish(Root());
    return *manager;
  }

  HelperCallback Counting(int& count) {
    return [&count] { ++count; };
  }

  engine::Engine e;
  engine::SceneObject* root = nullptr;
  HelperManager* manager = nullptr;
  std::vector<std::string> log;
  std::map<std::string, HelperLogAction*> actions;
};

}  // namespace varnhold
