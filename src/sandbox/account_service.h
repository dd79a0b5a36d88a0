#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sandbox/account_store.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_leaderboard.h"
#include "sandbox/sandbox_news.h"
#include "sandbox/sandbox_world.h"
#include "sandbox/test_identity_provider.h"

namespace httplib {
class Server;
}

namespace varnhold {

class ConnectionGate;
class GuardedListener;
struct ConnectionLimits;
struct SandboxItems;
class RefusalLog;

struct AccountServiceOptions {
  // Holds accounts.json, world.json (optional) and content/ (the content pack, served under /content/).
  std::filesystem::path DataFolder;
  std::string BindAddress = "127.0.0.1";
  int HttpPort = 0;    // 0: any free port; -1: no plain HTTP
  int HttpsPort = -1;  // 0: any free port; -1: no HTTPS
  std::string TlsCertificateFile;
  std::string TlsPrivateKeyFile;
  // The private half of the key clients encrypt account bodies with.
  std::string RsaPrivateKeyPem;
  // Where the service's own lines go; stderr when empty.
  std::function<void(const std::string&)> LogSink;
  // Where its failures go (a request it could not complete, a file it could not write), also when the
  // other lines are silenced; stderr when empty.
  std::function<void(const std::string&)> ErrorSink;
  // A new device account is made with a character of this name (none when empty), so that a fresh
  // client reaches the world without the character creator.
  std::string StarterCharacterName;
  // The items whose starter kit that character is given; none when null.
  std::shared_ptr<const SandboxItems> StarterKit;
  // Limits against clients that send too much or too slowly.
  std::size_t MaxBodyBytes = 64 * 1024;                    // larger bodies are answered with 413
  std::chrono::milliseconds ReadTimeout{1000};             // for each read of a request's header or body
  // For a request's whole header and body (and a TLS handshake before them), however its bytes are spaced.
  std::chrono::milliseconds RequestDeadline{5000};
  // Connections one address holds at once; more are refused with 503 at once, so that trickling clients
  // of one address cannot hold every worker.
  std::size_t MaxConnectionsPerAddress = 32;
  std::size_t WorkerThreads = 64;                          // connections served at once, per server
  std::size_t RequestLogEntries = 256;                     // the most recent requests kept for Requests()
  std::size_t RequestLogBodyBytes = 16 * 1024;             // each kept body is cut to this prefix
};

// Faults the service can be told to play on its next requests.
enum class SandboxFault {
  Http500,
  DropConnection,  // the answer breaks off after a few bytes
  Delay,           // answers normally, but only after the given delay
  EmptyBody,       // 200 without a body
  MalformedBody,   // 200 with bytes that are no account body
};

// Answers of api/Bind the service can be told to give once.
enum class SandboxBindQuirk {
  RequireNewToken,  // asks for a fresh provider token, binding nothing
  NoInformation,    // an answer without its information code
};

// One request as the service saw it.
struct SandboxRequestRecord {
  std::string Method;
  std::string Path;
  std::string ContentType;
  std::string Accept;
  bool Https = false;
  std::vector<std::uint8_t> Body;  // cut to the log's prefix; BodySize is the whole
  std::size_t BodySize = 0;
  // The account body inside an RSA-wrapped request, once decrypted.
  std::vector<std::uint8_t> DecryptedBody;
  std::optional<SandboxFault> Fault;
  int Status = 0;
};

// The account service on cpp-httplib: api/Auth, api/Bind, api/Leaderboard, api/asset/version_<platform>
// and the content pack. Answers come from the account store and the world data.
class AccountService {
 public:
  explicit AccountService(AccountServiceOptions options);
  ~AccountService();
  AccountService(const AccountService&) = delete;
  AccountService& operator=(const AccountService&) = delete;

  // Binds both ports, then serves; throws std::runtime_error naming the port when one cannot be bound
  // ("cannot listen for HTTPS on TCP 127.0.0.1:8443: Address already in use"), with nothing left
  // running. Stop may come at any moment and ends every thread of the service.
  void Start();
  void Stop();

  int HttpPort() const { return _httpPort; }
  int HttpsPort() const { return _httpsPort; }
  // Base addresses ending in "/".
  std::string HttpBaseUrl() const;
  std::string HttpsBaseUrl() const;

  AccountStore& Accounts() { return *_accounts; }
  // A new recovery key for the account (replacing an earlier one), or none for an unknown account. Only
  // its digest is kept; a sign-in with it moves the account to the device that uses it.
  std::optional<std::string> IssueRecoveryKey(std::int32_t accountId);
  SandboxWorld World() const;
  // The news feed under news/ (posts, ids, pictures) and the leaderboard's knobs.
  SandboxNewsFeed& News() { return *_news; }
  SandboxLeaderboard& Leaderboard() { return *_leaderboard; }
  void UpdateWorld(const std::function<void(SandboxWorld&)>& change);

  // Knobs.
  void FailNext(int count, SandboxFault fault, std::chrono::milliseconds delay = {});
  // The next count sign-in answers say the provider token is out of date.
  void AnswerTokenOutdated(int count);
  // The next bind request is answered with the quirk (one per call, in order).
  void QuirkNextBind(SandboxBindQuirk quirk);
  // Issues and checks the provider identity tokens; none without the sandbox's private key.
  const TestIdentityProvider* Identities() const { return _identities.get(); }
  // The most recent requests, oldest first.
  std::vector<SandboxRequestRecord> Requests() const;
  void ClearRequests();
  // The connections from the address that are being served now.
  std::size_t ConnectionsHeld(const std::string& address) const;

 private:
  struct Handled;
  void Log(const std::string& line) const;
  void LogError(const std::string& line) const;
  // The starter character with its kit.
  void GiveStarterCharacter(SandboxAccount& account) const;
  void Route(httplib::Server& server, bool https);
  void Configure(httplib::Server& server) const;
  void Keep(std::uint64_t id, SandboxRequestRecord record);
  ConnectionLimits Limits();

  AccountServiceOptions _options;
  std::unique_ptr<AccountStore> _accounts;
  std::unique_ptr<SandboxNewsFeed> _news;
  std::unique_ptr<SandboxLeaderboard> _leaderboard;
  std::unique_ptr<RsaPrivateKey> _rsaKey;
  mutable std::mutex _mutex;
  SandboxWorld _world;
  std::deque<std::pair<SandboxFault, std::chrono::milliseconds>> _faults;
  int _tokenOutdated = 0;
  std::deque<SandboxBindQuirk> _bindQuirks;
  std::unique_ptr<TestIdentityProvider> _identities;
  // A ring: entries are replaced by id, so a slow answer updates its own entry or none.
  std::deque<std::pair<std::uint64_t, SandboxRequestRecord>> _requests;
  std::uint64_t _nextRequestId = 0;
  std::shared_ptr<ConnectionGate> _gate;  // both servers' connections, by address
  std::shared_ptr<RefusalLog> _refusals;  // both servers' refusals
  // The routes of each server, and the listener that serves them.
  std::unique_ptr<httplib::Server> _http;
  std::unique_ptr<httplib::Server> _https;
  std::unique_ptr<GuardedListener> _httpListener;
  std::unique_ptr<GuardedListener> _httpsListener;
  int _httpPort = -1;
  int _httpsPort = -1;
};

}  // namespace varnhold
