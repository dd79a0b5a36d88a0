/*
 * Fills a packet type registry from the client and server catalogs, each entry giving an id and a
 * class. The two directions have separate guards, and the server side ends by declaring the quest
 * progress subtypes on the registry's runtime model, if it has one.
 */
#include "shared/packets/include_packet_types.h"

#include "shared/packets/packet_catalog.h"
#include "shared/packets/server_packet_type.h"
#include "shared/quests/player_quest.h"

namespace varnhold {

bool ClientIncludePacketTypes::_initialised = false;
bool ServerIncludePacketTypes::_initialised = false;

void ClientIncludePacketTypes::Include(IPacketTypeUtil& packetTypeUtil) {
  // The flag belongs to the process, not to the registry: a later call returns at once even when
  // given another packetTypeUtil.
  if (_initialised) return;
  // Set before the first registration: a registration that fails part-way is not retried.
  _initialised = true;
  for (const auto& entry : ClientPacketCatalog()) {
    packetTypeUtil.AddClientPacketType(static_cast<std::int32_t>(entry.Id), *entry.Type);
  }
}

void ServerIncludePacketTypes::Include(IPacketTypeUtil& packetTypeUtil) {
  if (_initialised) return;
  _initialised = true;
  for (const auto& entry : ServerPacketCatalog()) {
    packetTypeUtil.AddServerPacketType(static_cast<std::int32_t>(entry.Id), *entry.Type);
  }
  IncludeSubTypes(packetTypeUtil.RuntimeTypeModel());
}

void ServerIncludePacketTypes::IncludeSubTypes(RuntimeTypeModel* model) {
  if (model == nullptr) return;
  // The tags are ServerPacketType values cast to integers, so renumbering those values changes the
  // tags too.
  AddSubType<NodeProgressData, KillEnemiesQuestProgress>(
      *model, static_cast<std::int32_t>(ServerPacketType::KillEnemiesProgressData));
  AddSubType<NodeProgressData, WaitForEventProgress>(
      *model, static_cast<std::int32_t>(ServerPacketType::WaitForEventProgressData));
  AddSubType<NodeProgressData, CollectStaticObjectsQuestProgress>(
      *model, static_cast<std::int32_t>(ServerPacketType::CollectStaticObjectsProgressData));
}

}  // namespace varnhold
