/*
 * Turns the two compile-time class lists into one constant table per direction, each row pairing a
 * type id with its class and a factory, and answers lookups over them. A lookup by id bisects the
 * table; a lookup by class goes through a hash map built from it. Both return pointers into the
 * static tables, so a result needs no freeing and null means there is no entry.
 */
#include "shared/packets/packet_catalog.h"

#include <algorithm>
#include <array>
#include <typeindex>
#include <unordered_map>

#include "shared/packets/packet_list.h"

namespace varnhold {
namespace {

template <typename T>
std::shared_ptr<ClientPacket> CreateClient() {
  return std::make_shared<T>();
}

template <typename T>
std::shared_ptr<ServerPacket> CreateServer() {
  return std::make_shared<T>();
}

// The argument carries no data; it is there so that T... can be deduced from the list's type. Rows
// keep the list's order.
template <typename... T>
constexpr auto ClientEntries(PacketClassList<T...>) {
  return std::array<ClientPacketInfo, sizeof...(T)>{{{T::kPacketType, &typeid(T), &CreateClient<T>}...}};
}

template <typename... T>
constexpr auto ServerEntries(PacketClassList<T...>) {
  return std::array<ServerPacketInfo, sizeof...(T)>{{{T::kPacketType, &typeid(T), &CreateServer<T>}...}};
}

constexpr auto kClientPackets = ClientEntries(ClientPacketClasses{});
constexpr auto kServerPackets = ServerEntries(ServerPacketClasses{});

template <typename Info, std::size_t N>
constexpr bool AscendingIds(const std::array<Info, N>& entries) {
  for (std::size_t i = 1; i < N; ++i) {
    if (!(entries[i - 1].Id < entries[i].Id)) return false;
  }
  return true;
}
// The comparison is strict, so a repeated id stops the build just as a misplaced one does.
static_assert(AscendingIds(kClientPackets), "lookups by id bisect the table");
static_assert(AscendingIds(kServerPackets), "lookups by id bisect the table");

template <typename Info, std::size_t N>
const Info* FindById(const std::array<Info, N>& entries, std::int32_t id) {
  // With ids 1, 2 and 5, a search for 3 stops at 5; the equality test below then turns that near
  // miss into null.
  auto it = std::lower_bound(entries.begin(), entries.end(), id, [](const Info& e, std::int32_t v) {
    return static_cast<std::int32_t>(e.Id) < v;
  });
  return it != entries.end() && static_cast<std::int32_t>(it->Id) == id ? &*it : nullptr;
}

// The static map belongs to one instantiation, and Info differs between directions, so the two
// never mix. It captures the entries of the first call only: always pass the same table for a
// given Info and N.
template <typename Info, std::size_t N>
const Info* FindByType(const std::array<Info, N>& entries, const std::type_info& type) {
  // Built on first use; the table never changes afterwards.
  static const std::unordered_map<std::type_index, const Info*> byType = [&entries] {
    std::unordered_map<std::type_index, const Info*> map;
    for (const auto& e : entries) map.emplace(*e.Type, &e);
    return map;
  }();
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

}  // namespace

std::span<const ClientPacketInfo> ClientPacketCatalog() { return kClientPackets; }
std::span<const ServerPacketInfo> ServerPacketCatalog() { return kServerPackets; }

const ClientPacketInfo* FindClientPacket(std::int32_t id) { return FindById(kClientPackets, id); }
const ServerPacketInfo* FindServerPacket(std::int32_t id) { return FindById(kServerPackets, id); }

const ClientPacketInfo* FindClientPacket(const std::type_info& type) {
  return FindByType(kClientPackets, type);
}
const ServerPacketInfo* FindServerPacket(const std::type_info& type) {
  return FindByType(kServerPackets, type);
}

}  // namespace varnhold
