/*
 * Puts a player on the social hub without a client: it builds the player's card, registers a
 * callback that stores incoming messages, and signs off once. Changing map edits the card and
 * registers again under the same player id.
 */
#include "support/scripted_player.h"

namespace vhtest {

ScriptedPlayer::ScriptedPlayer(varnhold::SandboxSocial& hub, std::string name, std::int32_t factionId,
                               std::int32_t channelId, varnhold::Guid playerGuid)
    : _hub(hub) {
  _card.PlayerGuid = playerGuid.IsEmpty() ? varnhold::Guid::NewGuid() : playerGuid;
  _card.Name = std::move(name);
  _card.FactionId = factionId;
  _card.Channel = std::make_shared<varnhold::ChannelIdentifier>();
  _card.Channel->ChannelId = channelId;
  _card.Channel->FactionId = factionId;
  Register();
}

void ScriptedPlayer::JoinMap(std::int32_t mapId, const varnhold::ChannelIdentifier& channel) {
  _card.MapId = mapId;
  _card.Channel = std::make_shared<varnhold::ChannelIdentifier>(channel);
  Register();
}

void ScriptedPlayer::Register() {
  _records = _hub.Online(
      _card,
      [this](std::shared_ptr<varnhold::ServerPacket> message) {
        std::lock_guard lock(_mutex);
        _received.push_back(std::move(message));
      },
      this);
  _online = true;
}

ScriptedPlayer::~ScriptedPlayer() { GoOffline(); }

void ScriptedPlayer::GoOffline() {
  // Lets the destructor follow an explicit GoOffline without signing off from the hub a second
  // time.
  if (!_online) return;
  _online = false;
  _hub.Offline(PlayerGuid(), this);
}

}  // namespace vhtest
