/*
 * Gives tests a minimal client that speaks the real wire format to a server on this machine.
 * Outgoing messages are wrapped by ClientEnvelope and sent to the peer, while incoming datagrams
 * are decoded in the receive callback and gathered in Messages. Tests drive it by calling
 * PumpUntil with a condition, usually one on Connected or on what Of returns.
 */
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/client_envelope.h"
#include "net/connection_key.h"
#include "net/enet_transport.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "protocol/server/server_packet_serializer.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

using Bytes = std::vector<std::uint8_t>;

// A client transport that keeps what arrives as server messages; it connects from the local address when
// one is given (another loopback address, say).
class BareClient : public INetEventListener {
 public:
  // Connecting is merely begun here. Callers pump until Connected is true before they send
  // anything.
  explicit BareClient(std::uint16_t port, std::string key = ConnectionKeySettings::ConnectionKey(),
                      std::string from = {})
      : _transport(*this, Settings(), std::move(from)), _cipher(16) {
    _transport.Start();
    _peer = _transport.Connect("127.0.0.1", port, key);
  }

  static TransportSettings Settings() {
    TransportSettings settings;
    settings.ConnectTimeoutMs = 10000;  // a loaded machine may take seconds to answer
    return settings;
  }

  // The condition is tested before the deadline and before polling, so one that already holds
  // returns true at once. The time limit runs on the real steady clock, whatever clock the server
  // under test uses.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      _transport.PollEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  void Poll() { _transport.PollEvents(); }
  // Delivery is reliable but not ordered, so a test that depends on order must await the answer to
  // one message before sending the next.
  void SendRaw(const Bytes& datagram) { _peer->Send(datagram, DeliveryMethod::ReliableUnordered); }
  void Send(const ClientPacket& message) {
    SendRaw(ClientEnvelope::Wrap(message, _cipher, _clientSerializer));
  }
  void Login(const std::string& device) {
    ClientAuthPacket login;
    login.ClientPacketType = ClientPacketType::ClientAuthPacket;
    login.AuthType = AuthType::Device;
    login.AuthToken = device;
    login.DeviceGuid = device;
    login.ClientVersion = "1.4.2";
    Send(login);
  }

  // Returns the matching messages in order of arrival and removes none, so counts grow over the
  // whole life of the client.
  template <class T>
  std::vector<std::shared_ptr<T>> Of() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& p : Messages) {
      if (auto typed = std::dynamic_pointer_cast<T>(p)) out.push_back(typed);
    }
    return out;
  }

  void OnPeerConnected(INetPeer&) override { Connected = true; }
  void OnPeerDisconnected(INetPeer&, const DisconnectInfo& info) override { Disconnect = info; }
  // Errors are not recorded; a test sees them as a PumpUntil that runs out of time.
  void OnNetworkError(const std::string&, std::int32_t) override {}
  void OnNetworkReceive(INetPeer&, const NetPacketReader& reader, std::uint8_t, DeliveryMethod) override {
    // A datagram that yields no packet is dropped without a trace.
    if (auto packet = _serverSerializer.ReadDatagram(reader.GetRemainingBytes())) Messages.push_back(packet);
  }
  void OnNetworkReceiveUnconnected(const std::string&, const NetPacketReader&) override {}
  void OnNetworkLatencyUpdate(INetPeer&, std::int32_t) override {}
  void OnConnectionRequest(const std::string&) override {}

  bool Connected = false;
  std::optional<DisconnectInfo> Disconnect;
  std::vector<std::shared_ptr<ServerPacket>> Messages;

 private:
  EnetNetTransport _transport;
  INetPeer* _peer = nullptr;
  XorCryptographer _cipher;
  ClientPacketSerializer _clientSerializer;
  ServerPacketSerializer _serverSerializer;
};

}  // namespace varnhold
