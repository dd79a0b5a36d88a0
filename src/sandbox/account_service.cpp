#include "sandbox/account_service.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <regex>
#include <stdexcept>
#include <type_traits>

#include "protocol/client/general_serializer.h"
#include "sandbox/log_line.h"
#include "sandbox/sandbox_items.h"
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


std::string PeerAddress(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  char text[INET6_ADDRSTRLEN] = "";
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
  }
  return text;
}

void SetSocketTimeout(int socket, int option, std::chrono::milliseconds timeout) {
  const auto ms = std::max<long long>(timeout.count(), 1);
  timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
  setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv);
}

// A connection's request is read against one deadline for its header and body together, however the
// client spaces its bytes; each read also waits no longer than the read time-out. Over TLS when given a
// session.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int socket, SSL* ssl, std::chrono::steady_clock::time_point deadline,
                 std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
      : _socket(socket), _ssl(ssl), _deadline(deadline), _readTimeout(readTimeout), _writeTimeout(writeTimeout) {}

  bool is_readable() const override { return Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }

  ssize_t read(char* ptr, size_t size) override {
    if (_at == _end) {
      if (!Wait(POLLIN)) return -1;
      SetSocketTimeout(_socket, SO_RCVTIMEO, ReadWait());
      const ssize_t n = _ssl ? SSL_read(_ssl, _buffer, sizeof _buffer) : ::recv(_socket, _buffer, sizeof _buffer, 0);
      if (n <= 0) return _ssl ? -1 : n;
      _at = 0;
      _end = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min(size, _end - _at);
    std::memcpy(ptr, _buffer + _at, n);
    _at += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!Wait(POLLOUT)) return -1;
    SetSocketTimeout(_socket, SO_SNDTIMEO, _writeTimeout);
    if (_ssl) {
      const int n = SSL_write(_ssl, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      return n > 0 ? n : -1;
    }
    return ::send(_socket, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  socket_t socket() const override { return _socket; }

 private:
  std::chrono::milliseconds ReadWait() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(_deadline - std::chrono::steady_clock::now());
    return std::min(left, _readTimeout);
  }

  bool Wait(short events) const {
    if (events == POLLIN && (_at < _end || (_ssl && SSL_pending(_ssl) > 0))) return true;
    const auto wait = events == POLLIN ? ReadWait() : _writeTimeout;
    if (wait.count() <= 0) return false;
    pollfd fd{_socket, events, 0};
    int rc;
    do {
      rc = ::poll(&fd, 1, static_cast<int>(wait.count()));
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && (fd.revents & (events | POLLHUP | POLLERR)) != 0;
  }

  void Address(bool remote, std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ip.clear();
    port = 0;
    if ((remote ? getpeername : getsockname)(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
      const auto* in = reinterpret_cast<sockaddr_in*>(&address);
      inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
      const auto* in = reinterpret_cast<sockaddr_in6*>(&address);
      inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
      port = ntohs(in->sin6_port);
    }
    ip = text;
  }

  int _socket;
  SSL* _ssl;
  std::chrono::steady_clock::time_point _deadline;
  std::chrono::milliseconds _readTimeout;
  std::chrono::milliseconds _writeTimeout;
  char _buffer[4096];
  std::size_t _at = 0;
  std::size_t _end = 0;
};

}  // namespace

// The connections each address holds at once; refused beyond the cap.
class ConnectionGate {
 public:
  explicit ConnectionGate(std::size_t perAddress) : _perAddress(std::max<std::size_t>(perAddress, 1)) {}
  bool Enter(const std::string& address) {
    std::lock_guard lock(_mutex);
    std::size_t& held = _held[address];
    if (held >= _perAddress) return false;
    ++held;
    return true;
  }
  std::size_t Held(const std::string& address) {
    std::lock_guard lock(_mutex);
    auto it = _held.find(address);
    return it == _held.end() ? 0 : it->second;
  }
  void Leave(const std::string& address) {
    std::lock_guard lock(_mutex);
    auto it = _held.find(address);
    if (it != _held.end() && --it->second == 0) _held.erase(it);
  }

 private:
  std::size_t _perAddress;
  std::mutex _mutex;
  std::map<std::string, std::size_t> _held;
};


// Limits of one connection: its request's deadline, the time-outs, and the cap of its address.
struct ConnectionLimits {
  std::chrono::milliseconds Deadline;
  std::chrono::milliseconds ReadTimeout;
  std::chrono::milliseconds WriteTimeout{5000};
  ConnectionGate* Gate = nullptr;
  // A refused connection's address and cause.
  std::function<void(const std::string&, const std::string&)> Refused;
};

namespace {

// Serves one connection (one request: no keep-alive) under the limits. A write to a client that went away
// fails with EPIPE on this thread instead of raising SIGPIPE for the process.
template <class Serve>
bool ServeGuarded(int socket, const ConnectionLimits& limits, const Serve& serve) {
  const std::string address = PeerAddress(socket);
  bool served = false;
  if (limits.Gate->Enter(address)) {
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    served = serve(std::chrono::steady_clock::now() + limits.Deadline);
    const timespec none{0, 0};
    while (sigtimedwait(&pipe, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    limits.Gate->Leave(address);
  } else {
    static constexpr char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(socket, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (limits.Refused) limits.Refused(address, "it holds too many already");
    // Closing with the client's request still unread would reset the connection, and a reset makes the
    // client drop the answer unread: end the writing side, then read what it sent (briefly, and a bounded
    // amount) so that the close is a clean end.
    ::shutdown(socket, SHUT_WR);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    char sink[4096];
    std::size_t drained = 0;
    while (drained < 65536 && std::chrono::steady_clock::now() < until) {
      pollfd ready{socket, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) break;
      const ssize_t got = ::recv(socket, sink, sizeof sink, MSG_DONTWAIT);
      if (got <= 0) break;
      drained += static_cast<std::size_t>(got);
    }
  }
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
  return served;
}

}  // namespace

// The service's HTTP server: each connection under the service's limits.
class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(ConnectionLimits limits) : _limits(std::move(limits)) {}

 private:
  bool process_and_close_socket(socket_t sock) override {
    return ServeGuarded(sock, _limits, [&](std::chrono::steady_clock::time_point deadline) {
      DeadlineStream stream(sock, nullptr, deadline, _limits.ReadTimeout, _limits.WriteTimeout);
      bool closed = false;
      return process_request(stream, true, closed, [](httplib::Request&) {});
    });
  }

  ConnectionLimits _limits;
};

// The same over TLS: the handshake counts against the request's deadline too.
class GuardedHttpsServer : public httplib::SSLServer {
 public:
  GuardedHttpsServer(const char* certificate, const char* key, ConnectionLimits limits)
      : httplib::SSLServer(certificate, key), _limits(std::move(limits)) {}

 private:
  bool process_and_close_socket(socket_t sock) override {
    return ServeGuarded(sock, _limits, [&](std::chrono::steady_clock::time_point deadline) {
      std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ssl_context()), &SSL_free);
      if (!ssl || SSL_set_fd(ssl.get(), sock) != 1) return false;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      SetSocketTimeout(sock, SO_RCVTIMEO, left);
      SetSocketTimeout(sock, SO_SNDTIMEO, _limits.WriteTimeout);
      if (SSL_accept(ssl.get()) != 1) {
        ERR_clear_error();
        return false;
      }
      DeadlineStream stream(sock, ssl.get(), deadline, _limits.ReadTimeout, _limits.WriteTimeout);
      bool closed = false;
      const bool ok = process_request(stream, true, closed, [](httplib::Request&) {});
      SSL_shutdown(ssl.get());
      ERR_clear_error();
      return ok;
    });
  }

  ConnectionLimits _limits;
};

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
  _accounts = std::make_unique<AccountStore>(_options.DataFolder / AccountStore::kDatabaseFile,
                                             _options.DataFolder / AccountStore::kImportFile,
                                             [this](const std::string& line) { LogError(line); });
  if (auto imported = _accounts->Imported()) {
    Log("Imported " + std::to_string(*imported) + " accounts from " +
        (_options.DataFolder / AccountStore::kImportFile).string() +
        " into the database; the file is kept as it was, as a backup, and no longer read or written");
  }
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
    WriteLogLine(std::cerr, "[account service] error: ", line);
  }
}

void AccountService::Log(const std::string& line) const {
  if (_options.LogSink) {
    _options.LogSink(line);
  } else {
    WriteLogLine(std::cerr, "[account service] ", line);
  }
}

void AccountService::GiveStarterCharacter(SandboxAccount& account) const {
  AccountStore::GiveCharacter(account, _options.StarterCharacterName);
  if (_options.StarterKit) _options.StarterKit->GiveStarterKit(account);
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
    std::string accessToken;
    if (!answer.Maintenance && !answer.AuthTokenOutDated) {
      accessToken = SandboxCrypto::RandomToken(24);
      account = _accounts->FindByLogin(type, credential);
      if (!account && type == AuthType::Device) {
        // A new device's account is stored whole, in one write: with its starter character, the starting
        // items due and this sign-in's token. A kill at any moment leaves no account or all of it.
        SandboxAccount fresh;
        fresh.Logins.push_back(AccountStore::LoginKey(AuthType::Device, credential));
        fresh.FactionId = world.DefaultFactionId();
        if (!_options.StarterCharacterName.empty()) GiveStarterCharacter(fresh);
        fresh.AccessTokenDigest = SandboxCrypto::Sha256Hex(accessToken);
        account = _accounts->Insert(std::move(fresh));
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
      const std::string digest = SandboxCrypto::Sha256Hex(accessToken);
      // A device account without a character (left so by an older build) gets the starter character a
      // first sign-in gives, in the same write as the token.
      const bool repair = type == AuthType::Device && !account->HasCharacter && !_options.StarterCharacterName.empty();
      if (account->AccessTokenDigest != digest || repair) {
        bool repaired = false;
        _accounts->Modify(account->AccountId, [&](SandboxAccount& stored) {
          if (repair && !stored.HasCharacter) {
            GiveStarterCharacter(stored);
            repaired = true;
          }
          stored.AccessTokenDigest = digest;
        });
        if (repaired)
          Log("Account " + std::to_string(account->AccountId) + " had no character: it is given the starter one");
        account = _accounts->FindById(account->AccountId);
      }
      if (!account) throw BadRequest("the account is gone");
      answer.PlayerExists = account->HasCharacter;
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
  const std::string where = std::string("cannot listen for ") + what + " on TCP " + _options.BindAddress + ":";
  errno = 0;
  if (port == 0) {
    const int bound = server.bind_to_any_port(_options.BindAddress);
    if (bound < 0) throw std::runtime_error(where + "0 (any free port): " + (errno ? std::strerror(errno) : "the socket cannot be made"));
    return bound;
  }
  if (server.bind_to_port(_options.BindAddress, port)) return port;
  throw std::runtime_error(where + std::to_string(port) + ": " +
                           (errno ? std::strerror(errno) : "the socket cannot be made"));
}

ConnectionLimits AccountService::Limits() {
  if (!_gate) _gate = std::make_shared<ConnectionGate>(_options.MaxConnectionsPerAddress);
  ConnectionLimits limits;
  limits.Deadline = _options.RequestDeadline;
  limits.ReadTimeout = _options.ReadTimeout;
  limits.Gate = _gate.get();
  if (!_refusals) _refusals = std::make_shared<RefusalLog>([this](const std::string& line) { Log(line); });
  limits.Refused = [refusals = _refusals](const std::string& address, const std::string& cause) {
    refusals->Note(address, cause);
  };
  return limits;
}

void AccountService::Start() {
  if (_options.HttpPort >= 0) {
    _http = std::make_unique<GuardedHttpServer>(Limits());
    Route(*_http, false);
    _httpPort = Bind(*_http, _options.HttpPort, "HTTP");
    _httpThread = std::thread([this] { _http->listen_after_bind(); });
  }
  if (_options.HttpsPort >= 0) {
    _https = std::make_unique<GuardedHttpsServer>(_options.TlsCertificateFile.c_str(),
                                                  _options.TlsPrivateKeyFile.c_str(), Limits());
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
  if (_refusals) _refusals->Flush();
}

std::size_t AccountService::ConnectionsHeld(const std::string& address) const {
  return _gate ? _gate->Held(address) : 0;
}

}  // namespace varnhold
