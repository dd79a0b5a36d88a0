/*
 * Loads default texts from a data asset, then asks the server for the values of those same keys.
 * Awake starts a repeating timer, but its ticks do nothing until Load has created the service.
 * Load must read the defaults before its first fetch, because their keys are what the fetch
 * requests.
 */
#include "core/settings/remote_config_manager.h"

#include <algorithm>
#include <set>

#include "core/assets/addressable_resources.h"

namespace varnhold {

void RemoteConfigManager::Awake() {
  SceneSingleton<RemoteConfigManager>::Awake();
  RemoteConfigData::RegisterType(engine().dataAssets());
  // The timer takes milliseconds: 1 minute * 60000 = 60000.
  _timer =
      std::make_unique<MainThreadTimer>(FetchIntervalMinutes * 60000.0, nullptr, engine().timerService());
  _timer->SetAutoReset(true);
  _timer->EnableTimer(true, [this](engine::ThreadTimer*, const engine::ElapsedArgs&) { OnTimerElapsed(); });
}

void RemoteConfigManager::OnDestroy() {
  if (_progress) _progress->Release();
  _progress.reset();
  if (_timer) _timer->Dispose();
  _timer.reset();
  _configService.reset();
}

void RemoteConfigManager::OnTimerElapsed() {
  // Before Load has made the service, or after OnDestroy has dropped it, there is nothing to ask.
  if (!_configService) return;
  StartRoutine(_configService->Fetch(DefaultKeys()));
}

std::vector<std::string> RemoteConfigManager::DefaultKeys() const {
  std::vector<std::string> keys;
  keys.reserve(_defaultValues.size());
  for (const auto& [key, text] : _defaultValues) keys.push_back(key);
  return keys;
}

bool RemoteConfigManager::DefaultText(const std::string& keyString, std::string& text) const {
  for (const auto& [key, value] : _defaultValues) {
    if (key == keyString) {
      text = value;
      return true;
    }
  }
  return false;
}

engine::Routine RemoteConfigManager::Load() {
  if (_loaded) co_return;

  // A Load that runs again before one has finished gives back the earlier handle first.
  if (_progress) _progress->Release();
  _progress = AddressableResources::LoadAssetAsync<RemoteConfigData>(RemoteConfigDataAssetPath);
  auto done = _progress->WaitForDone();
  co_yield done;

  _defaultValues.clear();
  // A data asset that failed to load has been reported by its wrapper; the lookups then have no defaults.
  if (std::shared_ptr<RemoteConfigData> data = _progress->IsValid() ? _progress->Result() : nullptr) {
    // Tracks the keys taken so far: for A=1, B=2, A=3 the result is A=1, B=2, and A=3 is logged.
    std::set<std::string> seen;
    for (const auto& entry : data->DefaultValues) {
      // A key given twice is a fault of the data; the first default stands.
      if (!seen.insert(entry.RemoteValueKey).second) {
        Logger::Instance().LogError("RemoteConfigData has more than one default for '" +
                                    entry.RemoteValueKey + "'");
        continue;
      }
      _defaultValues.emplace_back(entry.RemoteValueKey, entry.DefaultValue);
    }
  }

  // An existing service is kept, along with its subscription and the answers it holds.
  if (!_configService) _configService = std::make_unique<RemoteConfigService>(FirstAnswerTimeoutSeconds);

  auto fetch = _configService->Fetch(DefaultKeys());
  co_yield fetch;
  if (!_configService->Fetched()) {
    Logger::Instance().LogWarn("RemoteConfigManager got no answer from the server; using the default values");
  }
  // Set even without an answer, so start-up goes on; the timer keeps asking and later answers are
  // used.
  _loaded = true;
}

}  // namespace varnhold
