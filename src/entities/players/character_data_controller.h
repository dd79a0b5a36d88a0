#pragma once

#include <memory>

#include "core/events/ipacket_observer.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "entities/characters/player_entity.h"
#include "entities/network/controller.h"
#include "shared/characters/character_data.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

class CharacterDataComponent;
class INetworkEntity;
class NetworkEntityComponent;
class PlayerSlots;

// What the character record's update asks of the equipment controller, which implements it.
class IEquipmentReEquip {
 public:
  virtual ~IEquipmentReEquip() = default;
  // Puts every equipped piece on the body again; runs over several frames.
  virtual engine::Routine ReEquipItems() = 0;
};

// A player's character record (name, gender, looks, faction, avatar, staff level, player id) and the body
// kept in step with it: applied when the controller starts, and rebuilt, re-dressed and announced when
// the server sends a changed record.
class CharacterDataController : public Controller, public ICharacterDataSource {
 public:
  explicit CharacterDataController(std::shared_ptr<varnhold::CharacterData> characterData)
      : _characterData(std::move(characterData)) {}

  std::shared_ptr<varnhold::CharacterData> CharacterData() const override { return _characterData; }
  void SetCharacterData(std::shared_ptr<varnhold::CharacterData> characterData) {
    _characterData = std::move(characterData);
  }

  // Without a body nothing happens at all, so such an entity never receives updates.
  void Activate() override;
  void Deactivate() override;

  // The record's skin tone to the body; the equipment calls it after changing template items.
  void UpdateSkin();
  void OnUpdateCharacterDataPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  // Runs on the player manager, so that it outlives this controller; the equipment's part stops once
  // the body shows another entity.
  static engine::Routine RebuildBody(engine::Ref<CharacterDataComponent> look,
                                     std::shared_ptr<varnhold::CharacterData> data, engine::Routine reEquip,
                                     engine::Ref<NetworkEntityComponent> link, INetworkEntity* entity);

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::shared_ptr<varnhold::CharacterData> _characterData;
  engine::Ref<CharacterDataComponent> _characterDataComponent;
  engine::Ref<PlayerSlots> _playerSlots;
  engine::Ref<NetworkEntityComponent> _networkEntityComponent;
};

}  // namespace varnhold
