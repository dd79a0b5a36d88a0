// The local servers alone: the account service over HTTP and HTTPS on loopback, with its data folder, and
// the game servers of two channels beside it.
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "quests/loaders/quest_pack_export.h"
#include "sandbox/account_service.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"

namespace {

// Written by the signal handler and polled by the wait loop at the end of main. A volatile
// sig_atomic_t is the type a handler may portably write, so the handler does no more than set it
// and the stopping happens on the main thread, up to about 100 ms later.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// The stream is a parameter because --help prints to standard output with exit code 0, while a
// mistake prints the same text to standard error with exit code 2.
void Usage(std::ostream& out) {
  out << "usage: varnhold-sandbox [--data DIR] [--http-port N] [--https-port N] [--content PACK]\n"
         "                        [--rsa-key PEM] [--tls-cert PEM] [--tls-key PEM]\n"
         "                        [--game-port N] [--second-game-port N] [--no-starter-character]\n"
         "                        [--invalid-version] [--close-on-login REASON] [--stop-answering]\n"
         "                        [--ban-until TEXT] [--ban-reason TEXT] [--cleaning-up N]\n"
         "                        [--issue-recovery-key ACCOUNT]\n"
         "Ports: 0 picks a free port, -1 turns that server off. Without key files the keys are made\n"
         "on first start under DIR/keys and reused afterwards. The game servers are the channels 1\n"
         "and 2 of the first realm; the knobs apply to both. The content version reported is that of\n"
         "PACK (default DIR/content when it exists, else the sample pack) unless DIR/world.json names\n"
         "one. A new device account gets a character, unless --no-starter-character.\n"
         "--issue-recovery-key prints a new recovery key for the account at start.\n";
}

// A command-line mistake: named with its option and value, answered with the usage and exit 2.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Accepts the text only if all of it is one decimal number within low and high. from_chars stops
// at the first character it can't use, so "80x" leaves at short of end and is refused, as are an
// empty text, a leading space and a leading plus. A number too large for int comes back as an
// error, not as a wrapped value.
int ParseNumber(const std::string& option, const std::string& text, int low, int high, const char* what) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end || value < low || value > high) {
    throw UsageError(option + ": '" + text + "' is not " + what);
  }
  return value;
}

// -1 passes the range check because it means off; "70000" and "-2" are refused. Code that narrows
// a port to 16 bits must rule out the negative value first.
int ParsePort(const std::string& option, const std::string& text) {
  return ParseNumber(option, text, -1, 65535, "a port (0 to 65535, 0 for any free port, -1 for off)");
}

// The upper bound keeps the result within a 32-bit signed id or count: "3000000000" overflows in
// from_chars and ends as a usage error.
int ParseCount(const std::string& option, const std::string& text) {
  return ParseNumber(option, text, 0, std::numeric_limits<int>::max(), "a whole number from 0");
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using varnhold::SandboxCrypto;
  fs::path data = "sandbox-data";
  fs::path content;
  bool starterCharacter = true;
  int httpPort = 8080, httpsPort = 8443;
  std::string rsaKeyFile, certFile, keyFile;
  int gamePort = 7777, secondGamePort = 7778;
  bool invalidVersion = false, stopAnswering = false;
  // Optional, so that "not given" stays distinct from a reason of 0, which ParseCount accepts.
  std::optional<std::int32_t> closeOnLogin;
  std::optional<std::string> banUntil, banReason;
  int cleaningUp = 0;
  std::optional<std::int32_t> recoveryAccount;
  // Only usage errors are caught around the parsing, giving exit code 2. Failures in the second
  // try block, while the servers are set up or run, give exit code 1.
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      // Takes the next argument as the option's value and moves the loop's own index past it, so
      // that the value isn't read as an option in the next round. It doesn't look at a leading
      // dash, which is what lets "--http-port -1" work.
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw UsageError(arg + " needs a value");
        return argv[++i];
      };
      if (arg == "--data") data = value();
      else if (arg == "--content") content = value();
      else if (arg == "--no-starter-character") starterCharacter = false;
      else if (arg == "--http-port") httpPort = ParsePort(arg, value());
      else if (arg == "--https-port") httpsPort = ParsePort(arg, value());
      else if (arg == "--rsa-key") rsaKeyFile = value();
      else if (arg == "--tls-cert") certFile = value();
      else if (arg == "--tls-key") keyFile = value();
      else if (arg == "--game-port") gamePort = ParsePort(arg, value());
      else if (arg == "--second-game-port") secondGamePort = ParsePort(arg, value());
      else if (arg == "--invalid-version") invalidVersion = true;
      else if (arg == "--stop-answering") stopAnswering = true;
      else if (arg == "--close-on-login") closeOnLogin = ParseCount(arg, value());
      else if (arg == "--ban-until") banUntil = value();
      else if (arg == "--ban-reason") banReason = value();
      else if (arg == "--cleaning-up") cleaningUp = ParseCount(arg, value());
      else if (arg == "--issue-recovery-key") recoveryAccount = ParseCount(arg, value());
      else if (arg == "--help" || arg == "-h") {
        Usage(std::cout);
        return 0;
      } else {
        throw UsageError("unknown option " + arg);
      }
    }
    // Checked after the loop because the two options may come in either order. Later code relies
    // on it: it tests certFile alone to learn whether both files were given.
    if (certFile.empty() != keyFile.empty()) throw UsageError("--tls-cert and --tls-key go together");
  } catch (const UsageError& e) {
    std::cerr << "varnhold-sandbox: " << e.what() << "\n";
    Usage(std::cerr);
    return 2;
  }
  try {

    const bool needRsa = rsaKeyFile.empty();
    // With HTTPS off no certificate is needed, so none is asked for.
    const bool needTls = httpsPort >= 0 && certFile.empty();
    if (needRsa || needTls) {
      // Runs if either kind of key is lacking, but the results below replace only the paths that
      // weren't given. With --rsa-key and no --tls-cert, for example, the operator's RSA file
      // stays in use and only the TLS pair comes from DIR/keys.
      auto files = varnhold::SandboxKeyFiles::Ensure(data / "keys", needTls);
      if (files.Created) std::cerr << "Made the missing keys under " << (data / "keys").string() << "\n";
      if (needRsa) rsaKeyFile = files.RsaPrivateKey.string();
      if (needTls) {
        certFile = files.TlsCertificate.string();
        keyFile = files.TlsPrivateKey.string();
      }
    }

    varnhold::AccountServiceOptions options;
    options.DataFolder = data;
    options.HttpPort = httpPort;
    options.HttpsPort = httpsPort;
    options.TlsCertificateFile = certFile;
    options.TlsPrivateKeyFile = keyFile;
    options.RsaPrivateKeyPem = SandboxCrypto::ReadPrivateKeyFile(rsaKeyFile);
    // An explicit --content wins, then DIR/content if it is a folder, then the path compiled in.
    // From here on content is set, and the items, maps, quests and world data are all read from
    // it.
    if (content.empty()) content = fs::is_directory(data / "content") ? data / "content" : fs::path(VARNHOLD_CONTENT_DIR);
    // One read-only item table, shared by the starter kit and both game servers.
    auto items = std::make_shared<const varnhold::SandboxItems>(varnhold::SandboxItems::Load(content));
    if (starterCharacter) {
      options.StarterCharacterName = "Wayfarer";
      options.StarterKit = items;
    }
    varnhold::AccountService service(options);
    // The pack's version is reported when the world has none or when there is no world.json. The
    // pack's factions are taken only in the second case, so a world.json keeps its own.
    if (service.World().AssetVersions.empty() || !fs::exists(data / "world.json")) {
      service.UpdateWorld([&](varnhold::SandboxWorld& w) {
        w.ReportContentVersion(content);
        if (!fs::exists(data / "world.json")) w.UsePackFactions(content);
      });
    }
    // Handled before the service starts: an unknown account throws here and the process ends with
    // exit code 1 before Start is called.
    if (recoveryAccount) {
      auto key = service.IssueRecoveryKey(*recoveryAccount);
      if (!key) {
        throw std::runtime_error("--issue-recovery-key: there is no account " +
                                 std::to_string(*recoveryAccount));
      }
      // The one place the key is shown: to the operator who asked for it.
      std::cout << "recovery key for account " << *recoveryAccount << ": " << *key << std::endl;
    }
    service.Start();

    // The channels of the first realm, each a game server; the account service names them.
    std::vector<std::unique_ptr<varnhold::GameServer>> games;
    games.reserve(2);  // the servers read the list from their threads
    varnhold::SandboxSocial::Options socialOptions;
    socialOptions.Database = service.Accounts().File();
    socialOptions.ImportFile = data / varnhold::SandboxSocial::kImportFile;
    // Reads the factions from the service on each call, so a later change to the world counts. It
    // holds the service by reference, so the service has to outlive its users.
    socialOptions.SameFactionGroup = [&service](std::int32_t a, std::int32_t b) {
      return varnhold::SandboxSocial::InOneFactionGroup(service.World().Factions, a, b);
    };
    // Both channels get this same object, not one each.
    auto social = std::make_shared<varnhold::SandboxSocial>(
        socialOptions, [](const std::string& line) { std::cerr << line << "\n"; });
    auto maps = std::make_shared<const varnhold::SandboxMaps>(varnhold::SandboxMaps::Load(content));
    // The server's copy of the quests, by the client's own export of the pack's graphs.
    std::shared_ptr<const varnhold::QuestPackExport> quests;
    // A pack whose quests can't be exported costs only the quests: the pointer stays null and the
    // servers start without them. A failure to load the items or maps isn't caught here and ends
    // the program.
    try {
      quests = varnhold::ExportQuestPack(content);
    } catch (const std::exception& e) {
      std::cerr << "varnhold-sandbox: no quests run: " << e.what() << "\n";
    }
    const varnhold::SandboxWorld world = service.World();
    const std::int32_t realm = world.DefaultFactionId();
    int channelId = 1;
    // The first server is already running when the second is appended. Another port in this list
    // needs a larger reserve above, or the append would move the storage while a server may be
    // reading it.
    for (int port : {gamePort, secondGamePort}) {
      // The number is taken before the check for a port that is off, so ids stay tied to their
      // option: with --game-port -1 the only server is still channel 2.
      const int id = channelId++;
      if (port < 0) continue;
      varnhold::GameServerOptions game;
      game.Port = static_cast<std::uint16_t>(port);
      game.RsaPrivateKeyPem = options.RsaPrivateKeyPem;
      game.Channel.ChannelId = id;
      game.Channel.ChannelName = "Channel " + std::to_string(id);
      game.Channel.FactionId = realm;
      // Builds the list anew on each call from the servers present at that moment, so the first
      // server also reports the second once that has been added.
      game.Channels = [&service, &games] {
        std::vector<varnhold::ChannelInstance> live;
        for (const auto& server : games) live.push_back(server->Channel());
        return varnhold::WithLiveChannels(service.World().Channels, live);
      };
      game.Maps = maps;
      game.Items = items;
      game.Quests = quests;
      game.Factions = [&service] { return service.World().Factions; };
      game.Social = social;
      games.push_back(std::make_unique<varnhold::GameServer>(game, service.Accounts()));
      auto& server = *games.back();
      // The knobs are set before Start, so that they hold from the first connection.
      server.SetInvalidVersion(invalidVersion);
      server.SetStopAnswering(stopAnswering);
      server.SetCloseOnLogin(closeOnLogin);
      server.SetBan(banUntil, banReason);
      server.SetCleaningUpLogins(cleaningUp);
      server.Start();
    }
    // Done after the servers have started, so that the service's world lists the channels as they
    // run. Without a world.json the pack's channels come first and the live ones are then merged
    // in.
    service.UpdateWorld([&](varnhold::SandboxWorld& w) {
      if (!fs::exists(data / "world.json")) w.UsePackChannels(content);
      std::vector<varnhold::ChannelInstance> live;
      for (const auto& server : games) live.push_back(server->Channel());
      w.Channels = varnhold::WithLiveChannels(std::move(w.Channels), live);
    });
    for (const auto& server : games) {
      std::cout << "game server: channel " << server->Channel().ChannelId << " on 127.0.0.1:" << server->Port()
                << std::endl;
    }
    // Derived from the private key in use, so it matches whether that key came from --rsa-key or
    // from DIR/keys.
    std::cout << "account-body public key:\n" << SandboxCrypto::FromPrivateKey(options.RsaPrivateKeyPem).PublicKeyPem;
    if (service.HttpPort() >= 0) std::cout << "account service: " << service.HttpBaseUrl() << std::endl;
    if (service.HttpsPort() >= 0) {
      std::cout << "account service: " << service.HttpsBaseUrl() << " (certificate " << certFile << ")"
                << std::endl;
    }
    // The first SIGINT or SIGTERM stops the servers in order; the handler is then the default again, so
    // that a second one ends the process at once, whatever the stop is waiting for. Before this point the
    // default ends it too.
    struct sigaction stop {};
    stop.sa_handler = OnSignal;
    stop.sa_flags = SA_RESETHAND;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Game servers stop first because they use the service's accounts and call back into its
    // world.
    for (auto& server : games) server->Stop();
    service.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "varnhold-sandbox: " << e.what() << "\n";
    return 1;
  }
}
