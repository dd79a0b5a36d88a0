/*
 * Keeps the run-time map from message class to type id, records declared subtype families, and
 * turns classes into readable names for error texts. Both directions register into one map keyed
 * by class, so an id may occur once per direction but a class only once overall. A lookup by
 * message first takes its runtime class and then uses the same search as a lookup by class.
 */
#include "shared/packets/packet_type_util.h"

#include <algorithm>

#include "engine/type_name.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

std::string TypeFullName(const std::type_info& type) { return engine::TypeName(type); }

std::string TypeFullName(std::type_index type) { return engine::DemangledName(type.name()); }

// Adding a known type again changes nothing.
void RuntimeTypeModel::Add(std::type_index type) {
  if (!Contains(type)) _types.push_back(type);
}

void RuntimeTypeModel::AddSubType(std::type_index base, std::int32_t tag, std::type_index subType) {
  // The base is added before the duplicate check, so it stays known even when the call throws. The
  // subtype is not added to _types, so Contains does not find it unless it is added itself.
  Add(base);
  for (const auto& known : _subTypes) {
    // Tags are unique per base only: tag 5 may appear under two bases, but not twice under one.
    if (known.Base == base && (known.Tag == tag || known.Type == subType)) {
      throw DuplicateKeyException("Sub-type or tag already declared: " + TypeFullName(subType) + " (" +
                                  std::to_string(tag) + ") under " + TypeFullName(base));
    }
  }
  _subTypes.push_back(SubType{base, tag, subType});
}

bool RuntimeTypeModel::Contains(std::type_index type) const {
  return std::find(_types.begin(), _types.end(), type) != _types.end();
}

PacketTypeUtil& PacketTypeUtil::Instance() {
  static PacketTypeUtil instance;
  return instance;
}

void PacketTypeUtil::AddClientPacketType(std::int32_t id, std::type_index type) { Add(id, type); }

void PacketTypeUtil::AddServerPacketType(std::int32_t id, std::type_index type) { Add(id, type); }

void PacketTypeUtil::Add(std::int32_t id, std::type_index type) {
  // emplace does not overwrite, so the id registered first survives a refused second registration.
  if (!_packetTypes.emplace(type, id).second) {
    throw DuplicateKeyException("An item with the same key has already been added. Key: " +
                                TypeFullName(type));
  }
}

std::int32_t PacketTypeUtil::GetPacketType(std::type_index type) const {
  auto it = _packetTypes.find(type);
  if (it == _packetTypes.end()) {
    throw KeyNotFoundException("The given key '" + TypeFullName(type) +
                               "' was not present in the dictionary.");
  }
  return it->second;
}

std::int32_t PacketTypeUtil::GetPacketType(const ClientPacket& message) const {
  return GetPacketType(std::type_index(typeid(message)));
}

std::int32_t PacketTypeUtil::GetPacketType(const ServerPacket& message) const {
  return GetPacketType(std::type_index(typeid(message)));
}

// For callers to whom an unregistered class is an expected case: an empty result instead of an
// exception.
std::optional<std::int32_t> PacketTypeUtil::TryGetPacketType(std::type_index type) const {
  auto it = _packetTypes.find(type);
  if (it == _packetTypes.end()) return std::nullopt;
  return it->second;
}

}  // namespace varnhold
