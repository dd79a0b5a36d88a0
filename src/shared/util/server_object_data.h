#pragma once

#include <cstdint>
#include <functional>
#include <typeinfo>

namespace varnhold {

// The id under which the server knows a definition (items, NPCs, static objects, task quests).
class ServerObjectData {
 public:
  ServerObjectData() = default;
  explicit ServerObjectData(std::int32_t serverId) : ServerId(serverId) {}
  virtual ~ServerObjectData() = default;

  std::int32_t ServerId = 0;

  // Same dynamic type and same id.
  virtual bool Equals(const ServerObjectData& other) const {
    return typeid(*this) == typeid(other) && ServerId == other.ServerId;
  }
  virtual std::int32_t GetHashCode() const { return ServerId; }
  friend bool operator==(const ServerObjectData& a, const ServerObjectData& b) { return a.Equals(b); }
};

class IServerObjectData {
 public:
  virtual ~IServerObjectData() = default;
  virtual const ServerObjectData& ServerData() const = 0;
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::ServerObjectData> {
  std::size_t operator()(const varnhold::ServerObjectData& data) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(data.GetHashCode()));
  }
};
