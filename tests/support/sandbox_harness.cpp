/*
 * Supplies the keys, servers, fakes and frame loop with which tests run client code against an
 * in-process account service or game server. One key set, built on first use, feeds the service,
 * the identity tokens, the client setup and the game server options, so both sides hold matching
 * halves of the same RSA pair. The service starts in its constructor and stops in its destructor,
 * and its log sinks and reader share one mutex.
 */
#include "support/sandbox_harness.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include <unistd.h>

#include "engine/http_client.h"
#include "net/rsa_utils.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/test_identity_provider.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"

namespace vhtest {

namespace fs = std::filesystem;
using varnhold::SandboxCrypto;

TempFolder::TempFolder() {
  std::random_device rd;
  // Two random draws make up the name because create_directories accepts a folder that is already
  // there, so a clash would silently share it between two tests.
  _path = fs::temp_directory_path() / ("vh-sandbox-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(_path);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor, which would
  // end the process.
  fs::remove_all(_path, ec);
}

const TestKeys& TestKeys::Shared() {
  static const TestKeys keys = [] {
    TestKeys k;
    // Static so that the certificate files stay on disk after this lambda returns; as its
    // construction finishes before that of keys, it is destroyed after it.
    static TempFolder folder;  // lives for the process
    k.Folder = folder.Path();
    // Making a 4096-bit key takes a second or more, and every test runs in its own process: the pair is
    // kept for this user between runs.
    const fs::path cache = fs::temp_directory_path() / ("vh-test-keys-" + std::to_string(::getuid()));
    fs::create_directories(cache);
    fs::permissions(cache, fs::perms::owner_all, fs::perm_options::replace);
    try {
      // Any std::exception while reading or parsing leads to a new pair that replaces the cached
      // one, so a damaged file costs one slow run instead of failing the tests.
      k.Rsa = SandboxCrypto::FromPrivateKey(SandboxCrypto::ReadFile(cache / "rsa4096.pem"));
    } catch (const std::exception&) {
      k.Rsa = SandboxCrypto::GenerateRsaKeyPair(4096);
      SandboxCrypto::WriteFileAtomic(cache / "rsa4096.pem", k.Rsa.PrivateKeyPem, true);
    }

    // Clears the profile's default names and addresses, so the CA certificates carry none, while
    // the server certificate below keeps the defaults through its empty profile.
    auto makeCa = [](const std::string& name) {
      auto key = SandboxCrypto::GenerateTlsKey();
      varnhold::CertificateProfile profile;
      profile.CommonName = name;
      profile.IsCa = true;
      profile.DnsNames.clear();
      profile.IpAddresses.clear();
      return std::pair{key, SandboxCrypto::CreateCertificate(key.PrivateKeyPem, profile)};
    };
    auto [caKey, caCert] = makeCa("Varnhold test CA");
    auto [otherKey, otherCert] = makeCa("Some other CA");
    auto serverKey = SandboxCrypto::GenerateTlsKey();
    // Signed with the first CA's key: a client given ca.pem as its trusted file can verify the
    // server, one given other-ca.pem cannot.
    const std::string serverCert =
        SandboxCrypto::CreateCertificate(serverKey.PrivateKeyPem, {}, caKey.PrivateKeyPem, caCert);

    k.CaFile = k.Folder / "ca.pem";
    k.UntrustedCaFile = k.Folder / "other-ca.pem";
    k.ServerCertificateFile = k.Folder / "server.pem";
    k.ServerKeyFile = k.Folder / "server-key.pem";
    SandboxCrypto::WriteFileAtomic(k.CaFile, caCert, false);
    SandboxCrypto::WriteFileAtomic(k.UntrustedCaFile, otherCert, false);
    SandboxCrypto::WriteFileAtomic(k.ServerCertificateFile, serverCert, false);
    SandboxCrypto::WriteFileAtomic(k.ServerKeyFile, serverKey.PrivateKeyPem, true);
    return k;
  }();
  return keys;
}

SandboxService::SandboxService(SandboxOptions options) {
  const TestKeys& keys = TestKeys::Shared();
  varnhold::AccountServiceOptions o;
  o.DataFolder = _folder.Path();
  // A wanted side gets port 0 and an unwanted one -1, so the default options give HttpPort 0 and
  // HttpsPort -1; tests take the real address from HttpBase or HttpsBase.
  o.HttpPort = options.Http ? 0 : -1;
  o.HttpsPort = options.Https ? 0 : -1;
  o.StarterCharacterName = options.StarterCharacterName;
  o.TlsCertificateFile = keys.ServerCertificateFile.string();
  o.TlsPrivateKeyFile = keys.ServerKeyFile.string();
  o.RsaPrivateKeyPem = keys.Rsa.PrivateKeyPem;
  o.LogSink = [this](const std::string& line) {
    std::lock_guard lock(_logMutex);
    _log.push_back(line);
  };
  o.ErrorSink = [this](const std::string& line) {
    std::lock_guard lock(_logMutex);
    _log.push_back("error: " + line);
  };
  _service = std::make_unique<varnhold::AccountService>(std::move(o));
  _service->Start();
}

SandboxService::~SandboxService() { _service->Stop(); }

std::vector<std::string> SandboxService::LogLines() const {
  std::lock_guard lock(_logMutex);
  return _log;
}

varnhold::SandboxAccount SandboxService::AddAccountWithCharacter(varnhold::AuthType type,
                                                                 const std::string& credential,
                                                                 const std::string& name) {
  auto& store = _service->Accounts();
  auto account = store.Create(type, credential, _service->World().DefaultFactionId());
  // These fields change a local copy, and Update at the end puts them in the store. The character
  // carries the account's PlayerGuid, and its other fields keep their defaults.
  account.HasCharacter = true;
  account.PlayerGuid = varnhold::Guid::NewGuid();
  account.CharacterName = name;
  account.StarterBagDue = true;
  varnhold::CharacterData character;
  character.PlayerGuid = account.PlayerGuid;
  account.CharacterBody = SandboxCrypto::Base64Encode(varnhold::GeneralSerializer().Serialize(character));
  store.Update(account);
  return account;
}

void RecordingNetworkHost::Awake() {
  engine().singletons().Set(typeid(varnhold::INetworkDialogs), engine::Ref<engine::Component>(this));
  engine().singletons().Set(typeid(varnhold::INetworkSceneHost), engine::Ref<engine::Component>(this));
}

void RecordingNetworkHost::ShowDialog(const std::string& title, const std::string& message,
                                      varnhold::NetworkDialogButton okButton,
                                      std::optional<varnhold::NetworkDialogButton> cancelButton,
                                      bool enableContextClose) {
  Dialogs.push_back({title, message, std::move(okButton), std::move(cancelButton), enableContextClose});
}

void RecordingNetworkHost::ShowInfoPopup(const std::string& message, bool) { InfoPopups.push_back(message); }

bool RecordingNetworkHost::IsSceneLoaded(const std::string& sceneName) const {
  return std::find(LoadedScenes.begin(), LoadedScenes.end(), sceneName) != LoadedScenes.end();
}

void ScriptedAuthManager::GetIdToken(std::function<void(std::string)> onIdTokenRetrieved, bool showAccountPopup,
                                     bool silent) {
  LastShowAccountPopup = showAccountPopup;
  LastSilent = silent;
  std::string token;
  // Request n, counted from 0, takes Tokens[n]: with Tokens {"a", ""} the first call yields a
  // token naming a, the second and later ones empty text.
  if (Requests < static_cast<int>(Tokens.size())) token = Tokens[static_cast<std::size_t>(Requests)];
  if (!token.empty()) token = IdentityToken(Type, token);
  // Counted before the callback runs, so a callback that asks again gets the next identity, not
  // the same one.
  ++Requests;
  onIdTokenRetrieved(token);
}

std::string IdentityToken(varnhold::AuthType type, const std::string& identity, const std::string& email) {
  static const varnhold::TestIdentityProvider provider(TestKeys::Shared().Rsa.PrivateKeyPem);
  return provider.Issue(type, identity, email);
}

bool RunFramesUntil(engine::Engine& engine, const std::function<bool()>& pred, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // A condition that already holds returns true without running a frame. The deadline is checked
  // between frames, so a long frame can overrun it, and pred can run twice per frame, so it must
  // not count on a single call.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine.Frame();
    if (!pred()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void TrustTestKeys(engine::Engine& engine) {
  varnhold::RSAUtils::SetPublicKeyPem(TestKeys::Shared().Rsa.PublicKeyPem);
  // Changes a copy of the current options, so the other HTTP settings stay as they were.
  auto options = engine.http().Options();
  options.caFile = TestKeys::Shared().CaFile.string();
  engine.http().SetOptions(options);
}

void PrepareGameServerTests() {
  varnhold::ClientIncludePacketTypes::Include(varnhold::PacketTypeUtil::Instance());
  varnhold::ServerIncludePacketTypes::Include(varnhold::PacketTypeUtil::Instance());
  varnhold::RSAUtils::SetPublicKeyPem(TestKeys::Shared().Rsa.PublicKeyPem);
}

varnhold::GameServerOptions TestGameServerOptions(std::int32_t realm, std::int32_t channel) {
  varnhold::GameServerOptions options;
  options.RsaPrivateKeyPem = TestKeys::Shared().Rsa.PrivateKeyPem;
  options.Channel.ChannelId = channel;
  options.Channel.FactionId = realm;
  options.LogSink = [](const std::string&) {};
  return options;
}

}  // namespace vhtest
