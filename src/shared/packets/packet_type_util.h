#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace varnhold {

class ClientPacket;
class ServerPacket;

// A lookup of a class that was never registered.
class KeyNotFoundException : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A second registration of one class.
class DuplicateKeyException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The readable, namespace-qualified name of a class ("varnhold::ClientAuthPacket").
std::string TypeFullName(const std::type_info& type);
std::string TypeFullName(std::type_index type);

// A protocol model in which subtype families are declared at run time. The client passes none: its server
// codec knows every family by itself, so this only records what a model-driven codec would be told.
class RuntimeTypeModel {
 public:
  struct SubType {
    std::type_index Base;
    std::int32_t Tag;
    std::type_index Type;
  };

  void Add(std::type_index type);
  // Adds the base when it is not known yet; a tag or subtype declared twice under one base is refused.
  void AddSubType(std::type_index base, std::int32_t tag, std::type_index subType);

  bool Contains(std::type_index type) const;
  const std::vector<SubType>& SubTypes() const { return _subTypes; }

 private:
  std::vector<std::type_index> _types;
  std::vector<SubType> _subTypes;
};

class IPacketTypeUtil {
 public:
  virtual ~IPacketTypeUtil() = default;

  virtual ::varnhold::RuntimeTypeModel* RuntimeTypeModel() const = 0;
  virtual void AddClientPacketType(std::int32_t id, std::type_index type) = 0;
  virtual void AddServerPacketType(std::int32_t id, std::type_index type) = 0;
};

// The process-wide map from message class to type id, shared by both directions. Filled once at start-up
// on the main thread and only read afterwards, so it takes no lock.
class PacketTypeUtil : public IPacketTypeUtil {
 public:
  static PacketTypeUtil& Instance();

  ::varnhold::RuntimeTypeModel* RuntimeTypeModel() const override { return nullptr; }
  // Both throw DuplicateKeyException when the class is already in the map.
  void AddClientPacketType(std::int32_t id, std::type_index type) override;
  void AddServerPacketType(std::int32_t id, std::type_index type) override;

  // The id of exactly that class (never of a base class); KeyNotFoundException for an unregistered one.
  std::int32_t GetPacketType(std::type_index type) const;
  // By the message's runtime class.
  std::int32_t GetPacketType(const ClientPacket& message) const;
  std::int32_t GetPacketType(const ServerPacket& message) const;
  template <typename T>
  std::int32_t GetPacketType() const {
    return GetPacketType(std::type_index(typeid(T)));
  }

  std::optional<std::int32_t> TryGetPacketType(std::type_index type) const;
  std::size_t Count() const { return _packetTypes.size(); }

 private:
  void Add(std::int32_t id, std::type_index type);

  std::unordered_map<std::type_index, std::int32_t> _packetTypes;
};

}  // namespace varnhold
