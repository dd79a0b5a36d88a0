/*
 * Joins the server's character record to the body that displays it. Activate subscribes to record
 * updates, looks up the body's components and pushes the stored record into them. A later update
 * replaces the record, clears the slot overrides and starts a rebuild that can span several frames
 * on the player manager. That rebuild works from its own arguments instead of this object's
 * fields, because the controller may be gone before it ends.
 */
#include "entities/players/character_data_controller.h"

#include <utility>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "core/services/network_entity_component.h"
#include "core/threading/routine_utils.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/player_slots.h"
#include "entities/players/player_manager.h"
#include "shared/packets/server/character_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

void CharacterDataController::Activate() {
  engine::SceneObject* body = NetworkEntity()->Body();
  if (!body) return;
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Subscribe<ServerUpdateCharacterPacket>(
        PacketAction(this, &CharacterDataController::OnUpdateCharacterDataPacket));
  }
  _characterDataComponent =
      engine::Ref<CharacterDataComponent>(body->GetComponentInChildren<CharacterDataComponent>(true));
  _playerSlots = engine::Ref<PlayerSlots>(body->GetComponentInChildren<PlayerSlots>(true));
  if (_characterDataComponent) {
    // The record goes in first, since the skin and slot calls below are given no record of their
    // own.
    _characterDataComponent->SetCharacterDataModel(_characterData);
    // Dressed from the looks on a later frame; the equipment's own cycle of that frame folds into it.
    _characterDataComponent->UpdateSkin();
    _characterDataComponent->UpdatePlayerSlots(false);
  }
  _networkEntityComponent = engine::Ref<NetworkEntityComponent>(body->GetComponent<NetworkEntityComponent>());
}

// Without an observer there is nothing to undo; dropping it at the end makes a second call
// harmless.
void CharacterDataController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerUpdateCharacterPacket>(
      PacketAction(this, &CharacterDataController::OnUpdateCharacterDataPacket));
  _packetInstanceObserver.reset();
}

void CharacterDataController::UpdateSkin() {
  if (_characterDataComponent) _characterDataComponent->UpdateSkin();
}

void CharacterDataController::OnUpdateCharacterDataPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdateCharacterPacket>(packet);
  if (!message) return;
  // An update without a record leaves the stored one and the body as they were.
  if (!message->CharacterData) {
    Logger::Instance().LogError("A character update without a character record was ignored");
    return;
  }
  _characterData = message->CharacterData;
  if (_playerSlots) _playerSlots->ClearOverrides();
  PlayerManager* players = PlayerManager::Instance();
  if (!players) {
    Logger::Instance().LogError("No player manager to rebuild the character's body on");
    return;
  }
  // An entity without an equipment controller passes an empty routine, which RebuildBody
  // recognises by Valid() and skips.
  auto* equipment = NetworkEntity()->FindController<IEquipmentReEquip>();
  players->StartRoutine(RebuildBody(_characterDataComponent, _characterData,
                                    equipment ? equipment->ReEquipItems() : engine::Routine(),
                                    _networkEntityComponent, NetworkEntity()));
}

engine::Routine CharacterDataController::RebuildBody(engine::Ref<CharacterDataComponent> look,
                                                     std::shared_ptr<varnhold::CharacterData> data,
                                                     engine::Routine reEquip,
                                                     engine::Ref<NetworkEntityComponent> link,
                                                     INetworkEntity* entity) {
  if (look) look->SetCharacterDataModel(data);
  if (reEquip.Valid()) {
    // The stop condition holds once the body is gone or shows another entity. The captured entity
    // pointer is only compared, not dereferenced, so it may outlast its entity.
    auto guarded = RoutineUtils::RunThrowingIterator(
        std::move(reEquip), RoutineUtils::OnException{},
        [link, entity] { return !link || link->NetworkEntity() != entity; });
    co_yield guarded;
  }
  // Sent after re-equipping, and also when there was no equipment step, to the entity the body
  // shows at that moment.
  if (link && link->NetworkEntity())
    EntityEventSystem::SendEvent(EventType::AvatarModified, link->NetworkEntity());
}

}  // namespace varnhold
