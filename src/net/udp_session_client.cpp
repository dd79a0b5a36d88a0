/*
 * Builds the reliable-UDP session client for one channel and the factory that makes such clients.
 * The constructor checks the serializers, puts the login context into the options and creates the
 * inner client, to which the header's methods forward.
 */
#include "net/udp_session_client.h"

#include <stdexcept>

#include "core/events/packet_observer.h"
#include "shared/util/logger.h"

namespace varnhold {

UdpSessionClient::UdpSessionClient(SessionClientParameters parameters, INetworkingClientContext& context,
                                   UdpNetworkingClient::Options options)
    : _parameters(std::move(parameters)) {
  // Both pointers are dereferenced below, so null has to be refused before Create.
  if (!_parameters.ClientSerializer || !_parameters.ServerSerializer) {
    throw std::invalid_argument("A session client needs both message serializers");
  }
  // Replaces any Context the caller set in the options.
  options.Context = &context;
  _client = UdpNetworkingClient::Create(_parameters.Address, _parameters.UdpPort, Logger::Instance(),
                                        PacketObserver::Instance(), _parameters.ClientVersion,
                                        *_parameters.ClientSerializer, *_parameters.ServerSerializer,
                                        std::move(options));
}

SessionClientFactory UdpSessionClient::Factory(INetworkingClientContext& context, UdpNetworkingClient::Options options) {
  // The context is held by reference and must outlive the factory; the options are copied for each
  // client.
  return [&context, options](const SessionClientParameters& parameters) -> std::shared_ptr<ISessionClient> {
    return std::make_shared<UdpSessionClient>(parameters, context, options);
  };
}

}  // namespace varnhold
