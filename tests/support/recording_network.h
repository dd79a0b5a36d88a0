#pragma once

#include <memory>

#include "net/network_manager.h"
#include "support/session_fakes.h"

namespace vhtest {

// Gives the manager a recording session client on a loopback channel; what the client code sends from
// then on lands in the returned client's Sent.
inline std::shared_ptr<RecordingSessionClient> ConnectRecordingClient(varnhold::NetworkManager& manager) {
  auto made = std::make_shared<std::shared_ptr<RecordingSessionClient>>();
  manager.NetworkClientFactory = [made](const varnhold::SessionClientParameters& parameters) {
    *made = std::make_shared<RecordingSessionClient>(parameters);
    return *made;
  };
  auto channel = std::make_shared<varnhold::ChannelInstance>();
  channel->Address = "127.0.0.1";
  manager.InitializeNetworkClient(channel);
  (*made)->Sent.clear();
  return *made;
}

}  // namespace vhtest
