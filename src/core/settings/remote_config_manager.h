#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/threading/main_thread_timer.h"
#include "core/settings/remote_config_data.h"
#include "core/settings/remote_config_service.h"
#include "core/scenes/scene_singleton.h"
#include "shared/util/logger.h"
#include "shared/config/remote_config_key.h"

namespace varnhold {

// Switches and limits set by the game server: local defaults from a data asset, the server's values
// fetched over the game session and refreshed every minute, typed lookups by key. Main thread only,
// apart from the refresh timer's tick, which only posts to the main thread.
class RemoteConfigManager : public SceneSingleton<RemoteConfigManager> {
 public:
  static constexpr const char* RemoteConfigDataAssetPath = "Assets/Data/RemoteConfigData.asset";
  static constexpr int FetchIntervalMinutes = 1;

  // How long Load waits for the server's first answer before it goes on with the defaults (a late
  // answer still counts).
  float FirstAnswerTimeoutSeconds = 10.f;

  // Loads the defaults and performs the first fetch; later calls end at once.
  engine::Routine Load();
  bool Loaded() const { return _loaded; }

  // The remote value, else the default (with a warning), else the type's empty value (with an error).
  // T is bool, int or std::string.
  template <class T>
  T GetValue(RemoteConfigKey key) const;

  // The keys of the defaults, in the data asset's order.
  std::vector<std::string> DefaultKeys() const;
  IRemoteConfigService* Service() const { return _configService.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnTimerElapsed();
  bool DefaultText(const std::string& keyString, std::string& text) const;

  std::unique_ptr<MainThreadTimer> _timer;
  std::unique_ptr<IRemoteConfigService> _configService;
  // Key -> default text, in the data asset's order.
  std::vector<std::pair<std::string, std::string>> _defaultValues;
  RemoteConfigDataHandle _progress;
  bool _loaded = false;
};

template <class T>
T RemoteConfigManager::GetValue(RemoteConfigKey key) const {
  const std::string& keyString = RemoteConfigKeyHelper::ToKeyString(key);
  T value{};
  if (_configService && _configService->GetValue(keyString, value)) return value;
  Logger::Instance().LogWarn("RemoteConfigManager unable to find remote value for '" + keyString + "'");
  std::string text;
  if (DefaultText(keyString, text)) {
    if (ConvertRemoteValue(text, value)) return value;
    Logger::Instance().LogError("RemoteConfigManager local default value for '" + keyString +
                                "' cannot be converted: '" + text + "'");
    return T{};
  }
  Logger::Instance().LogError("RemoteConfigManager unable to find local default value for '" + keyString +
                              "'");
  return T{};
}

}  // namespace varnhold
