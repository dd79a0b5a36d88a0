#pragma once

#include <cstdint>

namespace varnhold {

// The network-state events of the global bus, raised by the session client.
enum class GlobalEventType : std::int32_t {
  NetworkConnected = 5,         // data: ConnectedEventData
  NetworkDisconnected = 10,     // data: DisconnectEventData
  NetworkError = 15,            // no data
  NetworkFailedToConnect = 20,  // data: DisconnectEventData
  NetworkInvalidVersion = 25,   // no data
  NetworkMaxUsers = 30,         // no data
  NetworkForceReconnect = 35,   // no data
  NetworkMultipleLogin = 40,    // no data
};

}  // namespace varnhold
