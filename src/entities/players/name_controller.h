#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/events/ipacket_observer.h"
#include "engine/object.h"
#include "entities/network/controller.h"
#include "shared/characters/character_data.h"
#include "shared/guilds/guild.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

class INamePlateView;

// A character's name and the rich-text line its name plate shows: for players the guild prefix and the
// name coloured by party, staff level and membership, with the faction tag on shared channels; for NPCs
// the name in the NPC colour below its bracketed title. Names, prefixes and faction names from the
// server are escaped here, once, before the colour tags wrap them.
class NameController : public Controller, public INamedController {
 public:
  // factionName is empty for NPCs. A game master is shown as a standard player.
  NameController(std::string characterName, std::string factionName, varnhold::UserLevel userLevel,
                 bool membershipActive, std::shared_ptr<varnhold::Guild> guild);

  const std::string& ViewName() const { return _viewName; }
  std::optional<std::string> Name() const override { return _name; }
  const std::string& FactionName() const { return _factionName; }
  varnhold::UserLevel UserLevel() const { return _userLevel; }

  void Activate() override;
  void Deactivate() override;

  void OnUpdateNamePacket(const std::shared_ptr<ServerPacket>& packet);
  // Rebuilds the line and shows it; nothing without a body.
  void UpdateName();
  void UpdateMembership(bool isMember);
  // The guild changed: this line and, as the colours of guild prefixes depend on the local player's
  // guild, every remote player's.
  void UpdateGuild(std::shared_ptr<varnhold::Guild> guild);
  void UpdateParty();
  static void UpdateRemotePlayers();
  void FadeOut();

  // The coloured prefix with its trailing space; empty without a guild, guild data or prefix.
  std::string GetGuildName() const;
  // Both this player and the local player are full members of one party.
  bool IsPartyMember() const;

 private:
  INamePlateView* View() const;

  INamePlateView* _characterUiView = nullptr;
  engine::Ref<engine::Object> _characterUiViewObject;
  std::shared_ptr<varnhold::Guild> _guild;
  bool _isMember;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::string _viewName;
  std::string _name;
  std::string _factionName;
  varnhold::UserLevel _userLevel;
};

}  // namespace varnhold
