#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sandbox/bare_game_client.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/character_packets.h"

namespace vhtest {

// A player standing on a game server's map without a client: a bare connection that signs in with a device
// account holding a character and reports its map loaded, so that the players there see it. Run is the
// caller's frame loop (the client's frames until a condition); every wait polls the connection too.
class MapPlayer {
 public:
  using Run = std::function<bool(const std::function<bool()>&)>;

  MapPlayer(std::uint16_t port, Run run) : _client(std::make_unique<varnhold::BareClient>(port)), _run(std::move(run)) {}

  // Signs in and enters the map; false when the spawn never came.
  bool Enter(const std::string& device) {
    if (!Until([&] { return _client->Connected; })) return false;
    _client->Login(device);
    if (!Until([&] { return !_client->Of<varnhold::ServerSpawnPlayerPacket>().empty(); })) return false;
    varnhold::ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = varnhold::ClientPacketType::ClientLoadingCompletePacket;
    _client->Send(loaded);
    return true;
  }
  // The caller's loop until pred holds, polling the connection each frame.
  bool Until(const std::function<bool()>& pred) {
    return _run([&] {
      if (_client) _client->Poll();
      return pred();
    });
  }
  // Its own spawn record.
  const varnhold::ServerSpawnPlayerPacket& Self() const {
    return *_client->Of<varnhold::ServerSpawnPlayerPacket>()[0];
  }
  varnhold::BareClient& Client() { return *_client; }
  // Closes the connection: the server takes the player off the map.
  void Leave() { _client.reset(); }

 private:
  std::unique_ptr<varnhold::BareClient> _client;
  Run _run;
};

}  // namespace vhtest
