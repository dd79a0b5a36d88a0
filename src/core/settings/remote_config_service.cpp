/*
 * Requests configuration values from the game server and keeps the answers as text, which is
 * converted at lookup. The constructor subscribes to the answer packet, Fetch sends a request, and
 * OnRemoteConfigsPacket stores what arrives and sets _fetched. That flag ends the waiting in Fetch
 * and opens GetText, and it is never cleared.
 */
#include "core/settings/remote_config_service.h"

#include <charconv>
#include <stdexcept>

#include "core/services/inetwork_manager.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "shared/util/logger.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/text/text_utils.h"

namespace varnhold {

// Only the two words are accepted, so "1" or "yes" does not convert and value stays untouched.
bool ConvertRemoteValue(const std::string& text, bool& value) {
  const std::string t = Trim(text);
  if (EqualsOrdinalIgnoreCase(t, "true")) {
    value = true;
    return true;
  }
  if (EqualsOrdinalIgnoreCase(t, "false")) {
    value = false;
    return true;
  }
  return false;
}

bool ConvertRemoteValue(const std::string& text, int& value) {
  std::string t = Trim(text);
  // std::from_chars takes a minus sign but no plus, so the plus is removed here. A digit must
  // follow it, or "+-5" would pass as -5.
  if (!t.empty() && t[0] == '+') {
    t.erase(0, 1);
    if (t.empty() || t[0] < '0' || t[0] > '9') return false;
  }
  int v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  // The whole text must be used: " +42 " gives 42, while "12a" stops early and "3000000000" is out
  // of range for a 32-bit int, so both fail.
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  value = v;
  return true;
}

bool ConvertRemoteValue(const std::string& text, std::string& value) {
  value = text;
  return true;
}

void IRemoteConfigService::LogUnconvertible(const std::string& keyString, const std::string& text) {
  Logger::Instance().LogWarn("RemoteConfigService value for '" + keyString + "' cannot be converted: '" +
                             text + "'");
}

RemoteConfigService::RemoteConfigService(float firstAnswerTimeoutSeconds)
    : _firstAnswerTimeoutSeconds(firstAnswerTimeoutSeconds) {
  try {
    PacketObserver::Instance().GenericObserver().Subscribe<ServerRemoteConfigsPacket>(
        PacketAction(this, &RemoteConfigService::OnRemoteConfigsPacket));
    // Reached only if Subscribe did not throw, so the destructor removes just a subscription that
    // was made.
    _subscribed = true;
  } catch (const std::exception& e) {
    // Without the packet observer no answer can arrive; lookups use the defaults.
    Logger::Instance().LogError("RemoteConfigService cannot listen for remote configs: " +
                                std::string(e.what()));
  }
}

RemoteConfigService::~RemoteConfigService() {
  // The packet observer may already be shut down when the service goes.
  if (!_subscribed || !PacketObserver::Instance().IsInitialized()) return;
  PacketObserver::Instance().GenericObserver().Unsubscribe<ServerRemoteConfigsPacket>(
      PacketAction(this, &RemoteConfigService::OnRemoteConfigsPacket));
}

engine::Routine RemoteConfigService::Fetch(std::vector<std::string> keys) {
  auto message = std::make_shared<ClientGetRemoteConfigsPacket>();
  message->Keys = std::move(keys);
  if (INetworkManager* network = INetworkManager::Instance()) {
    network->SendPacket(message);
  } else {
    Logger::Instance().LogError(
        "RemoteConfigService cannot send ClientGetRemoteConfigsPacket: no network manager");
  }
  engine::Engine& e = engine::Engine::Current();
  // Each call has its own deadline in real time. The loop gives up one frame at a time so that the
  // packet handler can run, and it is skipped once any earlier answer has arrived.
  const double deadline = e.time().realtimeSinceStartup + _firstAnswerTimeoutSeconds;
  while (!_fetched && e.time().realtimeSinceStartup < deadline) co_yield engine::NextFrame{};
}

bool RemoteConfigService::GetText(const std::string& keyString, std::string& text) const {
  if (!_fetched) return false;
  auto it = _data.find(keyString);
  if (it == _data.end()) return false;
  text = it->second;
  return true;
}

void RemoteConfigService::OnRemoteConfigsPacket(const std::shared_ptr<ServerPacket>& message) {
  auto answer = PacketAs<ServerRemoteConfigsPacket>(message);
  if (!answer) return;
  // Answers are merged: after A=1, B=2 an answer with only A=3 leaves A=3, B=2.
  for (const auto& [key, value] : answer->Data) _data[key] = value;
  // An answer without values counts too, so Fetch stops waiting for it.
  _fetched = true;
}

}  // namespace varnhold
