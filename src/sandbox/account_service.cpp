/*
 * Runs the sandbox account service over HTTP and HTTPS: sign-in, provider binding, leaderboard,
 * news, asset versions and content files. A listener hands each accepted socket and its deadline
 * to a server's Serve, where DeadlineStream feeds the HTTP library, which calls a handler wrapped
 * by the guard in Route. The guard logs the request, plays out a queued fault and turns exceptions
 * into statuses. Accounts live in the store, while the world, queued faults and request log are
 * shared between workers under _mutex. Start binds both ports before either listener serves.
 */
#include "sandbox/account_service.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <regex>
#include <stdexcept>
#include <type_traits>

#include "protocol/client/general_serializer.h"
#include "sandbox/guarded_listener.h"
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
  // With a detail, what() reads "reason: detail" for the log, while Reason() keeps the part the
  // client may see.
  explicit BadRequest(const std::string& reason, const std::string& detail = {})
      : std::runtime_error(detail.empty() ? reason : reason + ": " + detail), _reason(reason) {}
  const std::string& Reason() const { return _reason; }

 private:
  std::string _reason;
};

std::string Credential(const std::shared_ptr<AuthToken>& token) {
  // Callers rely on this check to use the token pointer afterwards: the bind route reads
  // ExistingAuthToken->Type without testing it again.
  if (!token || !token->Token || token->Token->empty()) throw BadRequest("the request carries no credential");
  return *token->Token;
}

bool IsProvider(AuthType type) { return type == AuthType::Google || type == AuthType::Apple; }

// The provider identity a token names; a token the identity provider did not sign is refused.
TestIdentityProvider::Identity ProviderIdentity(const TestIdentityProvider* identities, AuthType type,
                                                const std::string& token) {
  if (!IsProvider(type)) throw BadRequest("not a provider login");
  // Without an RSA key there is no identity provider, and every provider token is then refused as
  // not valid.
  auto identity = identities ? identities->Verify(type, token) : std::nullopt;
  if (!identity) throw BadRequest("the provider token is not valid");
  return *identity;
}

// The login key material of a sign-in: the credential itself for the device and recovery codes, the
// provider's user id for provider tokens.
std::string LoginCredential(const TestIdentityProvider* identities, AuthType type, const std::string& credential) {
  return IsProvider(type) ? ProviderIdentity(identities, type, credential).Subject : credential;
}

void SetSocketTimeout(int socket, int option, std::chrono::milliseconds timeout) {
  // A zero time-out would tell the socket to wait for ever, so anything below one millisecond is
  // raised to one. A value of 2500 ms becomes 2 seconds and 500000 microseconds.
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

  // Reads go through a 4096-byte buffer that is refilled only once it is used up, so the library's
  // small reads do not each cost a system call. With 100 bytes buffered, a read of 30 returns 30,
  // and a following read of 200 returns the remaining 70 without touching the socket.
  ssize_t read(char* ptr, size_t size) override {
    if (_at == _end) {
      if (!Wait(POLLIN)) return -1;
      // The wait is computed again after the poll, so the receive itself is also held to what is
      // left of the deadline.
      SetSocketTimeout(_socket, SO_RCVTIMEO, ReadWait());
      const ssize_t n = _ssl ? SSL_read(_ssl, _buffer, sizeof _buffer) : ::recv(_socket, _buffer, sizeof _buffer, 0);
      // For a plain socket, 0 is passed on as the peer's orderly close; TLS failures and closes
      // are all reported as -1.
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
    // The request deadline covers reading only; each write is given the write time-out instead. It
    // may send less than asked, and the count returned tells the caller where to go on.
    if (!Wait(POLLOUT)) return -1;
    SetSocketTimeout(_socket, SO_SNDTIMEO, _writeTimeout);
    if (_ssl) {
      // SSL_write takes an int, so a larger size is capped to keep the conversion from
      // overflowing.
      const int n = SSL_write(_ssl, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      return n > 0 ? n : -1;
    }
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
    // which by default ends the process.
    return ::send(_socket, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  socket_t socket() const override { return _socket; }

 private:
  std::chrono::milliseconds ReadWait() const {
    // Rounding up keeps a last fraction of a millisecond from counting as no time at all. With 300
    // ms left and a read time-out of 5000 ms the wait is 300; once the deadline has passed the
    // result is zero or less, and Wait gives up.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(_deadline - std::chrono::steady_clock::now());
    return std::min(left, _readTimeout);
  }

  bool Wait(short events) const {
    // Bytes already in the buffer or decrypted inside the TLS session are invisible to poll, which
    // could then wait for data the client has no reason to send. They stay readable even after the
    // deadline.
    if (events == POLLIN && (_at < _end || (_ssl && SSL_pending(_ssl) > 0))) return true;
    const auto wait = events == POLLIN ? ReadWait() : _writeTimeout;
    if (wait.count() <= 0) return false;
    pollfd fd{_socket, events, 0};
    int rc;
    // A signal can interrupt poll without anything having happened on the socket, so that case
    // polls again and is not taken for a time-out.
    do {
      rc = ::poll(&fd, 1, static_cast<int>(wait.count()));
    } while (rc < 0 && errno == EINTR);
    // A hang-up or socket error counts as ready, so that the read or write that follows meets the
    // failure at once.
    return rc > 0 && (fd.revents & (events | POLLHUP | POLLERR)) != 0;
  }

  void Address(bool remote, std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ip.clear();
    port = 0;
    // On failure the caller gets an empty address and port 0, set just above.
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

// The routes of one of the service's servers, serving a connection's request under the limits of the
// listener that took it (the listener accepts, counts and refuses; the library only reads and answers).
//
// The library makes some tables on first use, from whichever thread needs them first: the request methods
// it knows (read for every request), its patterns for a Range header and for a served file's extension.
// It is compiled on its own, so nothing a thread sanitizer sees orders one worker's first use before
// another worker's read. PrepareTables runs a request of each kind through the routes on the thread that
// starts the service, before any worker exists: the workers then only ever read those tables.
template <class Library>
class RoutedServer : public Library {
 public:
  using Library::Library;

  // The answers go to an in-memory stream and reach no client. Neither "/" nor a path under
  // /content matches a guarded route, so these requests use up no queued fault and leave no entry
  // in the request log. The Range header is there to make the library parse one.
  void PrepareTables(const std::vector<std::string>& targets) {
    for (const std::string& target : targets) {
      httplib::detail::BufferStream stream;
      const std::string request = "GET " + target + " HTTP/1.1\r\nHost: sandbox\r\nRange: bytes=0-0\r\n\r\n";
      stream.write(request.data(), request.size());
      Answer(stream);
    }
  }

 protected:
  void Answer(httplib::Stream& stream) {
    bool closed = false;
    // The true argument asks for the connection to be closed after this one answer, matching the
    // single request that each Serve call handles.
    this->process_request(stream, true, closed, [](httplib::Request&) {});
  }
};

class GuardedHttpServer : public RoutedServer<httplib::Server> {
 public:
  void Serve(int socket, std::chrono::steady_clock::time_point deadline, const ConnectionLimits& limits) {
    // A null session makes the stream use plain recv and send.
    DeadlineStream stream(socket, nullptr, deadline, limits.ReadTimeout, limits.WriteTimeout);
    Answer(stream);
  }
};

// The same over TLS: the handshake counts against the request's deadline too.
class GuardedHttpsServer : public RoutedServer<httplib::SSLServer> {
 public:
  using RoutedServer::RoutedServer;

  void Serve(int socket, std::chrono::steady_clock::time_point deadline, const ConnectionLimits& limits) {
    // The session is freed on every way out. Freeing it does not close the socket, because
    // SSL_set_fd attaches the descriptor without taking ownership.
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ssl_context()), &SSL_free);
    if (!ssl || SSL_set_fd(ssl.get(), socket) != 1) return;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // SSL_accept reads the socket directly and not through DeadlineStream, so its waits are
    // bounded by these socket options. The stream sets its own time-outs again before each later
    // read and write.
    SetSocketTimeout(socket, SO_RCVTIMEO, left);
    SetSocketTimeout(socket, SO_SNDTIMEO, limits.WriteTimeout);
    if (SSL_accept(ssl.get()) != 1) {
      // OpenSSL keeps errors in a queue per thread. Entries left behind here could be mistaken for
      // a failure of the next connection this worker serves.
      ERR_clear_error();
      return;
    }
    DeadlineStream stream(socket, ssl.get(), deadline, limits.ReadTimeout, limits.WriteTimeout);
    Answer(stream);
    // One call sends the closing alert and does not wait for the client's own, so a silent client
    // cannot hold the worker here.
    SSL_shutdown(ssl.get());
    ERR_clear_error();
  }
};

namespace {

// The requests that make the library's tables before the workers run: any path, and a file of the
// content pack when one is served (a name the request line carries as it is).
std::vector<std::string> TableRequests(const std::filesystem::path& content) {
  std::vector<std::string> targets{"/"};
  // The error-code overloads are used so that an unreadable folder ends the search early and does
  // not throw out of Start.
  std::error_code error;
  if (!std::filesystem::is_directory(content, error)) return targets;
  for (auto it = std::filesystem::recursive_directory_iterator(content, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const std::string relative = std::filesystem::relative(it->path(), content, error).generic_string();
    const bool plain = !relative.empty() && std::all_of(relative.begin(), relative.end(), [](char c) {
      // The cast matters because isalnum is undefined for negative values, which a plain char
      // holding a non-ASCII byte may have.
      return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '/';
    });
    if (!plain) continue;
    targets.push_back("/content/" + relative);
    // One file is enough to make the tables, so the walk ends at the first suitable name.
    break;
  }
  return targets;
}

}  // namespace

std::optional<std::string> AccountService::IssueRecoveryKey(std::int32_t accountId) {
  if (!_accounts->FindById(accountId)) return std::nullopt;
  // Four groups of four hexadecimal digits: 64 random bits, easy to type.
  const std::string hex = SandboxCrypto::RandomToken(8);
  std::string key;
  // A hyphen goes before digits 4, 8 and 12, counted from zero: "3fa90b1c22de4478" becomes
  // "3FA9-0B1C-22DE-4478".
  for (std::size_t i = 0; i < 16 && i < hex.size(); ++i) {
    if (i > 0 && i % 4 == 0) key += '-';
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(hex[i])));
  }
  // Earlier recovery logins are removed first, so issuing a new key ends the use of the old one.
  _accounts->RemoveLogins(accountId, AuthType::Recovery);
  _accounts->AddLogin(accountId, AuthType::Recovery, key);
  Log("Recovery key issued for account " + std::to_string(accountId));
  return key;
}

AccountService::AccountService(AccountServiceOptions options) : _options(std::move(options)) {
  // The folder must exist before the store is made, since the database file is placed inside it.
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
    // A missing world file means the default world, but one that exists and cannot be loaded stops
    // construction, so a broken file is not silently replaced by defaults.
    _world = std::filesystem::exists(worldFile) ? SandboxWorld::Load(worldFile) : SandboxWorld::Default();
  } catch (const std::exception& e) {
    throw std::runtime_error("the world file " + worldFile.string() + " cannot be read: " + e.what());
  }
  // Without a key the service still runs, but sign-in and bind requests are refused because their
  // bodies cannot be opened. Leaderboard, news and asset versions need no key.
  if (!_options.RsaPrivateKeyPem.empty()) {
    _rsaKey = std::make_unique<RsaPrivateKey>(_options.RsaPrivateKeyPem);
    _identities = std::make_unique<TestIdentityProvider>(_options.RsaPrivateKeyPem);
  }
}

// The listeners' handlers hold a pointer to this object, so they are stopped before its members go
// away.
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

// Changes only the account object it is given; storing it is left to the caller, through Insert
// for a new account and inside Modify for an existing one.
void AccountService::GiveStarterCharacter(SandboxAccount& account) const {
  AccountStore::GiveCharacter(account, _options.StarterCharacterName);
  if (_options.StarterKit) _options.StarterKit->GiveStarterKit(account);
}

SandboxWorld AccountService::World() const {
  std::lock_guard lock(_mutex);
  // A copy is returned, so a handler builds its whole answer from one state of the world even if
  // UpdateWorld runs meanwhile.
  return _world;
}

void AccountService::UpdateWorld(const std::function<void(SandboxWorld&)>& change) {
  std::lock_guard lock(_mutex);
  // The change runs with _mutex held, and requests that need the world or the log wait for it, so
  // it should be short.
  change(_world);
}

void AccountService::FailNext(int count, SandboxFault fault, std::chrono::milliseconds delay) {
  std::lock_guard lock(_mutex);
  // Calls add up, and each guarded request takes one fault from the front: two Http500 faults
  // followed by one Delay fail two requests and slow down the third. A count of zero or less adds
  // nothing.
  for (int i = 0; i < count; ++i) _faults.emplace_back(fault, delay);
}

void AccountService::AnswerTokenOutdated(int count) {
  std::lock_guard lock(_mutex);
  // Sets the count outright, replacing whatever remained from an earlier call; faults and bind
  // quirks are queued instead.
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

// Called twice for a request under the same id: on arrival it adds an entry, and after the answer
// it replaces that entry with the completed record. Only the stored bodies are cut to the prefix;
// BodySize still gives the full length.
void AccountService::Keep(std::uint64_t id, SandboxRequestRecord record) {
  const std::size_t prefix = _options.RequestLogBodyBytes;
  if (record.Body.size() > prefix) record.Body.resize(prefix);
  if (record.DecryptedBody.size() > prefix) record.DecryptedBody.resize(prefix);
  std::lock_guard lock(_mutex);
  // Searched from the newest entry back, since a request being completed usually sits near the
  // end.
  for (auto it = _requests.rbegin(); it != _requests.rend(); ++it) {
    if (it->first == id) {
      it->second = std::move(record);
      return;
    }
  }
  // A limit of zero turns the log off altogether.
  if (_options.RequestLogEntries == 0) return;
  // An answer that outlived its entry (pushed out, or cleared) is not logged again.
  if (!_requests.empty() && id < _requests.back().first) return;
  // With a limit of three and ids 5, 6 and 7 held, adding 8 pushes out 5; a late answer for 5
  // finds no entry and has already returned above, as 5 is below 8.
  _requests.emplace_back(id, std::move(record));
  while (_requests.size() > _options.RequestLogEntries) _requests.pop_front();
}

void AccountService::ClearRequests() {
  std::lock_guard lock(_mutex);
  _requests.clear();
}

std::string AccountService::HttpBaseUrl() const {
  // The port is the one Listen returned during Start, so the address is of use only after that.
  return "http://" + _options.BindAddress + ":" + std::to_string(_httpPort) + "/";
}

std::string AccountService::HttpsBaseUrl() const {
  return "https://" + _options.BindAddress + ":" + std::to_string(_httpsPort) + "/";
}

void AccountService::Route(httplib::Server& server, bool https) {
  using Handler = std::function<void(const httplib::Request&, httplib::Response&, SandboxRequestRecord&)>;
  // Wraps a route's handler with everything the routes share: the log record, the queued fault and
  // the mapping of exceptions to statuses. Handlers can therefore simply throw to refuse a
  // request.
  auto guarded = [this, https](Handler handler) {
    return [this, https, handler](const httplib::Request& req, httplib::Response& res) {
      SandboxRequestRecord record;
      record.Method = req.method;
      record.Path = req.path;
      record.ContentType = req.get_header_value("Content-Type");
      record.Accept = req.get_header_value("Accept");
      record.Https = https;
      record.BodySize = req.body.size();
      // Only the logged prefix is copied, so a large body is not held twice.
      record.Body.assign(req.body.begin(),
                         req.body.begin() + static_cast<std::ptrdiff_t>(
                                                std::min(req.body.size(), _options.RequestLogBodyBytes)));
      std::optional<std::pair<SandboxFault, std::chrono::milliseconds>> fault;
      {
        // The lock covers just the queue. Holding it through the delay or the handler would make
        // every other request wait, and the handlers take the same mutex themselves.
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
      // A copy is passed, because the handler goes on filling this record for the second Keep.
      Keep(id, record);
      if (fault && fault->first == SandboxFault::Delay) std::this_thread::sleep_for(fault->second);
      // A delayed request is handled normally once its sleep is over; every other fault answers
      // without running the handler, so it changes nothing in the store.
      if (!fault || fault->first == SandboxFault::Delay) {
        // Handlers are tried in order and BadRequest is itself a std::exception, so the general
        // case has to come last or the reason would never reach the client.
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
          // An unexpected exception may carry internal wording, so its text goes to the log and
          // the client gets a bare 400.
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
        // The answer promises 4096 bytes but delivers two. The next call comes with offset 2 and
        // returns false, so the client sees the connection end in the middle of the body.
        res.set_content_provider(4096, kProtobuf, [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset > 0) return false;  // breaks the connection off
          sink.write("\x08\x01", 2);
          return true;
        });
      }
      record.Status = res.status;
      // The same id makes this replace the entry written on arrival, now with the status and any
      // decrypted body.
      Keep(id, std::move(record));
    };
  };

  GeneralSerializer serializer;
  // The request's account body: its RSA frame opened and decoded. Whatever fails, the answer reads the
  // same, so that it tells nothing of where the opening failed; the service's log has the detail.
  auto unwrap = [this, serializer](auto type, const httplib::Request& req, SandboxRequestRecord& record) {
    using Body = typename decltype(type)::type;
    // Thrown outside the try block, so a service without a key answers with its own reason and not
    // with the one for a body that fails to open.
    if (!_rsaKey) throw BadRequest("the service has no RSA key");
    try {
      auto packet = serializer.Deserialize<RSAPacket>(Bytes(req.body));
      // Recorded before it is decoded, so the log shows the opened body even when decoding then
      // fails.
      record.DecryptedBody = _rsaKey->UnwrapBody(packet);
      return serializer.Deserialize<Body>(record.DecryptedBody);
    } catch (const std::exception& e) {
      throw BadRequest("the account body does not open with this service's key", e.what());
    }
  };

  server.Post("/api/Auth", guarded([this, serializer, unwrap](const httplib::Request& req, httplib::Response& res,
                                                              SandboxRequestRecord& record) {
    // A generic lambda cannot easily be given an explicit template argument, so the wanted body
    // type travels as an empty type_identity value.
    auto request = unwrap(std::type_identity<PlayerAuthRequest>{}, req, record);
    // The Device default for a missing token never gets further, since Credential refuses the
    // request on the next line.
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
      // Device sign-ins neither see this answer nor use up the count, so it waits for the next
      // provider or recovery sign-in.
      if (_tokenOutdated > 0 && type != AuthType::Device) {
        --_tokenOutdated;
        answer.AuthTokenOutDated = true;
      }
    }
    std::optional<SandboxAccount> account;
    std::string accessToken;
    // Under maintenance or with an outdated token no account is looked up or created; the answer
    // still carries the default faction and its channel.
    if (!answer.Maintenance && !answer.AuthTokenOutDated) {
      accessToken = SandboxCrypto::RandomToken(24);
      account = _accounts->FindByLogin(type, credential);
      // Only a device login creates an account. An unknown provider or recovery login is answered
      // normally, but with no account and no access token.
      if (!account && type == AuthType::Device) {
        // A new device's account is stored whole, in one write: with its starter character, the starting
        // items due and this sign-in's token. A kill at any moment leaves no account or all of it.
        SandboxAccount fresh;
        fresh.Logins.push_back(AccountStore::LoginKey(AuthType::Device, credential));
        fresh.FactionId = world.DefaultFactionId();
        if (!_options.StarterCharacterName.empty()) GiveStarterCharacter(fresh);
        // The store gets only a digest; the token itself goes out in the answer. Setting it here
        // also lets the comparison further down find nothing to write for a new account.
        fresh.AccessTokenDigest = SandboxCrypto::Sha256Hex(accessToken);
        account = _accounts->Insert(std::move(fresh));
      }
      // A recovery key hands its account over to the device that used it, taking the device from the
      // account a fresh install made for it.
      if (account && type == AuthType::Recovery && request.DeviceGuid && !request.DeviceGuid->empty()) {
        _accounts->MoveLogin(account->AccountId, AuthType::Device, *request.DeviceGuid);
        // Read again, because the account held here was loaded before the login moved.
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
      // An existing account's digest differs from that of the freshly drawn token, so each such
      // sign-in replaces the previous access token.
      if (account->AccessTokenDigest != digest || repair) {
        bool repaired = false;
        _accounts->Modify(account->AccountId, [&](SandboxAccount& stored) {
          // Checked again on the stored account: another sign-in may have given it a character
          // since it was read, and that one must not be overwritten.
          if (repair && !stored.HasCharacter) {
            GiveStarterCharacter(stored);
            repaired = true;
          }
          stored.AccessTokenDigest = digest;
        });
        if (repaired)
          Log("Account " + std::to_string(account->AccountId) + " had no character: it is given the starter one");
        // The answer is built from what was actually stored, and an account removed in between
        // shows up as missing here.
        account = _accounts->FindById(account->AccountId);
      }
      if (!account) throw BadRequest("the account is gone");
      answer.PlayerExists = account->HasCharacter;
      answer.ClientAccessToken = accessToken;
      // Character and equipment are kept as Base64 text of their serialized form, so they are
      // decoded and rebuilt to go into the answer.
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
    // A missing new token reads as Device and is refused on the next line, as a token that really
    // is of the Device type would be.
    const AuthType type = request.NewAuthToken ? request.NewAuthToken->Type : AuthType::Device;
    const auto identity = ProviderIdentity(_identities.get(), type, Credential(request.NewAuthToken));
    std::optional<SandboxBindQuirk> quirk;
    {
      // The quirk is taken only after both tokens have passed, so a refused request leaves it
      // queued for the next bind.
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
    // This quirk answers before the store is touched, so nothing is bound.
    if (quirk == SandboxBindQuirk::RequireNewToken) {
      answer.RequireNewToken = true;
    } else if (!account) {
      answer.Information = InfoTypes::FailedToBind;
    } else {
      // The device keeps its account: the login screen binds before the player has played.
      switch (_accounts->BindProvider(account->AccountId, {type, identity.Subject, identity.Email}, false)) {
        // Only a new binding returns the identifier; the other results carry a result code alone.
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
    // Applied after the bind has run, so the account may well be bound although the answer does
    // not say how it went.
    if (quirk == SandboxBindQuirk::NoInformation) answer.Information.reset();
    Log("Bind " + EnumName(type) + (account ? " account " + std::to_string(account->AccountId) : " unknown"));
    res.set_content(Text(serializer.Serialize(answer)), kProtobuf);
  }));

  server.Post("/api/Leaderboard", guarded([this, serializer](const httplib::Request& req, httplib::Response& res,
                                                             SandboxRequestRecord&) {
    // This body is plain protobuf with no RSA frame, so it is decoded directly and does not pass
    // through unwrap.
    auto request = serializer.Deserialize<LeaderboardRequest>(Bytes(req.body));
    LeaderboardResponse answer;
    answer.SkillLeaderboard = _leaderboard->Answer(_accounts->All(), request);
    res.set_content(Text(serializer.Serialize(answer)), kProtobuf);
  }));

  server.Get(R"(/news/.*)", guarded([this, https](const httplib::Request& req, httplib::Response& res,
                                                 SandboxRequestRecord&) {
    // The base address handed over is that of the server which took the request, matching its
    // scheme and port.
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
               // The captured group is the lookup key: version_abc asks for "abc". Names with
               // capitals or digits do not match the route at all.
               auto it = world.AssetVersions.find(req.matches[1].str());
               if (it == world.AssetVersions.end()) {
                 res.status = 404;
                 return;
               }
               res.set_content(it->second, "text/plain");
             }));

  const auto content = _options.DataFolder / "content";
  // Checked once, while Start sets up the routes, so a content folder created later is not served
  // until the service is made and started again.
  if (std::filesystem::is_directory(content)) server.set_mount_point("/content", content.string());
}

void AccountService::Configure(httplib::Server& server) const {
  server.set_payload_max_length(_options.MaxBodyBytes);
  server.set_read_timeout(_options.ReadTimeout);
  // One request per connection: stopping never waits for an idle client connection to time out.
  server.set_keep_alive_max_count(1);
}

// The gate and the refusal log are made once and shared by both servers, so connections are
// counted per address across HTTP and HTTPS together: with a limit of 8, five on one and three on
// the other fill it.
ConnectionLimits AccountService::Limits() {
  if (!_gate) _gate = std::make_shared<ConnectionGate>(_options.MaxConnectionsPerAddress);
  ConnectionLimits limits;
  limits.Deadline = _options.RequestDeadline;
  limits.ReadTimeout = _options.ReadTimeout;
  limits.Gate = _gate;
  if (!_refusals) _refusals = std::make_shared<RefusalLog>([this](const std::string& line) { Log(line); });
  limits.Refusals = _refusals;
  return limits;
}

void AccountService::Start() {
  // Zero is raised to one, as a listener without workers would accept connections and never answer
  // them.
  const std::size_t workers = std::max<std::size_t>(_options.WorkerThreads, 1);
  try {
    // A server set up with the routes, and its listener bound to the port.
    const auto listen = [&](auto& server, bool https, const char* what,
                            std::unique_ptr<GuardedListener>& listener, int port) {
      Configure(server);
      Route(server, https);
      // Comes after Route, because the content mount must be in place, and before the listener
      // exists, so that no worker can be running yet.
      server.PrepareTables(TableRequests(_options.DataFolder / "content"));
      const ConnectionLimits limits = Limits();
      listener = std::make_unique<GuardedListener>(
          what, limits, workers,
          [served = &server, limits](int socket, auto deadline) { served->Serve(socket, deadline, limits); });
      return listener->Listen(_options.BindAddress, port);
    };
    // Both ports are taken before either serves: a port in use ends the start with nothing left running.
    if (_options.HttpPort >= 0) {
      auto server = std::make_unique<GuardedHttpServer>();
      GuardedHttpServer& http = *server;
      _http = std::move(server);
      _httpPort = listen(http, false, "HTTP", _httpListener, _options.HttpPort);
    }
    if (_options.HttpsPort >= 0) {
      auto server = std::make_unique<GuardedHttpsServer>(_options.TlsCertificateFile.c_str(),
                                                         _options.TlsPrivateKeyFile.c_str());
      // The library reports a certificate or key it cannot load through is_valid and not by
      // throwing, so it is turned into an exception here.
      if (!server->is_valid()) {
        throw std::runtime_error("cannot load the TLS certificate " + _options.TlsCertificateFile +
                                 " or its key " + _options.TlsPrivateKeyFile);
      }
      GuardedHttpsServer& https = *server;
      _https = std::move(server);
      _httpsPort = listen(https, true, "HTTPS", _httpsListener, _options.HttpsPort);
    }
    for (auto* listener : {_httpListener.get(), _httpsListener.get()})
      if (listener) listener->Start();
  } catch (...) {
    // If the second port cannot be bound, the first listener already holds its own; it is stopped
    // before the original exception goes on to the caller.
    Stop();
    throw;
  }
}

// May run more than once, for instance after a failed Start and again from the destructor. The
// refusal log is flushed last, since the listeners can report refusals until they have stopped.
void AccountService::Stop() {
  for (auto* listener : {_httpListener.get(), _httpsListener.get()})
    if (listener) listener->Stop();
  if (_refusals) _refusals->Flush();
}

std::size_t AccountService::ConnectionsHeld(const std::string& address) const {
  // The gate is first made during Start, so before that the count is zero.
  return _gate ? _gate->Held(address) : 0;
}

}  // namespace varnhold
