#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/net_transport.h"

namespace varnhold::testing {

// Stands between a transport and its listener: keeps a copy of every datagram received and passes every
// event on unchanged.
class DatagramTap : public INetEventListener {
 public:
  INetEventListener* Inner = nullptr;
  std::vector<std::vector<std::uint8_t>> Datagrams;

  void OnPeerConnected(INetPeer& peer) override { Inner->OnPeerConnected(peer); }
  void OnPeerDisconnected(INetPeer& peer, const DisconnectInfo& info) override {
    Inner->OnPeerDisconnected(peer, info);
  }
  void OnNetworkError(const std::string& endPoint, std::int32_t error) override {
    Inner->OnNetworkError(endPoint, error);
  }
  void OnNetworkReceive(INetPeer& peer, const NetPacketReader& reader, std::uint8_t channel,
                        DeliveryMethod method) override {
    const auto bytes = reader.GetRemainingBytes();
    Datagrams.emplace_back(bytes.begin(), bytes.end());
    Inner->OnNetworkReceive(peer, reader, channel, method);
  }
  void OnNetworkReceiveUnconnected(const std::string& endPoint, const NetPacketReader& reader) override {
    Inner->OnNetworkReceiveUnconnected(endPoint, reader);
  }
  void OnNetworkLatencyUpdate(INetPeer& peer, std::int32_t latency) override {
    Inner->OnNetworkLatencyUpdate(peer, latency);
  }
  void OnConnectionRequest(const std::string& endPoint) override { Inner->OnConnectionRequest(endPoint); }
};

// Sends the running client's game-server session through the tap from its next connection on; false while
// the client has no network manager yet (call it again next frame).
bool TapSession(const std::shared_ptr<DatagramTap>& tap);

}  // namespace varnhold::testing
