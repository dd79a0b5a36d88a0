#include "shared/account/account_bodies.h"

#include "shared/text/dotnet_format.h"

namespace varnhold {
namespace {

std::string TokenText(const std::shared_ptr<AuthToken>& token) { return token ? token->ToString() : "null"; }

std::string Text(const std::optional<std::string>& text) { return text ? *text : "null"; }

}  // namespace

std::string PlayerAuthRequest::ToString() const {
  return "AuthToken: " + TokenText(AuthToken) + ", ClientVersion: " + Text(ClientVersion) +
         ", DeviceType: " + EnumName(DeviceType);
}

std::shared_ptr<FactionInformation> PlayerAuthResponse::FindFaction(std::int32_t factionId) const {
  for (const auto& faction : Factions) {
    if (faction && faction->FactionId == factionId) return faction;
  }
  return nullptr;
}

std::string PlayerAuthResponse::ToString() const {
  std::string text = "PlayerExists: " + BoolToString(PlayerExists) +
                     ", Maintenance: " + BoolToString(Maintenance) +
                     ", AuthTokenOutDated: " + BoolToString(AuthTokenOutDated) +
                     ", MinClientVersion: " + Text(MinClientVersion) + ", AuthType: " + EnumName(AuthType);
  if (Channel) {
    text += ", Channel: " + Channel->Address.value_or("") + ":" + std::to_string(Channel->UdpPort) +
            " Tcp:" + std::to_string(Channel->TcpPort) + " " + EnumName(Channel->ChannelInstanceType) +
            " ChannelId:" + std::to_string(Channel->ChannelId) +
            " FactionId:" + std::to_string(Channel->FactionId);
  }
  return text;
}

std::string PlayerBindRequest::ToString() const {
  return "NewAuthToken: " + TokenText(NewAuthToken) + ", ExistingAuthToken: " + TokenText(ExistingAuthToken) +
         ", DeviceType: " + EnumName(DeviceType);
}

}  // namespace varnhold
