#include "sandbox/account_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/rsa_utils.h"
#include "net/test_rsa_keys.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/account_store.h"
#include "sandbox/log_line.h"
#include "sandbox/sandbox_items.h"
#include "sandbox/sandbox_crypto.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

namespace fs = std::filesystem;
using vhtest::SandboxService;
using vhtest::TempFolder;

constexpr const char* kProtobuf = "application/x-protobuf";

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(AccountStore, KeepsAccountsInADatabaseWithoutCredentialsInTheClear) {
  TempFolder folder;
  const fs::path file = folder.Path() / AccountStore::kDatabaseFile;
  std::int32_t id;
  {
    AccountStore store(file);
    auto a = store.Create(AuthType::Device, "device-secret-1", 3);
    id = a.AccountId;
    a.HasCharacter = true;
    a.CharacterName = "Aldric";
    a.Experience = 1200;
    store.Update(a);
    EXPECT_TRUE(store.AddLogin(id, AuthType::Google, "google-secret"));
    auto other = store.Create(AuthType::Device, "device-secret-2", 3);
    EXPECT_FALSE(store.AddLogin(other.AccountId, AuthType::Google, "google-secret"));
    EXPECT_TRUE(store.AddLogin(id, AuthType::Google, "google-secret"));  // already this account's
  }
  // Its journal is folded in when it closes: nothing else is left in the folder.
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"accounts.db"});
  const std::string text = SandboxCrypto::ReadFile(file);
  for (const char* secret : {"device-secret-1", "device-secret-2", "google-secret"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::none);

  AccountStore reread(file);
  auto a = reread.FindByLogin(AuthType::Google, "google-secret");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->AccountId, id);
  EXPECT_EQ(a->CharacterName, "Aldric");
  EXPECT_EQ(a->Experience, 1200);
  EXPECT_EQ(a->FactionId, 3);
  EXPECT_FALSE(reread.FindByLogin(AuthType::Device, "google-secret"));  // the auth type is part of the key
  EXPECT_EQ(reread.Create(AuthType::Device, "device-secret-3", 1).AccountId, id + 2);

  std::ofstream(file, std::ios::trunc) << "{ not a database, not even one page of one";
  EXPECT_ANY_THROW(AccountStore broken(file));
}

TEST(SandboxCrypto, UnwrapsWhatTheClientWraps) {
  const auto& keys = vhtest::TestKeys::Shared();
  RSAUtils::SetPublicKeyPem(keys.Rsa.PublicKeyPem);
  RsaPrivateKey key(keys.Rsa.PrivateKeyPem);
  XorCryptographer cipher(16);
  for (std::size_t size : {1u, 383u, 384u, 385u, 1000u}) {
    std::vector<std::uint8_t> body(size);
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(i * 7);
    RSAPacket packet = RSAUtils::WrapBody(body, cipher);
    EXPECT_EQ(packet.EncryptedData->size(), 512 * ((size + 383) / 384));
    EXPECT_EQ(key.UnwrapBody(packet), body) << size;
  }
  RSAPacket broken = RSAUtils::WrapBody(std::vector<std::uint8_t>(10, 1), cipher);
  RSAPacket noKey = broken;
  noKey.Key.reset();
  EXPECT_THROW(key.UnwrapBody(noKey), SandboxCryptoError);
  RSAPacket shortData = broken;
  shortData.EncryptedData->pop_back();
  EXPECT_THROW(key.UnwrapBody(shortData), SandboxCryptoError);
  std::vector<std::uint8_t> wrongKey = cipher.Key();
  wrongKey[0] ^= 1;  // unmasks the blocks wrongly: the padding does not check out
  RSAPacket otherKey;
  otherKey.EncryptedData = broken.EncryptedData;
  otherKey.Key = wrongKey;
  // Refused, or (where OpenSSL rejects padding implicitly) other bytes: never the body.
  try {
    EXPECT_NE(key.UnwrapBody(otherKey), std::vector<std::uint8_t>(10, 1));
  } catch (const SandboxCryptoError&) {
  }
}

TEST(SandboxCrypto, KeyFilesAreMadeOnceAndKeptPrivate) {
  TempFolder folder;
  auto first = SandboxKeyFiles::Ensure(folder.Path() / "keys", true, 2048);
  EXPECT_TRUE(first.Created);
  for (const auto& file : {first.RsaPrivateKey, first.RsaPublicKey, first.TlsCertificate, first.TlsPrivateKey}) {
    EXPECT_TRUE(fs::exists(file)) << file;
  }
  for (const auto& secret : {first.RsaPrivateKey, first.TlsPrivateKey}) {
    EXPECT_EQ(fs::status(secret).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  }
  const std::string key = SandboxCrypto::ReadFile(first.RsaPrivateKey);
  auto second = SandboxKeyFiles::Ensure(folder.Path() / "keys", true, 2048);
  EXPECT_FALSE(second.Created);
  EXPECT_EQ(SandboxCrypto::ReadFile(second.RsaPrivateKey), key);
  EXPECT_EQ(SandboxCrypto::FromPrivateKey(key).PublicKeyPem, SandboxCrypto::ReadFile(first.RsaPublicKey));
}

// Posts a body RSA-wrapped, as the client does.
std::vector<std::uint8_t> PostWrapped(httplib::Client& client, const std::string& path,
                                      const std::vector<std::uint8_t>& body, int& status) {
  XorCryptographer cipher(16);
  RSAUtils::SetPublicKeyPem(vhtest::TestKeys::Shared().Rsa.PublicKeyPem);
  const auto wrapped = GeneralSerializer().Serialize(RSAUtils::WrapBody(body, cipher));
  auto res = client.Post(path.c_str(), std::string(wrapped.begin(), wrapped.end()), "application/x-protobuf");
  status = res ? res->status : 0;
  return res ? std::vector<std::uint8_t>(res->body.begin(), res->body.end()) : std::vector<std::uint8_t>{};
}

std::shared_ptr<AuthToken> Token(AuthType type, std::string text) {
  auto t = std::make_shared<AuthToken>();
  t->Type = type;
  t->Token = std::move(text);
  return t;
}

TEST(AccountService, BindsLoginsToTheDeviceAccount) {
  SandboxService sandbox;
  httplib::Client client("127.0.0.1", sandbox->HttpPort());
  GeneralSerializer serializer;
  sandbox.AddAccountWithCharacter(AuthType::Device, "device-1", "Aldric");
  sandbox.AddAccountWithCharacter(AuthType::Google, "google-taken", "Maren");
  struct Case {
    const char* existing;
    const char* added;
    InfoTypes expected;
  } cases[] = {
      {"device-1", "google-new", InfoTypes::Success},
      {"device-1", "google-new", InfoTypes::AlreadyBoundToThisAccount},
      {"device-1", "google-taken", InfoTypes::AlreadyBoundToAnotherAccount},
      {"device-unknown", "google-other", InfoTypes::FailedToBind},
  };
  for (const Case& c : cases) {
    PlayerBindRequest request;
    request.ExistingAuthToken = Token(AuthType::Device, c.existing);
    request.NewAuthToken = Token(AuthType::Google, vhtest::IdentityToken(AuthType::Google, c.added));
    int status = 0;
    auto body = PostWrapped(client, "/api/Bind", serializer.Serialize(request), status);
    ASSERT_EQ(status, 200);
    auto answer = serializer.Deserialize<PlayerBindResponse>(body);
    EXPECT_EQ(answer.Information, c.expected) << c.existing << " + " << c.added;
  }
  auto bound = sandbox->Accounts().FindByLogin(AuthType::Google, "google-new");
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->CharacterName, "Aldric");
}

TEST(AccountService, RefusesBodiesItCannotReadAndLogsThem) {
  SandboxService sandbox;
  httplib::Client client("127.0.0.1", sandbox->HttpPort());
  struct Case {
    const char* path;
    std::string body;
  } cases[] = {
      {"/api/Auth", ""},
      {"/api/Auth", std::string("\xff\xff\xff", 3)},
      {"/api/Auth", "plain text, not wrapped"},
      {"/api/Bind", std::string("\x0a\x02\x01\x02", 4)},
      {"/api/Leaderboard", std::string("\x08", 1)},
  };
  for (const Case& c : cases) {
    auto res = client.Post(c.path, c.body, "application/x-protobuf");
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, 400) << c.path;
  }
  // An auth request without a credential.
  PlayerAuthRequest empty;
  int status = 0;
  PostWrapped(client, "/api/Auth", GeneralSerializer().Serialize(empty), status);
  EXPECT_EQ(status, 400);
  EXPECT_EQ(sandbox.LogLines().size(), std::size(cases) + 1);
  EXPECT_TRUE(sandbox->Accounts().All().empty());
}

// A body under a key that is not the service's is refused with a reason the client can name; a damaged
// frame is answered alike, so that the answer tells nothing of where the opening failed.
TEST(AccountService, AnAccountBodyUnderAnotherKeyIsRefusedWithItsReason) {
  SandboxService sandbox;
  httplib::Client client("127.0.0.1", sandbox->HttpPort());
  GeneralSerializer serializer;
  PlayerAuthRequest request;
  request.AuthToken = Token(AuthType::Device, "device-1");
  XorCryptographer cipher(16);
  RSAUtils::SetPublicKeyPem(testing_keys::Pem(testing_keys::ServerKeyPair(), false));
  const auto foreign = serializer.Serialize(RSAUtils::WrapBody(serializer.Serialize(request), cipher));
  RSAUtils::SetPublicKeyPem(vhtest::TestKeys::Shared().Rsa.PublicKeyPem);
  auto damaged = serializer.Serialize(RSAUtils::WrapBody(serializer.Serialize(request), cipher));
  damaged.back() ^= 0x5a;
  for (const auto& body : {foreign, damaged}) {
    auto res = client.Post("/api/Auth", std::string(body.begin(), body.end()), kProtobuf);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(res->body, "the account body does not open with this service's key");
  }
  EXPECT_TRUE(sandbox->Accounts().All().empty());
}

// A data folder that takes no file (read-only or full; here a regular file stands where the folder was,
// which holds for every user): the service's own failure, answered with 500 and named on its error log.
TEST(AccountService, AnAccountThatCannotBeStoredIsTheServicesFailureAndNamed) {
  SandboxService sandbox;
  httplib::Client client("127.0.0.1", sandbox->HttpPort());
  fs::remove_all(sandbox.DataFolder());
  std::ofstream(sandbox.DataFolder()) << "not a folder";
  PlayerAuthRequest request;
  request.AuthToken = Token(AuthType::Device, "device-new");
  int status = 0;
  const auto body = PostWrapped(client, "/api/Auth", GeneralSerializer().Serialize(request), status);
  EXPECT_EQ(status, 500);
  EXPECT_EQ(std::string(body.begin(), body.end()), "the service could not store the account");
  const auto lines = sandbox.LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("error: Cannot complete POST /api/Auth: the accounts cannot be stored: ", 0),
            0u)
      << lines.back();
  EXPECT_NE(lines.back().find(sandbox.DataFolder().string()), std::string::npos) << lines.back();
  fs::remove(sandbox.DataFolder());
}

TEST(AccountService, AnswersFromItsWorldAndAccounts) {
  SandboxService sandbox;
  sandbox->UpdateWorld([](SandboxWorld& w) {
    FactionInformation second;
    second.FactionId = 2;
    second.FactionName = "Eastreach";
    w.Factions.push_back(second);
    ChannelInstance channel;
    channel.FactionId = 2;
    channel.ChannelId = 5;
    channel.UdpPort = 7002;
    w.Channels.push_back(channel);
  });
  auto a = sandbox.AddAccountWithCharacter(AuthType::Device, "device-a", "Aldric");
  auto b = sandbox.AddAccountWithCharacter(AuthType::Device, "device-b", "Brenna");
  a.Experience = 50;
  b.Experience = 90;
  b.FactionId = 2;
  sandbox->Accounts().Update(a);
  sandbox->Accounts().Update(b);
  httplib::Client client("127.0.0.1", sandbox->HttpPort());
  GeneralSerializer serializer;

  PlayerAuthRequest request;
  request.AuthToken = Token(AuthType::Device, "device-b");
  int status = 0;
  auto answer = serializer.Deserialize<PlayerAuthResponse>(
      PostWrapped(client, "/api/Auth", serializer.Serialize(request), status));
  ASSERT_EQ(status, 200);
  EXPECT_TRUE(answer.PlayerExists);
  EXPECT_EQ(answer.FactionId, 2);
  ASSERT_TRUE(answer.Channel);
  EXPECT_EQ(answer.Channel->ChannelId, 5);
  EXPECT_EQ(answer.Factions.size(), 2u);
  ASSERT_TRUE(answer.CharacterData);
  EXPECT_EQ(answer.CharacterData->PlayerGuid, b.PlayerGuid);
  ASSERT_TRUE(answer.ClientAccessToken);
  EXPECT_EQ(sandbox->Accounts().FindById(b.AccountId)->AccessTokenDigest,
            SandboxCrypto::Sha256Hex(*answer.ClientAccessToken));

  LeaderboardRequest board;
  board.Global = true;
  board.PlayerGuid = a.PlayerGuid;
  auto body = serializer.Serialize(board);
  auto res = client.Post("/api/Leaderboard", std::string(body.begin(), body.end()), "application/x-protobuf");
  ASSERT_TRUE(res && res->status == 200);
  auto ranks = serializer.Deserialize<LeaderboardResponse>(std::vector<std::uint8_t>(res->body.begin(), res->body.end()));
  ASSERT_TRUE(ranks.SkillLeaderboard);
  const auto& rows = *ranks.SkillLeaderboard->Data.at("CombatXp");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->Name, "Brenna");
  EXPECT_EQ(ranks.SkillLeaderboard->RankIn("CombatXp"), 1);

  board.Global = false;
  board.Faction = 1;
  body = serializer.Serialize(board);
  res = client.Post("/api/Leaderboard", std::string(body.begin(), body.end()), "application/x-protobuf");
  ranks = serializer.Deserialize<LeaderboardResponse>(std::vector<std::uint8_t>(res->body.begin(), res->body.end()));
  EXPECT_EQ(ranks.SkillLeaderboard->Data.at("CombatXp")->size(), 1u);
}

TEST(AccountService, ServesTheContentPackAndItsVersionFromTheDataFolder) {
  TempFolder data;
  fs::create_directories(data.Path() / "content" / "packs");
  std::ofstream(data.Path() / "content" / "packs" / "base.pack") << "pack bytes";
  std::ofstream(data.Path() / "secret.txt") << "outside the pack";
  std::ofstream(data.Path() / "world.json") << R"({
    "factions": [{"id": 4, "name": "Northmoor", "instanceType": "Faction"},
                 {"id": 9, "name": "Alliance", "instanceType": "FactionGroup", "groupedFactionIds": [4]}],
    "channels": [{"factionId": 4, "channelId": 1, "udpPort": 7100}],
    "minClientVersion": "1.0.0",
    "assetVersions": {"android": "17"}
  })";
  AccountServiceOptions options;
  options.DataFolder = data.Path();
  options.LogSink = [](const std::string&) {};
  AccountService service(options);
  service.Start();
  EXPECT_EQ(service.World().DefaultFactionId(), 4);
  EXPECT_EQ(service.World().Factions[1].GroupedFactionIds, std::vector<std::int32_t>{4});
  httplib::Client client("127.0.0.1", service.HttpPort());
  auto version = client.Get("/api/asset/version_android");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->body, "17");
  EXPECT_EQ(client.Get("/api/asset/version_ios")->status, 404);
  auto pack = client.Get("/content/packs/base.pack");
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->body, "pack bytes");
  auto escape = client.Get("/content/../secret.txt");
  ASSERT_TRUE(escape);
  EXPECT_NE(escape->body, "outside the pack");
  service.Stop();
}

AccountServiceOptions QuietOptions(const fs::path& folder) {
  AccountServiceOptions options;
  options.DataFolder = folder;
  options.LogSink = [](const std::string&) {};
  return options;
}

TEST(AccountService, KeepsABoundedLogAndRefusesOversizedBodies) {
  TempFolder data;
  AccountServiceOptions options = QuietOptions(data.Path());
  options.RequestLogEntries = 4;
  options.RequestLogBodyBytes = 8;
  AccountService service(options);
  service.Start();
  httplib::Client client("127.0.0.1", service.HttpPort());
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(client.Post("/api/Leaderboard", std::string(100, static_cast<char>('a' + i)), kProtobuf));
  }
  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests.front().Body, std::vector<std::uint8_t>(8, 'g'));  // the oldest kept, cut to its prefix
  EXPECT_EQ(requests.back().BodySize, 100u);

  // Beyond what any request of the service needs: refused before the body is read, and not logged.
  auto res = client.Post("/api/Auth", std::string(options.MaxBodyBytes + 1, 'x'), kProtobuf);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_EQ(service.Requests().size(), 4u);
  EXPECT_EQ(service.Requests().back().BodySize, 100u);
}

// A client that opens a request and then sends a header line only now and then.
class SlowClient {
 public:
  explicit SlowClient(int port) {
    _fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _connected = connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    const std::string start = "POST /api/Auth HTTP/1.1\r\nHost: x\r\n";
    _connected = _connected && send(_fd, start.data(), start.size(), MSG_NOSIGNAL) > 0;
  }
  ~SlowClient() { close(_fd); }
  bool Connected() const { return _connected; }
  // True once the service has answered or closed the connection: it no longer waits for this client.
  bool LetGo() const {
    pollfd p{_fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

 private:
  int _fd = -1;
  bool _connected = false;
};

TEST(AccountService, SlowClientsTimeOutAndNeverHoldAllWorkers) {
  TempFolder data;
  AccountServiceOptions options = QuietOptions(data.Path());
  options.WorkerThreads = 24;
  AccountService service(options);
  service.Start();
  // More slow clients than the library's default pool on this machine would have.
  std::vector<std::unique_ptr<SlowClient>> slow;
  for (int i = 0; i < 16; ++i) {
    slow.push_back(std::make_unique<SlowClient>(service.HttpPort()));
    ASSERT_TRUE(slow.back()->Connected());
  }
  httplib::Client client("127.0.0.1", service.HttpPort());
  client.set_read_timeout(std::chrono::seconds(60));
  auto res = client.Get("/api/asset/version_android");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // A client that stops sending within a request is let go.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!slow.front()->LetGo() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(slow.front()->LetGo());
}

// A raw connection from a chosen loopback address, for clients that send as they please.
class RawConnection {
 public:
  RawConnection(int port, const char* from) {
    _fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    _bound = bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _connected = _bound && connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~RawConnection() { close(_fd); }
  bool Bound() const { return _bound; }
  bool Connected() const { return _connected; }
  bool Send(const std::string& text) { return send(_fd, text.data(), text.size(), MSG_NOSIGNAL) > 0; }
  // Waits up to the time for an answer or the end of the connection; what arrived, and whether it ended.
  bool Ended(int waitMs) {
    pollfd p{_fd, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = recv(_fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      Received.append(buffer, static_cast<std::size_t>(n));
      return Ended(waitMs);
    }
    return true;
  }
  std::string Received;

 private:
  int _fd = -1;
  bool _bound = false;
  bool _connected = false;
};

// A request's header and body are read against one deadline, however the client spaces them: a client
// trickling either is let go (counted in lines sent, each restarting no read time-out). Each row trickles
// from its own connection; the read time-out alone would wait for ever.
TEST(AccountService, ARequestsHeaderAndBodyHaveOneDeadline) {
  struct Row {
    const char* Name;
    std::string Start;
    std::string Trickle;
  };
  const Row rows[] = {
      {"header lines", "GET /api/asset/version_android HTTP/1.1\r\n", "X-Slow: 1\r\n"},
      {"body bytes", "POST /api/Leaderboard HTTP/1.1\r\nHost: x\r\nContent-Length: 60000\r\n\r\n", "x"},
      {"a request line", "GET /api/asset/vers", "i"},
  };
  TempFolder data;
  AccountServiceOptions options = QuietOptions(data.Path());
  options.ReadTimeout = std::chrono::seconds(60);
  options.RequestDeadline = std::chrono::milliseconds(300);
  AccountService service(options);
  service.Start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    RawConnection slow(service.HttpPort(), "127.0.0.1");
    ASSERT_TRUE(slow.Connected());
    ASSERT_TRUE(slow.Send(row.Start));
    int sent = 0;
    bool ended = false;
    for (; sent < 2000 && !ended; ++sent) {
      slow.Send(row.Trickle);
      ended = slow.Ended(20);
    }
    EXPECT_TRUE(ended) << "still open after " << sent << " pieces";
    EXPECT_EQ(slow.Received.find("200 OK"), std::string::npos) << slow.Received;
  }
  // A request sent whole is answered as before.
  httplib::Client client("127.0.0.1", service.HttpPort());
  auto res = client.Get("/api/asset/version_android");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

// One address holds at most its share of the connections: beyond it a connection is answered 503 at
// once, while another address is served.
TEST(AccountService, OneAddressHoldsAtMostItsShareOfConnections) {
  TempFolder data;
  AccountServiceOptions options = QuietOptions(data.Path());
  options.MaxConnectionsPerAddress = 3;
  options.WorkerThreads = 4;
  options.ReadTimeout = std::chrono::seconds(60);
  options.RequestDeadline = std::chrono::seconds(60);
  AccountService service(options);
  service.Start();
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawConnection>(service.HttpPort(), "127.0.0.2"));
    if (!held.back()->Bound()) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
    ASSERT_TRUE(held.back()->Connected());
    ASSERT_TRUE(held.back()->Send("GET /api/asset/version_android HTTP/1.1\r\n"));
  }
  // Counted once workers have taken them up: only then is the address at its cap.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (service.ConnectionsHeld("127.0.0.2") < 3 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(service.ConnectionsHeld("127.0.0.2"), 3u);
  // The fourth of that address is refused at once. It sends nothing: a request arriving after the
  // refusal's close would reset the connection and take the answer with it.
  RawConnection extra(service.HttpPort(), "127.0.0.2");
  ASSERT_TRUE(extra.Connected());
  ASSERT_TRUE(extra.Ended(30000));
  EXPECT_NE(extra.Received.find("503 Service Unavailable"), std::string::npos) << extra.Received;
  EXPECT_EQ(service.ConnectionsHeld("127.0.0.2"), 3u);
  httplib::Client client("127.0.0.1", service.HttpPort());
  auto res = client.Get("/api/asset/version_android");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

// The cap counts a connection from its arrival, not from when a worker takes it up: with every worker
// held by the address's own partial requests (a header byte now and then), its 33rd connection is refused
// at once, whether it comes right behind the others, among more arrivals than the cap, or in rounds of new
// connections after the held ones have trickled a while; once they let go the address is served again.
TEST(AccountService, TheCapRefusesThe33rdHeldRequestFromOneAddress) {
  struct Row {
    const char* Name;
    int Arrivals;  // partial requests sent at once; those beyond the cap are refused
    bool Trickle;  // the held ones send a header byte between the rounds
    int Rounds;
    int PerRound;
  };
  const Row rows[] = {{"right behind the held ones", 32, false, 1, 1},
                      {"among more arrivals than the cap", 40, false, 1, 1},
                      {"in rounds after trickling a while", 40, true, 4, 50}};
  TempFolder data;
  AccountServiceOptions options = QuietOptions(data.Path());
  ASSERT_EQ(options.MaxConnectionsPerAddress, 32u);
  // No worker to spare: a count taken when a worker starts on a connection would let the 33rd wait in
  // the queue and come in as soon as a held one ends.
  options.WorkerThreads = 32;
  options.ReadTimeout = std::chrono::seconds(60);
  options.RequestDeadline = std::chrono::seconds(60);
  AccountService service(options);
  service.Start();
  const auto waitHeld = [&](std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (service.ConnectionsHeld("127.0.0.4") != count && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return service.ConnectionsHeld("127.0.0.4") == count;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::vector<std::unique_ptr<RawConnection>> arrivals;
    for (int i = 0; i < row.Arrivals; ++i) {
      arrivals.push_back(std::make_unique<RawConnection>(service.HttpPort(), "127.0.0.4"));
      if (!arrivals.back()->Bound()) GTEST_SKIP() << "127.0.0.4 cannot be bound here";
      ASSERT_TRUE(arrivals.back()->Connected());
    }
    ASSERT_TRUE(waitHeld(32));
    // The ones beyond the cap are answered 503 and closed; the others stay, waiting for their request.
    std::vector<bool> ended(arrivals.size(), false);
    int refused = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (refused < row.Arrivals - 32 && std::chrono::steady_clock::now() < until) {
      for (std::size_t i = 0; i < arrivals.size(); ++i) {
        if (ended[i] || !arrivals[i]->Ended(1)) continue;
        ended[i] = true;
        ++refused;
        EXPECT_NE(arrivals[i]->Received.find("503 Service Unavailable"), std::string::npos)
            << arrivals[i]->Received;
      }
    }
    ASSERT_EQ(refused, row.Arrivals - 32);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (std::size_t i = 0; i < arrivals.size(); ++i)
      if (!ended[i]) held.push_back(std::move(arrivals[i]));
    ASSERT_EQ(held.size(), 32u);
    for (auto& connection : held)
      ASSERT_TRUE(connection->Send("GET /api/asset/version_android HTTP/1.1\r\nX-Slow: "));
    for (int round = 0; round < row.Rounds; ++round) {
      SCOPED_TRACE(round);
      if (row.Trickle) {
        for (int trickle = 0; trickle < 3; ++trickle) {
          for (auto& connection : held) ASSERT_TRUE(connection->Send("x"));
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }
      std::vector<std::unique_ptr<RawConnection>> extra;
      for (int i = 0; i < row.PerRound; ++i) {
        extra.push_back(std::make_unique<RawConnection>(service.HttpPort(), "127.0.0.4"));
        ASSERT_TRUE(extra.back()->Connected());
      }
      for (auto& connection : extra) {
        ASSERT_TRUE(connection->Ended(30000));
        EXPECT_NE(connection->Received.find("503 Service Unavailable"), std::string::npos)
            << connection->Received;
      }
      EXPECT_EQ(service.ConnectionsHeld("127.0.0.4"), 32u);
    }
    // Each held one is still waiting for the rest of its request.
    for (auto& connection : held) EXPECT_FALSE(connection->Ended(0));
    held.clear();
    arrivals.clear();
    ASSERT_TRUE(waitHeld(0));
    RawConnection again(service.HttpPort(), "127.0.0.4");
    ASSERT_TRUE(again.Send("GET /api/asset/version_android HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(again.Ended(30000));
    EXPECT_NE(again.Received.find("200 OK"), std::string::npos) << again.Received;
  }
}

// A flood of refused connections is reported as the game server reports its drops: the first at once,
// then at most once a second with a count, and what a burst leaves once its second is up, with no later
// refusal and no stop; no refusal goes uncounted.
TEST(AccountService, RefusedConnectionsAreReportedAtMostOnceASecondWithTheirCount) {
  TempFolder data;
  AccountServiceOptions options = QuietOptions(data.Path());
  std::mutex logMutex;
  std::vector<std::string> lines;
  options.LogSink = [&](const std::string& line) {
    std::lock_guard lock(logMutex);
    lines.push_back(line);
  };
  options.MaxConnectionsPerAddress = 1;
  options.ReadTimeout = std::chrono::seconds(60);
  options.RequestDeadline = std::chrono::seconds(60);
  AccountService service(options);
  service.Start();
  auto held = std::make_unique<RawConnection>(service.HttpPort(), "127.0.0.3");
  if (!held->Bound()) GTEST_SKIP() << "127.0.0.3 cannot be bound here";
  ASSERT_TRUE(held->Send("GET /api/asset/version_android HTTP/1.1\r\n"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (service.ConnectionsHeld("127.0.0.3") < 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(service.ConnectionsHeld("127.0.0.3"), 1u);
  constexpr int kRefused = 40;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < kRefused; ++i) {
    RawConnection extra(service.HttpPort(), "127.0.0.3");
    ASSERT_TRUE(extra.Ended(30000)) << i;
    ASSERT_NE(extra.Received.find("503"), std::string::npos) << i;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::vector<std::string> during;
  {
    std::lock_guard lock(logMutex);
    during = lines;
  }
  const std::string cause = ": it holds too many already";
  auto refusals = [&](const std::vector<std::string>& log) {
    std::vector<std::string> found;
    for (const auto& line : log)
      if (line.find(cause) != std::string::npos) found.push_back(line);
    return found;
  };
  const auto reported = refusals(during);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), "Refused a connection from 127.0.0.3" + cause);
  // One line at the first, one a second after.
  EXPECT_LE(reported.size(), 2 + static_cast<std::size_t>(seconds)) << seconds << " s";
  auto counted = [&] {
    std::vector<std::string> log;
    {
      std::lock_guard lock(logMutex);
      log = lines;
    }
    int count = 0;
    for (const auto& line : refusals(log)) {
      if (line.rfind("Refused a connection from ", 0) == 0) {
        ++count;
        continue;
      }
      const std::string prefix = "Refused ";
      EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
      EXPECT_NE(line.find(" connections, the latest from 127.0.0.3" + cause), std::string::npos) << line;
      count += std::stoi(line.substr(prefix.size()));
    }
    return count;
  };
  // The burst's rest is written once its second is up, while the service goes on running.
  const auto reportedBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (counted() < kRefused && std::chrono::steady_clock::now() < reportedBy)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(counted(), kRefused);
  // Let go first: the stop waits for the connections being served.
  held.reset();
  service.Stop();
  EXPECT_EQ(counted(), kRefused);
}

// Lines written from many threads at once come out whole, one to a line.
TEST(AccountService, LogLinesOfManyThreadsAreWrittenWhole) {
  std::ostringstream out;
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&out, t] {
      for (int i = 0; i < 200; ++i) WriteLogLine(out, "[account service] ", "line " + std::to_string(t) + " of a writer");
    });
  }
  for (auto& w : writers) w.join();
  std::istringstream in(out.str());
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    ASSERT_TRUE(line.size() == std::string("[account service] line 0 of a writer").size() &&
                line.rfind("[account service] line ", 0) == 0 && line.ends_with(" of a writer"))
        << line;
  }
  EXPECT_EQ(count, 8 * 200);
}

TEST(AccountService, APortInUseIsRefusedNotShared) {
  TempFolder data;
  AccountService first(QuietOptions(data.Path()));
  first.Start();
  TempFolder other;
  AccountServiceOptions options = QuietOptions(other.Path());
  options.HttpPort = first.HttpPort();
  AccountService second(options);
  try {
    second.Start();
    FAIL() << "a second service bound the port in use";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot listen for HTTP on TCP 127.0.0.1:" + std::to_string(first.HttpPort()) +
                                         ": " + std::strerror(EADDRINUSE));
  }
}

// A start whose HTTPS port is taken fails naming it, every time, and leaves nothing behind: the HTTP
// server it had already set up on a free port takes no connection, and the service stops at once.
TEST(AccountService, AStartOnATakenHttpsPortNamesItAndLeavesNothingRunning) {
  const vhtest::TestKeys& keys = vhtest::TestKeys::Shared();
  const auto withTls = [&](const fs::path& folder) {
    AccountServiceOptions options = QuietOptions(folder);
    options.TlsCertificateFile = keys.ServerCertificateFile.string();
    options.TlsPrivateKeyFile = keys.ServerKeyFile.string();
    return options;
  };
  TempFolder data;
  AccountServiceOptions holderOptions = withTls(data.Path());
  holderOptions.HttpPort = -1;
  holderOptions.HttpsPort = 0;
  AccountService holder(holderOptions);
  holder.Start();
  for (int start = 0; start < 20; ++start) {
    SCOPED_TRACE(start);
    TempFolder other;
    AccountServiceOptions options = withTls(other.Path());
    options.HttpPort = 0;
    options.HttpsPort = holder.HttpsPort();
    AccountService second(options);
    try {
      second.Start();
      FAIL() << "a second service bound the HTTPS port in use";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "cannot listen for HTTPS on TCP 127.0.0.1:" +
                                           std::to_string(holder.HttpsPort()) + ": Address already in use");
    }
    ASSERT_GT(second.HttpPort(), 0);
    RawConnection http(second.HttpPort(), "127.0.0.1");
    EXPECT_FALSE(http.Connected()) << "the HTTP port is still open";
    second.Stop();
  }
  // The holder is untouched.
  httplib::SSLClient client("127.0.0.1", holder.HttpsPort());
  client.enable_server_certificate_verification(false);
  auto res = client.Get("/api/asset/version_android");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST(AccountService, NewDeviceAccountsGetTheStarterCharacter) {
  TempFolder data;
  AccountServiceOptions options = QuietOptions(data.Path());
  options.StarterCharacterName = "Wayfarer";
  options.RsaPrivateKeyPem = vhtest::TestKeys::Shared().Rsa.PrivateKeyPem;
  AccountService service(options);
  service.Start();
  httplib::Client client("127.0.0.1", service.HttpPort());
  PlayerAuthRequest request;
  request.AuthToken = Token(AuthType::Device, "a-new-device");
  int status = 0;
  const auto body = PostWrapped(client, "/api/Auth", GeneralSerializer().Serialize(request), status);
  ASSERT_EQ(status, 200);
  const auto answer = GeneralSerializer().Deserialize<PlayerAuthResponse>(body);
  EXPECT_TRUE(answer.PlayerExists);
  ASSERT_TRUE(answer.CharacterData);
  EXPECT_EQ(answer.CharacterData->Name, "Wayfarer");
  auto account = service.Accounts().FindByLogin(AuthType::Device, "a-new-device");
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->HasCharacter);
}

// The starter character of a service given the pack's items carries the starter kit, as the app's own
// sandbox hands it: both weapons whole in the bag, the first worn in the main set, the second in the other.
TEST(AccountService, TheStarterCharacterCarriesTheStarterKit) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  auto items = std::make_shared<const SandboxItems>(SandboxItems::Load(fs::path(source) / "data"));
  ASSERT_TRUE(items->StarterWeapon());
  TempFolder data;
  AccountServiceOptions options = QuietOptions(data.Path());
  options.StarterCharacterName = "Wayfarer";
  options.StarterKit = items;
  options.RsaPrivateKeyPem = vhtest::TestKeys::Shared().Rsa.PrivateKeyPem;
  AccountService service(options);
  service.Start();
  httplib::Client client("127.0.0.1", service.HttpPort());
  PlayerAuthRequest request;
  request.AuthToken = Token(AuthType::Device, "a-kitted-device");
  int status = 0;
  PostWrapped(client, "/api/Auth", GeneralSerializer().Serialize(request), status);
  ASSERT_EQ(status, 200);
  const auto account = service.Accounts().FindByLogin(AuthType::Device, "a-kitted-device");
  ASSERT_TRUE(account && account->HasCharacter);
  SandboxAccount expected;
  items->GiveStarterKit(expected);
  ASSERT_FALSE(expected.Bag.empty());
  ASSERT_EQ(account->Bag.size(), expected.Bag.size());
  for (std::size_t i = 0; i < expected.Bag.size(); ++i) {
    EXPECT_EQ(account->Bag[i].ItemId, expected.Bag[i].ItemId);
    EXPECT_EQ(account->Bag[i].SlotId, expected.Bag[i].SlotId);
    EXPECT_EQ(account->Bag[i].ItemCount, 1);
  }
  EXPECT_EQ(account->Bag.front().ItemId, *items->StarterWeapon());
  ASSERT_EQ(account->EquipmentBodies.size(), expected.Bag.size());
  const auto worn = GeneralSerializer().Deserialize<EquipmentInventorySlot>(
      SandboxCrypto::Base64Decode(account->EquipmentBodies.front()));
  EXPECT_EQ(worn.ItemId, *items->StarterWeapon());
  EXPECT_FALSE(worn.Secondary);
}

// A new device's sign-in stores its account with the starter character in one write: a child service is
// killed at each step of its writes in turn, and what it leaves is no account or the whole one.
TEST(AccountService, AKillAtAnyStepOfANewDevicesSignInLeavesNoAccountOrAllOfIt) {
  const auto& keys = vhtest::TestKeys::Shared();
  int absent = 0, whole = 0;
  bool answered = false;
  for (int killAt = 0; killAt < 20 && !answered; ++killAt) {
    SCOPED_TRACE(killAt);
    TempFolder data;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      AccountServiceOptions options = QuietOptions(data.Path());
      options.StarterCharacterName = "Wayfarer";
      options.RsaPrivateKeyPem = keys.Rsa.PrivateKeyPem;
      AccountService service(options);
      int steps = 0;
      service.Accounts().SetWriteStepHook([&steps, killAt](const char*) {
        if (steps++ == killAt) ::raise(SIGKILL);
      });
      service.Start();
      const int port = service.HttpPort();
      if (::write(pipeFds[1], &port, sizeof port) != sizeof port) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(pipeFds[1]);
    int port = 0;
    ASSERT_EQ(::read(pipeFds[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(pipeFds[0]);
    httplib::Client client("127.0.0.1", port);
    PlayerAuthRequest request;
    request.AuthToken = Token(AuthType::Device, "a-new-device");
    int status = 0;
    PostWrapped(client, "/api/Auth", GeneralSerializer().Serialize(request), status);
    answered = status == 200;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    AccountStore store(data.Path() / AccountStore::kDatabaseFile);
    const auto account = store.FindByLogin(AuthType::Device, "a-new-device");
    if (!account) {
      EXPECT_FALSE(answered);
      ++absent;
      continue;
    }
    ++whole;
    EXPECT_TRUE(account->HasCharacter);
    EXPECT_EQ(account->CharacterName, "Wayfarer");
    EXPECT_FALSE(account->CharacterBody.empty());
    EXPECT_TRUE(account->StarterBagDue);  // the starting items with it, for its first spawn
    EXPECT_FALSE(account->AccessTokenDigest.empty());
    EXPECT_EQ(store.Count(), 1u);
  }
  EXPECT_TRUE(answered);
  EXPECT_GT(absent, 0);
  EXPECT_GT(whole, 0);
}

// A device account stored without a character (as an older build could leave it) gets the starter
// character at its next sign-in, once.
TEST(AccountService, ADeviceAccountWithoutACharacterGetsTheStarterOneAtItsNextSignIn) {
  TempFolder data;
  std::ofstream(data.Path() / AccountStore::kImportFile)
      << R"({"accounts": [{"id": 1, "logins": [")" << AccountStore::LoginKey(AuthType::Device, "half-device")
      << R"("], "factionId": 1, "hasCharacter": false, "characterName": ""}]})";
  AccountServiceOptions options = QuietOptions(data.Path());
  options.StarterCharacterName = "Wayfarer";
  options.RsaPrivateKeyPem = vhtest::TestKeys::Shared().Rsa.PrivateKeyPem;
  std::vector<std::string> lines;
  options.LogSink = [&lines](const std::string& line) { lines.push_back(line); };
  AccountService service(options);
  service.Start();
  httplib::Client client("127.0.0.1", service.HttpPort());
  PlayerAuthRequest request;
  request.AuthToken = Token(AuthType::Device, "half-device");
  std::optional<Guid> first;
  for (int signIn = 0; signIn < 2; ++signIn) {
    int status = 0;
    const auto body = PostWrapped(client, "/api/Auth", GeneralSerializer().Serialize(request), status);
    ASSERT_EQ(status, 200);
    const auto answer = GeneralSerializer().Deserialize<PlayerAuthResponse>(body);
    EXPECT_TRUE(answer.PlayerExists);
    ASSERT_TRUE(answer.CharacterData);
    EXPECT_EQ(answer.CharacterData->Name, "Wayfarer");
    const auto account = service.Accounts().FindById(1);
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->HasCharacter);
    if (!first) first = account->PlayerGuid;
    EXPECT_EQ(account->PlayerGuid, *first);  // the second sign-in keeps the character the first gave
  }
  service.Stop();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("had no character") != std::string::npos; }),
            1);
  EXPECT_EQ(service.Accounts().Count(), 1u);
}

// What a save interrupted by a kill leaves is cleared at the next start; a damaged file is named and kept.
TEST(AccountStore, ClearsInterruptedSavesAndNamesADamagedFile) {
  TempFolder folder;
  const fs::path file = folder.Path() / AccountStore::kImportFile;
  const fs::path database = folder.Path() / AccountStore::kDatabaseFile;
  std::ofstream(folder.Path() / "accounts.json.tmp-0a1b2c") << "{ half";
  std::ofstream(folder.Path() / "other.json.tmp-0a1b2c") << "not ours";
  { AccountStore store(database, file); }
  auto files = FilesIn(folder.Path());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"accounts.db", "other.json.tmp-0a1b2c"}));
  fs::remove(database);

  std::ofstream(file) << "{ not json";
  try {
    AccountStore broken(database, file);
    FAIL() << "a damaged file was read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("the accounts file " + file.string() + " cannot be read"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(SandboxCrypto::ReadFile(file), "{ not json");
}

TEST(SandboxCrypto, ADamagedKeyFileIsNamed) {
  TempFolder folder;
  const fs::path file = folder.Path() / "rsa_private.pem";
  std::ofstream(file) << "-----BEGIN PRIVATE KEY-----\nbroken\n-----END PRIVATE KEY-----\n";
  try {
    SandboxCrypto::ReadPrivateKeyFile(file);
    FAIL();
  } catch (const SandboxCryptoError& e) {
    EXPECT_NE(std::string(e.what()).find("the key file " + file.string()), std::string::npos) << e.what();
  }
  try {
    SandboxCrypto::ReadPrivateKeyFile(folder.Path() / "none.pem");
    FAIL();
  } catch (const SandboxCryptoError& e) {
    EXPECT_NE(std::string(e.what()).find("none.pem: No such file"), std::string::npos) << e.what();
  }
}

TEST(SandboxWorld, ReportsTheContentPacksVersion) {
  TempFolder pack;
  std::ofstream(pack.Path() / "catalog.json") << R"({"version": "abc", "bundleVersion": "2.4.1", "bundles": [], "entries": []})";
  SandboxWorld world = SandboxWorld::Default();
  world.ReportContentVersion(pack.Path());
  EXPECT_EQ(world.AssetVersions.at("android"), "2.4.1");
  EXPECT_EQ(world.AssetVersions.at("ios"), "2.4.1");
  TempFolder empty;
  try {
    world.ReportContentVersion(empty.Path());
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((empty.Path() / "catalog.json").string()), std::string::npos) << e.what();
  }
}

TEST(SandboxWorld, TakesItsRealmsFromTheContentPack) {
  SandboxWorld world = SandboxWorld::Default();
  TempFolder bare;
  world.UsePackFactions(bare.Path());  // a pack without a realm list leaves the world's
  ASSERT_EQ(world.Factions.size(), 1u);
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  world.UsePackFactions(std::filesystem::path(source) / "data");
  std::vector<std::string> dates;
  for (const auto& f : world.Factions) {
    if (f.InstanceType == ChannelInstanceType::Faction) dates.push_back(f.LaunchDate.value_or(""));
  }
  // One realm in each of the launch-date forms, and a group.
  EXPECT_EQ(dates, (std::vector<std::string>{"14/05/2023", "01/03/2025 09:30:00", "2026-15-11T10:00:00.0000000Z"}));
  EXPECT_EQ(world.Factions.back().InstanceType, ChannelInstanceType::FactionGroup);
  EXPECT_EQ(world.Factions.back().GroupedFactionIds, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(world.DefaultFactionId(), 1);
  EXPECT_TRUE(HasRealm(world.Factions, 3));
  EXPECT_FALSE(HasRealm(world.Factions, 10));  // a group is no realm
  TempFolder broken;
  std::ofstream(broken.Path() / "factions.json") << R"({"factions": []})";
  EXPECT_THROW(world.UsePackFactions(broken.Path()), std::invalid_argument);
}

}  // namespace
}  // namespace varnhold
