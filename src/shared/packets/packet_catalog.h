#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>

#include "shared/packets/client_packet_type.h"
#include "shared/packets/server_packet_type.h"

namespace varnhold {

class ClientPacket;
class ServerPacket;

// One registered message class: its id, its exact class and a factory for a new object built with the
// parameterless constructor. The registries fill the id map from these.
struct ClientPacketInfo {
  ClientPacketType Id;
  const std::type_info* Type;
  std::shared_ptr<ClientPacket> (*Create)();
};

struct ServerPacketInfo {
  ServerPacketType Id;
  const std::type_info* Type;
  std::shared_ptr<ServerPacket> (*Create)();
};

// Every message class of its direction, in ascending type id.
std::span<const ClientPacketInfo> ClientPacketCatalog();
std::span<const ServerPacketInfo> ServerPacketCatalog();

// Null for an id that names no message class (0, the progress-family tags, unknown numbers).
const ClientPacketInfo* FindClientPacket(std::int32_t id);
const ServerPacketInfo* FindServerPacket(std::int32_t id);
// By exact class: a class derived from a message class has no entry.
const ClientPacketInfo* FindClientPacket(const std::type_info& type);
const ServerPacketInfo* FindServerPacket(const std::type_info& type);

}  // namespace varnhold
