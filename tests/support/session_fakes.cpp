/*
 * Records world-layer requests as plain text in Calls, so a test can check their order. The
 * routines give up one frame, so their callers really have to wait for them.
 */
#include "support/session_fakes.h"

#include <algorithm>
#include <stdexcept>

namespace vhtest {

void RecordingSessionWorld::Awake() {
  engine().singletons().Set(typeid(varnhold::ISessionWorld), engine::Ref<engine::Component>(this));
}

engine::Routine RecordingSessionWorld::LoadAfterPlayerDataReceived() {
  Calls.push_back("load player");
  co_yield engine::NextFrame{};
  // Thrown after the wait, so a failed load leaves "load player" in Calls without "player loaded".
  if (LoadFailure) throw std::runtime_error(*LoadFailure);
  Calls.push_back("player loaded");
}

engine::Routine RecordingSessionWorld::DownloadBundles(std::vector<std::string> keys, bool showDownloadProgress) {
  std::string call = "download";
  // Keys a and b with progress give "download a b with progress".
  for (const auto& key : keys) call += " " + key;
  if (showDownloadProgress) call += " with progress";
  Calls.push_back(call);
  co_yield engine::NextFrame{};
}

engine::Routine RecordingSessionWorld::LoadInitialScenes(std::vector<std::string> names) {
  std::string call = "scenes";
  for (const auto& name : names) call += " " + name;
  Calls.push_back(call);
  co_yield engine::NextFrame{};
}

int RecordingSessionWorld::Count(const std::string& call) const {
  return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
}

}  // namespace vhtest
