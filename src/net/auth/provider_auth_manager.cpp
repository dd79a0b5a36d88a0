#include "net/auth/provider_auth_manager.h"

#include "core/threading/main_thread_dispatcher.h"
#include "core/threading/routine_utils.h"
#include "net/network_manager.h"
#include "net/rest_utils.h"
#include "shared/packets/client/account_packets.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// Sends through the network manager; a send without a session is logged, never thrown at the caller.
void Send(std::shared_ptr<ClientPacket> packet) {
  auto* network = NetworkManager::Instance();
  if (!network) {
    Logger::Instance().LogError("No network manager to send the account message through", false);
    return;
  }
  try {
    network->SendPacket(std::move(packet));
  } catch (const std::exception& e) {
    Logger::Instance().LogError(std::string("The account message was not sent: ") + e.what(), false);
  }
}

}  // namespace

template <class F>
auto ProviderAuthManager::Guard(F f) {
  return [alive = std::weak_ptr<bool>(_alive), f = std::move(f)](auto&&... args) mutable {
    auto flag = alive.lock();
    if (flag && *flag) f(std::forward<decltype(args)>(args)...);
  };
}

ProviderAuthManager::~ProviderAuthManager() { *_alive = false; }

void ProviderAuthManager::GetIdToken(std::function<void(std::string)> onIdTokenRetrieved,
                                     bool showAccountPopup, bool silent) {
  _isAuthenticating = true;
  _client->GetIdToken(
      Guard([this, onIdTokenRetrieved = std::move(onIdTokenRetrieved)](std::string token) {
        _isAuthenticating = false;
        MainThreadDispatcher::EnqueueOnInstance([onIdTokenRetrieved, token = std::move(token)] {
          if (onIdTokenRetrieved) onIdTokenRetrieved(token);
        });
      }),
      showAccountPopup, silent);
}

void ProviderAuthManager::SignInAuth(bool showAccountPopup) {
  _isAuthenticating = true;
  _client->SignInAuth(Guard([this](std::string token) {
                        _isAuthenticating = false;
                        SendAuth(std::move(token));
                      }),
                      showAccountPopup);
}

void ProviderAuthManager::SignInAuthSilent(std::string idToken) {
  _isAuthenticating = true;
  if (!idToken.empty()) {
    SendAuth(std::move(idToken));
    return;
  }
  _client->SignInAuthSilent(Guard([this](std::string token) {
    _isAuthenticating = false;
    SendAuth(std::move(token));
  }));
}

void ProviderAuthManager::SendAuth(std::string idToken) {
  MainThreadDispatcher::EnqueueOnInstance(Guard([this, idToken = std::move(idToken)] {
    if (idToken.empty()) {
      ShowSignInInfo(FailureText());
    } else if (auto* network = NetworkManager::Instance()) {
      auto login = std::make_shared<ClientAuthPacket>();
      login->AuthToken = idToken;
      login->AuthType = _texts.AuthType;
      login->ClientVersion = ApplicationVersion;
      login->DeviceGuid = network->DeviceGuid();
      login->DeviceType = network->DeviceType;
      Send(std::move(login));
    } else {
      Logger::Instance().LogError("No network manager to log in through", false);
    }
    _isAuthenticating = false;
  }));
}

void ProviderAuthManager::BindAccount(bool showAccountPopup, bool isConnected,
                                      std::function<void(bool)> onHttpResponse) {
  _onHttpResponse = std::move(onHttpResponse);
  _isAuthenticating = true;
  _client->BindAccount(Guard([this, isConnected](std::string token) {
                         _isAuthenticating = false;
                         SendBind(std::move(token), isConnected);
                       }),
                       showAccountPopup);
}

void ProviderAuthManager::SendBind(std::string idToken, bool isConnected) {
  MainThreadDispatcher::EnqueueOnInstance(Guard([this, isConnected, idToken = std::move(idToken)] {
    if (idToken.empty()) {
      ShowSignInInfo(FailureText());
      // The login menu waits for an answer to take its loading indicator down.
      if (!isConnected) AnswerBindCaller(false);
    } else if (isConnected) {
      auto bind = std::make_shared<ClientBindAccountPacket>();
      bind->AuthToken = std::make_shared<AuthToken>();
      bind->AuthToken->Token = idToken;
      bind->AuthToken->Type = _texts.AuthType;
      Send(std::move(bind));
    } else {
      BindAccountHttp(idToken, Guard([this](std::shared_ptr<PlayerBindResponse> response) {
                        OnBindHttpResponse(std::move(response));
                      }));
    }
    _isAuthenticating = false;
  }));
}

void ProviderAuthManager::BindAccountHttp(
    const std::string& idToken, std::function<void(std::shared_ptr<PlayerBindResponse>)> resultAction) {
  auto* network = NetworkManager::Instance();
  if (!network) {
    Logger::Instance().LogError("No network manager to bind through", false);
    AnswerBindCaller(false);
    return;
  }
  if (network->GetAuthType() != varnhold::AuthType::Device) {
    Logger::Instance().LogError(_texts.NotDeviceBind, false);
    AnswerBindCaller(false);
    return;
  }
  try {
    PlayerBindRequest request;
    request.NewAuthToken = std::make_shared<AuthToken>();
    request.NewAuthToken->Token = idToken;
    request.NewAuthToken->Type = _texts.AuthType;
    request.ExistingAuthToken = std::make_shared<AuthToken>();
    request.ExistingAuthToken->Token = network->DeviceGuid();
    request.ExistingAuthToken->Type = varnhold::AuthType::Device;
    request.DeviceGuid = network->DeviceGuid();
    request.DeviceType = network->DeviceType;
    std::string url = DotNetFormat("{0}api/Bind", network->GetMasterAddress());
    RoutineUtils::StartThrowingRoutine(
        Host(),
        RestUtils::Post<PlayerBindRequest, PlayerBindResponse>(
            network->GeneralSerializer, std::move(url), std::move(request), std::move(resultAction), 1),
        RoutineUtils::OnException(Guard([this] { AnswerBindCaller(false); })));
  } catch (const std::exception& e) {
    Logger::Instance().LogError(e.what(), false);
    AnswerBindCaller(false);
  }
}

void ProviderAuthManager::OnBindHttpResponse(std::shared_ptr<PlayerBindResponse> response) {
  MainThreadDispatcher::EnqueueOnInstance(Guard([this, response = std::move(response)] {
    if (!response) {
      ShowSignInInfo(InfoText(InfoTypes::UnknownError));
      AnswerBindCaller(false);
      return;
    }
    if (response->RequireNewToken) {
      BindAccount(false, false, _onHttpResponse);
      return;
    }
    if (!response->Information) {
      Logger::Instance().LogError(_texts.InvalidBindResponse, false);
      AnswerBindCaller(false);
      return;
    }
    const bool success = *response->Information == InfoTypes::Success;
    if (success) {
      if (auto* network = NetworkManager::Instance()) network->SetAuthType(_texts.AuthType);
    } else {
      ShowSignInInfo(Attributes::GetDescription(*response->Information));
    }
    AnswerBindCaller(success);
  }));
}

void ProviderAuthManager::AnswerBindCaller(bool success) {
  if (_onHttpResponse) _onHttpResponse(success);
}

void ProviderAuthManager::UnBind() {
  auto unbind = std::make_shared<ClientUnbindAccountPacket>();
  unbind->AuthType = _texts.AuthType;
  Send(std::move(unbind));
}

void ProviderAuthManager::ClearCachedToken() { _client->ClearCachedToken(); }

}  // namespace varnhold
