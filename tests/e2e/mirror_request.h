#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "inventory/bag_inventory_controller.h"
#include "shared/packets/client/bag_packets.h"

namespace varnhold {

// The appearance mirror's request, as the appearance screen sends it: the local player's looks with the
// other gender. Gives that gender's part prefix ("Male", "Female"), or nothing when the bag has no mirror.
inline std::optional<std::string> UseMirrorForTheOtherGender(PlayerEntity& local, std::int32_t mirrorId) {
  auto* bag = local.FindController<BagInventoryController>();
  auto mirror = bag ? bag->GetAllItemsOfId(mirrorId) : nullptr;
  if (!mirror) return std::nullopt;
  auto looks = std::make_shared<CharacterData>(*local.CharacterData());
  looks->ClassType = looks->ClassType == 0 ? 1 : 0;
  auto item = std::make_shared<InventorySlot>();
  item->ItemId = mirror->ItemId;
  item->SlotId = mirror->SlotId;
  item->ItemCount = 1;
  auto request = std::make_shared<ClientUseChangeCharacterBagItemPacket>();
  request->InventorySlot.Set(item);
  request->CharacterData = looks;
  INetworkManager::Send(request);
  return looks->ClassType == 0 ? "Male" : "Female";
}

}  // namespace varnhold
