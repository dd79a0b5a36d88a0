#pragma once

#include <map>
#include <string>

#include "entities/players/player_world.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// A player world with a popup manager and a remote configuration whose values the test sets.
class MetaWorld : public PlayerWorld {
 protected:
  MetaWorld() {
    popups = &world.Common().AddComponent<PopupManager>();
    world.Pump();
  }

  // Loads the remote configuration with these values as the server's answer (their defaults alike).
  void LoadRemoteConfig(const std::map<std::string, std::string>& values) {
    world.Engine().assets().RegisterAsset(RemoteConfigManager::RemoteConfigDataAssetPath, [values] {
      auto data = std::make_shared<RemoteConfigData>();
      for (const auto& [key, value] : values) {
        data->DefaultValues.push_back({key, value});
        data->RemoteValueKeys.push_back(key);
      }
      return data;
    });
    config = &world.Common().AddComponent<RemoteConfigManager>();
    engine::RoutineHandle load =
        world.Common().GetComponent<MainThreadDispatcher>()->StartRoutine(config->Load());
    ASSERT_TRUE(world.PumpUntil([&] { return config->Service() != nullptr; }, 100));
    auto answer = std::make_shared<ServerRemoteConfigsPacket>();
    for (const auto& [key, value] : values) answer->Data[key] = value;
    world.Server().Send(answer);
    ASSERT_TRUE(world.PumpUntil([&] { return !load.IsRunning(); }, 100));
  }

  std::vector<std::string> InfoTexts() const {
    return {popups->InfoMessages().begin(), popups->InfoMessages().end()};
  }

  PopupManager* popups = nullptr;
};

}  // namespace varnhold
