#include "sandbox/account_service.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <type_traits>

#include "protocol/client/general_serializer.h"
#include "shared/text/enum_traits.h"

namespace varnhold {
namespace {

constexpr const char* kProtobuf = "application/x-protobuf";

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A request the service refuses: logged with its detail, answered with 400 and the reason alone.
class BadRequest : public std::runtime_error {
 public:
  explicit BadRequest(const std::string& reason, const std::string& detail = {})
      : std::runtime_error(detail.empty() ? reason : reason + ": " + detail), _reason(reason) {}
  const std::string& Reason() const { return _reason; }

 private:
  std::string _reason;
};

std::string Credential(const std::shared_ptr<AuthToken>& token) {
  if (!token || !token->Token || token->Token->empty()) throw BadRequest("the request carries no credential");
  return *token->Token;
}

bool IsProvider(AuthType type) { return type == AuthType::Google || type == AuthType::Apple; }

// The provider identity a token names; a token the identity provider did not sign is refused.
TestIdentityProvider::Identity ProviderIdentity(const TestIdentityProvider* identities, AuthType type,
                                                const std::string& token) {
  if (!IsProvider(type)) throw BadRequest("not a provider login");
  auto identity = identities ? identities->Verify(type, token) : std::nullopt;
  if (!identity) throw BadRequest("the provider token is not valid");
  return *identity;
}

// The login key material of a sign-in: the credential itself for the device and recovery codes, the
// provider's user id for provider tokens.
std::string LoginCredential(const TestIdentityProvider* identities, AuthType type, const std::string& credential) {
  return IsProvider(type) ? ProviderIdentity(identities, type, credential).Subject : credential;
}

}  // namespace

std::optional<std::string> AccountService::IssueRecoveryKey(std::int32_t accountId) {
  if (!_accounts->FindById(accountId)) return std::nullopt;
  // Four groups of four hexadecimal digits: 64 random bits, easy to type.
  const std::string hex = SandboxCrypto::RandomToken(8);
  std::string key;
  for (std::size_t i = 0; i < 16 && i < hex.size(); ++i) {
    if (i > 0 && i % 4 == 0) key += '-';
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(hex[i])));
  }
  _accounts->RemoveLogins(accountId, AuthType::Recovery);
  _accounts->AddLogin(accountId, AuthType::Recovery, key);
  Log("Recovery key issued for account " + std::to_string(accountId));
  return key;
}

AccountService::AccountService(AccountServiceOptions options) : _options(std::move(options)) {
  std::filesystem::create_directories(_options.DataFolder);
  _accounts = std::make_unique<AccountStore>(_options.DataFolder / "accounts.json");
  try {
    _news = std::make_unique<SandboxNewsFeed>(_options.DataFolder);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("the news feed cannot be read: ") + e.what());
  }
  _leaderboard = std::make_unique<SandboxLeaderboard>();
  const auto worldFile = _options.DataFolder / "world.json";
  try {
    _world = std::filesystem::exists(worldFile) ? SandboxWorld::Load(worldFile) : SandboxWorld::Default();
  } catch (const std::exception& e) {
    throw std::runtime_error("the world file " + worldFile.string() + " cannot be read: " + e.what());
  }
  if (!_options.RsaPrivateKeyPem.empty()) {
    _rsaKey = std::make_unique<RsaPrivateKey>(_options.RsaPrivateKeyPem);
    _identities = std::make_unique<TestIdentityProvider>(_options.RsaPrivateKeyPem);
  }
}

AccountService::~AccountService() { Stop(); }

void AccountService::LogError(const std::string& line) const {
  if (_options.ErrorSink) {
    _options.ErrorSink(line);
  } else {
    std::cerr << "[account service] error: " << line << "\n";
  }
}

void AccountService::Log(const std::string& line) const {
  if (_options.LogSink) {
    _options.LogSink(line);
  } else {
    std::cerr << "[account service] " << line << "\n";
  }
}

SandboxWorld AccountService::World() const {
  std::lock_guard lock(_mutex);
  return _world;
}

void AccountService::UpdateWorld(const std::function<void(SandboxWorld&)>& change) {
  std::lock_guard lock(_mutex);
  change(_world);
}

void AccountService::FailNext(int count, SandboxFault fault, std::chrono::milliseconds delay) {
  std::lock_guard lock(_mutex);
  for (int i = 0; i < count; ++i) _faults.emplace_back(fault, delay);
}

void AccountService::AnswerTokenOutdated(int count) {
  std::lock_guard lock(_mutex);
  _tokenOutdated = count;
}

void AccountService::QuirkNextBind(SandboxBindQuirk quirk) {
  std::lock_guard lock(_mutex);
  _bindQuirks.push_back(quirk);
}

std::vector<SandboxRequestRecord> AccountService::Requests() const {
  std::lock_guard lock(_mutex);
  std::vector<SandboxRequestRecord> out;
  out.reserve(_requests.size());
  for (const auto& [id, record] : _requests) out.push_back(record);
  return out;
}

void AccountService::Keep(std::uint64_t id, SandboxRequestRecord record) {
  const std::size_t prefix = _options.RequestLogBodyBytes;
  if (record.Body.size() > prefix) record.Body.resize(prefix);
  if (record.DecryptedBody.size() > prefix) record.DecryptedBody.resize(prefix);
  std::lock_guard lock(_mutex);
  for (auto it = _requests.rbegin(); it != _requests.rend(); ++it) {
    if (it->first == id) {
      it->second = std::move(record);
      return;
    }
  }
  if (_options.RequestLogEntries == 0) return;
  // An answer that outlived its entry (pushed out, or cleared) is not logged again.
  if (!_requests.empty() && id < _requests.back().first) return;
  _requests.emplace_back(id, std::move(record));
  while (_requests.size() > _options.RequestLogEntries) _requests.pop_front();
}

void AccountService::ClearRequests() {
  std::lock_guard lock(_mutex);
  _requests.clear();
}

std::string AccountService::HttpBaseUrl() const {
  return "http://" + _options.BindAddress + ":" + std::to_string(_httpPort) + "/";
}

std::string AccountService::HttpsBaseUrl() const {
  return "https://" + _options.BindAddress + ":" + std::to_string(_httpsPort) + "/";
}

void AccountService::Route(httplib::Server& server, bool https) {
  using Handler = std::function<void(const httplib::Request&, httplib::Response&, SandboxRequestRecord&)>;
  auto guarded = [this, https](Handler handler) {
    return [this, https, handler](const httplib::Request& req, httplib::Response& res) {
      SandboxRequestRecord record;
      record.Method = req.method;
      record.Path = req.path;
      record.ContentType = req.get_header_value("Content-Type");
      record.Accept = req.get_header_value("Accept");
      record.Https = https;
      record.BodySize = req.body.size();
      record.Body.assign(req.body.begin(),
                         req.body.begin() + static_cast<std::ptrdiff_t>(
                                                std::min(req.body.size(), _options.RequestLogBodyBytes)));
      std::optional<std::pair<SandboxFault, std::chrono::milliseconds>> fault;
      {
        std::lock_guard lock(_mutex);
        if (!_faults.empty()) {
          fault = _faults.front();
          _faults.pop_front();
        }
      }
      if (fault) record.Fault = fault->first;
      // Logged on arrival, so a request still being answered (a delay) is already in the log.
      std::uint64_t id;
      {
        std::lock_guard lock(_mutex);
        id = _nextRequestId++;
      }
      Keep(id, record);
      if (fault && fault->first == SandboxFault::Delay) std::this_thread::sleep_for(fault->second);
      if (!fault || fault->first == SandboxFault::Delay) {
        try {
          handler(req, res, record);
        } catch (const AccountStoreError& e) {
          // The service's own failure, not the client's: named where the operator sees it.
          LogError("Cannot complete " + req.method + " " + req.path + ": " + e.what());
          res.status = 500;
          res.set_content("the service could not store the account", "text/plain");
        } catch (const BadRequest& e) {
          Log("Refused " + req.method + " " + req.path + ": " + e.what());
          res.status = 400;
          res.set_content(e.Reason(), "text/plain");
        } catch (const std::exception& e) {
          Log("Refused " + req.method + " " + req.path + ": " + e.what());
          res.status = 400;
          res.body.clear();
        }
      } else if (fault->first == SandboxFault::Http500) {
        res.status = 500;
      } else if (fault->first == SandboxFault::EmptyBody) {
        res.status = 200;
        res.set_content("", kProtobuf);
      } else if (fault->first == SandboxFault::MalformedBody) {
        res.status = 200;
        res.set_content(std::string("\x0f\xff\xff\xff", 4), kProtobuf);
      } else {
        res.status = 200;
        res.set_content_provider(4096, kProtobuf, [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset > 0) return false;  // breaks the connection off
          sink.write("\x08\x01", 2);
          return true;
        });
      }
      record.Status = res.status;
      Keep(id, std::move(record));
    };
  };

  GeneralSerializer serializer;
  // The request's account body: its RSA frame opened and decoded. Whatever fails, the answer reads the
  // same, so that it tells nothing of where the opening failed; the service's log has the detail.
  auto unwrap = [this, serializer](auto type, const httplib::Request& req, SandboxRequestRecord& record) {
    using Body = typename decltype(type)::type;
    if (!_rsaKey) throw BadRequest("the service has no RSA key");
    try {
      auto packet = serializer.Deserialize<RSAPacket>(Bytes(req.body));
      record.DecryptedBody = _rsaKey->UnwrapBody(packet);
      return serializer.Deserialize<Body>(record.DecryptedBody);
    } catch (const std::exception& e) {
      throw BadRequest("the account body does not open with this service's key", e.what());
    }
  };

  server.Post("/api/Auth", guarded([this, serializer, unwrap](const httplib::Request& req, httplib::Response& res,
                                                              SandboxRequestRecord& record) {
    auto request = unwrap(std::type_identity<PlayerAuthRequest>{}, req, record);
    const AuthType type = request.AuthToken ? request.AuthToken->Type : AuthType::Device;
    const std::string credential = LoginCredential(_identities.get(), type, Credential(request.AuthToken));
    const SandboxWorld world = World();
    PlayerAuthResponse answer;
    answer.AuthType = type;
    answer.Maintenance = world.Maintenance;
    answer.MinClientVersion = world.MinClientVersion;
    for (const auto& f : world.Factions) answer.Factions.push_back(std::make_shared<FactionInformation>(f));
    {
      std::lock_guard lock(_mutex);
      if (_tokenOutdated > 0 && type != AuthType::Device) {
        --_tokenOutdated;
        answer.AuthTokenOutDated = true;
      }
    }
    std::optional<SandboxAccount> account;
    if (!answer.Maintenance && !answer.AuthTokenOutDated) {
      account = _accounts->FindByLogin(type, credential);
      if (!account && type == AuthType::Device) {
        account = _accounts->Create(AuthType::Device, credential, world.DefaultFactionId());
        if (!_options.StarterCharacterName.empty()) {
          AccountStore::GiveCharacter(*account, _options.StarterCharacterName);
          _accounts->Update(*account);
        }
      }
      // A recovery key hands its account over to the device that used it, taking the device from the
      // account a fresh install made for it.
      if (account && type == AuthType::Recovery && request.DeviceGuid && !request.DeviceGuid->empty()) {
        _accounts->MoveLogin(account->AccountId, AuthType::Device, *request.DeviceGuid);
        account = _accounts->FindById(account->AccountId);
      }
    }
    const std::int32_t factionId = account ? account->FactionId : world.DefaultFactionId();
    answer.FactionId = factionId;
    answer.Channel = world.ChannelFor(factionId);
    if (account) {
      answer.PlayerExists = account->HasCharacter;
      const std::string accessToken = SandboxCrypto::RandomToken(24);
      account->AccessTokenDigest = SandboxCrypto::Sha256Hex(accessToken);
      _accounts->Update(*account);
      answer.ClientAccessToken = accessToken;
      if (account->HasCharacter && !account->CharacterBody.empty()) {
        answer.CharacterData = serializer.Deserialize<std::shared_ptr<CharacterData>>(
            SandboxCrypto::Base64Decode(account->CharacterBody));
      }
      for (const auto& slot : account->EquipmentBodies) {
        answer.EquipmentInventory.push_back(
            serializer.Deserialize<std::shared_ptr<EquipmentInventorySlot>>(SandboxCrypto::Base64Decode(slot)));
      }
    }
    Log("Sign-in " + EnumName(type) + (account ? " account " + std::to_string(account->AccountId) : " unknown"));
    res.set_content(Text(serializer.Serialize(answer)), kProtobuf);
  }));

  server.Post("/api/Bind", guarded([this, serializer, unwrap](const httplib::Request& req, httplib::Response& res,
                                                              SandboxRequestRecord& record) {
    auto request = unwrap(std::type_identity<PlayerBindRequest>{}, req, record);
    const std::string existing = Credential(request.ExistingAuthToken);
    const AuthType type = request.NewAuthToken ? request.NewAuthToken->Type : AuthType::Device;
    const auto identity = ProviderIdentity(_identities.get(), type, Credential(request.NewAuthToken));
    std::optional<SandboxBindQuirk> quirk;
    {
      std::lock_guard lock(_mutex);
      if (!_bindQuirks.empty()) {
        quirk = _bindQuirks.front();
        _bindQuirks.pop_front();
      }
    }
    PlayerBindResponse answer;
    // Only a device account binds from the login screen.
    auto account = request.ExistingAuthToken->Type == AuthType::Device
                       ? _accounts->FindByLogin(AuthType::Device, existing)
                       : std::nullopt;
    if (quirk == SandboxBindQuirk::RequireNewToken) {
      answer.RequireNewToken = true;
    } else if (!account) {
      answer.Information = InfoTypes::FailedToBind;
    } else {
      // The device keeps its account: the login screen binds before the player has played.
      switch (_accounts->BindProvider(account->AccountId, {type, identity.Subject, identity.Email}, false)) {
        case SandboxBindResult::Bound:
          answer.Information = InfoTypes::Success;
          answer.AuthIdentifier = std::make_shared<PlayerAuthIdentifier>();
          answer.AuthIdentifier->Identifier = identity.Subject;
          answer.AuthIdentifier->AuthType = type;
          break;
        case SandboxBindResult::AlreadyThisAccount:
          answer.Information = InfoTypes::AlreadyBoundToThisAccount;
          break;
        case SandboxBindResult::AnotherAccount:
          answer.Information = InfoTypes::AlreadyBoundToAnotherAccount;
          break;
        case SandboxBindResult::NoAccount:
          answer.Information = InfoTypes::FailedToBind;
          break;
      }
    }
    if (quirk == SandboxBindQuirk::NoInformation) answer.Information.reset();
    Log("Bind " + EnumName(type) + (account ? " account " + std::to_string(account->AccountId) : " unknown"));
    res.set_content(Text(serializer.Serialize(answer)), kProtobuf);
  }));

  server.Post("/api/Leaderboard", guarded([this, serializer](const httplib::Request& req, httplib::Response& res,
                                                             SandboxRequestRecord&) {
    auto request = serializer.Deserialize<LeaderboardRequest>(Bytes(req.body));
    LeaderboardResponse answer;
    answer.SkillLeaderboard = _leaderboard->Answer(_accounts->All(), request);
    res.set_content(Text(serializer.Serialize(answer)), kProtobuf);
  }));

  server.Get(R"(/news/.*)", guarded([this, https](const httplib::Request& req, httplib::Response& res,
                                                 SandboxRequestRecord&) {
    auto answer = _news->Get(req.path, https ? HttpsBaseUrl() : HttpBaseUrl());
    if (!answer) {
      res.status = 404;
      return;
    }
    res.status = answer->Status;
    res.set_content(std::move(answer->Body), answer->ContentType);
  }));

  server.Get(R"(/api/asset/version_([a-z]+))",
             guarded([this](const httplib::Request& req, httplib::Response& res, SandboxRequestRecord&) {
               const SandboxWorld world = World();
               auto it = world.AssetVersions.find(req.matches[1].str());
               if (it == world.AssetVersions.end()) {
                 res.status = 404;
                 return;
               }
               res.set_content(it->second, "text/plain");
             }));

  const auto content = _options.DataFolder / "content";
  if (std::filesystem::is_directory(content)) server.set_mount_point("/content", content.string());
}

int AccountService::Bind(httplib::Server& server, int port, const char* what) {
  server.set_payload_max_length(_options.MaxBodyBytes);
  server.set_read_timeout(_options.ReadTimeout);
  const std::size_t workers = std::max<std::size_t>(_options.WorkerThreads, 1);
  server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  // One request per connection: stopping never waits for an idle client connection to time out.
  server.set_keep_alive_max_count(1);
  // The library's default also sets SO_REUSEPORT, with which a second service shares a port in use and
  // the kernel splits the requests between the two. The port is this service's alone.
  server.set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  if (port == 0) {
    const int bound = server.bind_to_any_port(_options.BindAddress);
    if (bound < 0) throw std::runtime_error(std::string("cannot bind the ") + what + " port on " + _options.BindAddress);
    return bound;
  }
  errno = 0;
  if (server.bind_to_port(_options.BindAddress, port)) return port;
  if (errno == EADDRINUSE) throw std::runtime_error("port " + std::to_string(port) + " in use");
  throw std::runtime_error(std::string("cannot bind the ") + what + " port " + _options.BindAddress + ":" +
                           std::to_string(port) + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

void AccountService::Start() {
  if (_options.HttpPort >= 0) {
    _http = std::make_unique<httplib::Server>();
    Route(*_http, false);
    _httpPort = Bind(*_http, _options.HttpPort, "HTTP");
    _httpThread = std::thread([this] { _http->listen_after_bind(); });
  }
  if (_options.HttpsPort >= 0) {
    _https = std::make_unique<httplib::SSLServer>(_options.TlsCertificateFile.c_str(),
                                                  _options.TlsPrivateKeyFile.c_str());
    if (!_https->is_valid()) {
      throw std::runtime_error("cannot load the TLS certificate " + _options.TlsCertificateFile + " or its key " +
                               _options.TlsPrivateKeyFile);
    }
    Route(*_https, true);
    _httpsPort = Bind(*_https, _options.HttpsPort, "HTTPS");
    _httpsThread = std::thread([this] { _https->listen_after_bind(); });
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (auto* server : {_http.get(), _https.get()}) {
    while (server && !server->is_running() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

void AccountService::Stop() {
  if (_http) _http->stop();
  if (_https) _https->stop();
  if (_httpThread.joinable()) _httpThread.join();
  if (_httpsThread.joinable()) _httpsThread.join();
}

}  // namespace varnhold
