#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/packet_action.h"
#include "engine/routine.h"

namespace varnhold {

class ServerPacket;

// Converts a value text to a lookup's type: bool takes "true"/"false" in any letter case, int a decimal
// 32-bit integer (white space around either is allowed); text stays as it is. False when it does not
// convert.
bool ConvertRemoteValue(const std::string& text, bool& value);
bool ConvertRemoteValue(const std::string& text, int& value);
bool ConvertRemoteValue(const std::string& text, std::string& value);

// Asks the game server for remote values and keeps the answers.
class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;

  // Requests the keys and waits for the first answer; once one has arrived, finishes right after
  // sending.
  virtual engine::Routine Fetch(std::vector<std::string> keys) = 0;
  // At least one answer has arrived.
  virtual bool Fetched() const = 0;
  // The received text of the key; false before the first answer or when no answer held it.
  virtual bool GetText(const std::string& keyString, std::string& text) const = 0;

  // True with the converted value when an answer has arrived and holds the key in a form that converts
  // (a value that does not convert is logged and counts as missing); false with the empty value
  // otherwise.
  template <class T>
  bool GetValue(const std::string& keyString, T& value) const {
    value = T{};
    std::string text;
    if (!GetText(keyString, text)) return false;
    if (ConvertRemoteValue(text, value)) return true;
    value = T{};
    LogUnconvertible(keyString, text);
    return false;
  }

 private:
  static void LogUnconvertible(const std::string& keyString, const std::string& text);
};

class RemoteConfigService : public IRemoteConfigService {
 public:
  // The first answer is awaited for at most this many seconds of real time.
  explicit RemoteConfigService(float firstAnswerTimeoutSeconds = 10.f);
  ~RemoteConfigService() override;
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  engine::Routine Fetch(std::vector<std::string> keys) override;
  bool Fetched() const override { return _fetched; }
  bool GetText(const std::string& keyString, std::string& text) const override;

  void OnRemoteConfigsPacket(const std::shared_ptr<ServerPacket>& message);

 private:
  bool _subscribed = false;
  float _firstAnswerTimeoutSeconds;
  std::map<std::string, std::string> _data;
  bool _fetched = false;
};

}  // namespace varnhold
