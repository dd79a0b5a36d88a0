// The client. By default it starts the sandbox servers in-process and plays the start-up against them,
// printing what a player would see, one line per change.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "client/client_host.h"
#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/error_lines.h"
#include "client/fight_player.h"
#include "client/intro_player.h"
#include "client/loading_game.h"
#include "core/scenes/scene_manager.h"
#include "engine/asset_system.h"
#include "engine/bundle_check.h"
#include "engine/content_pack.h"
#include "engine/engine.h"
#include "engine/platform/process_stop.h"
#include "net/network_manager.h"
#include "net/rest_utils.h"
#include "net/rsa_utils.h"
#include "protocol/client/general_serializer.h"
#include "quests/loaders/quest_pack_export.h"
#include "sandbox/account_service.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_items.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"

namespace {

namespace fs = std::filesystem;

// The signal that asked the run to stop, 0 while none has.
volatile std::sig_atomic_t g_quit = 0;

void RequestQuit(int signal) { g_quit = signal; }

// As command-line programs end on a signal they handled: 128 and its number (130 for Ctrl-C).
int InterruptedExitCode() { return 128 + static_cast<int>(g_quit); }

fs::path DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "varnhold";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "varnhold";
  return fs::current_path() / "varnhold-data";
}

void Usage(std::FILE* out) {
  std::fprintf(
      out,
      "usage: varnhold [--frames N] [--until-world] [--auth-url URL] [--sandbox-only] [--data-dir PATH]\n"
      "                [--content PATH] [--rsa-public-key PEM] [--ca-file PEM] [--verbose]\n"
      "                [--device-profile=FILE] [--device.FIELD=VALUE ...]\n"
      "Without --auth-url (or an \"AuthUrl\" in the settings file) the sandbox servers run in-process.\n"
      "Without --until-world the player attacks the nearest enemy in the world and the run ends with the\n"
      "kill's experience (exit 4 when no enemy is in view or no kill comes in time).\n");
}

struct Args {
  long frames = -1;
  bool untilWorld = false;
  bool sandboxOnly = false;
  bool verbose = false;
  std::string authUrl;
  fs::path rsaPublicKey;
  fs::path caFile;
  fs::path dataDir = DefaultDataPath();
  fs::path content = VARNHOLD_CONTENT_DIR;
  std::vector<std::string> deviceArgs;
};

// A whole non-negative decimal number that fits in a long; none for an empty, signed, partial or
// out-of-range text.
std::optional<long> ParseFrames(const char* text) {
  if (!text) return std::nullopt;
  const std::string_view digits(text);
  long value = 0;
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Returns the exit code on a bad or help argument.
std::optional<int> Parse(int argc, char** argv, Args& args) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--frames") {
      const std::optional<long> parsed = ParseFrames(value());
      if (!parsed) {
        std::fprintf(stderr, "varnhold: --frames takes a whole number from 0 to %ld\n",
                     std::numeric_limits<long>::max());
        Usage(stderr);
        return 2;
      }
      args.frames = *parsed;
    } else if (arg == "--until-world") {
      args.untilWorld = true;
    } else if (arg == "--sandbox-only") {
      args.sandboxOnly = true;
    } else if (arg == "--verbose") {
      args.verbose = true;
    } else if (arg == "--auth-url" || arg == "--data-dir" || arg == "--content" ||
               arg == "--rsa-public-key" || arg == "--ca-file") {
      const char* v = value();
      if (!v) {
        std::fprintf(stderr, "varnhold: %s needs a value\n", arg.c_str());
        Usage(stderr);
        return 2;
      }
      if (arg == "--auth-url") args.authUrl = v;
      if (arg == "--data-dir") args.dataDir = v;
      if (arg == "--content") args.content = v;
      if (arg == "--rsa-public-key") args.rsaPublicKey = v;
      if (arg == "--ca-file") args.caFile = v;
    } else if (arg.starts_with("--device")) {
      args.deviceArgs.push_back(arg);  // --device-profile=<file>, --device.<field>=<value>
    } else if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "varnhold: unknown option %s\n", arg.c_str());
      Usage(stderr);
      return 2;
    }
  }
  return std::nullopt;
}

// The account service on loopback with its data under the app's data folder; keys are made on first start.
struct LocalSandbox {
  std::unique_ptr<varnhold::AccountService> Service;
  // The game servers of the channels 1 and 2 of the first realm, as varnhold-sandbox runs them.
  std::vector<std::unique_ptr<varnhold::GameServer>> Games;
  std::string RsaPublicKeyPem;
  fs::path Folder;
  std::shared_ptr<const varnhold::SandboxItems> Items;

  ~LocalSandbox() { Stop(); }
  void Stop() {
    for (auto& game : Games) game->Stop();
    if (Service) Service->Stop();
  }

  void Start(const fs::path& folder, bool quiet, const fs::path& content) {
    Folder = folder;
    auto keys = varnhold::SandboxKeyFiles::Ensure(folder / "keys", false);
    varnhold::AccountServiceOptions options;
    options.DataFolder = folder;
    options.HttpPort = 0;
    options.HttpsPort = -1;
    options.RsaPrivateKeyPem = varnhold::SandboxCrypto::ReadPrivateKeyFile(keys.RsaPrivateKey);
    if (quiet) options.LogSink = [](const std::string&) {};
    RsaPublicKeyPem = varnhold::SandboxCrypto::FromPrivateKey(options.RsaPrivateKeyPem).PublicKeyPem;
    Service = std::make_unique<varnhold::AccountService>(options);
    Service->Start();

    // Channels 1 and 2 of the first realm, one game server each; the account service names channel 1 at
    // sign-in, and a channel switch moves the player to the other.
    const varnhold::SandboxWorld world = Service->World();
    const std::int32_t realm = world.DefaultFactionId();
    varnhold::GameServerOptions game;
    game.RsaPrivateKeyPem = options.RsaPrivateKeyPem;
    game.Channel.FactionId = realm;
    varnhold::AccountService* service = Service.get();
    game.Channels = [this] { return varnhold::WithLiveChannels(Service->World().Channels, LiveChannels()); };
    game.Factions = [service] { return service->World().Factions; };
    varnhold::SandboxSocial::Options social;
    social.File = folder / "social.json";
    social.SameFactionGroup = [service](std::int32_t a, std::int32_t b) {
      return varnhold::SandboxSocial::InOneFactionGroup(service->World().Factions, a, b);
    };
    game.Social = std::make_shared<varnhold::SandboxSocial>(social);
    if (quiet) game.LogSink = [](const std::string&) {};
    game.Maps = std::make_shared<const varnhold::SandboxMaps>(varnhold::SandboxMaps::Load(content));
    try {
      // The server's copy of the quests, by the client's own export of the pack's graphs.
      game.Quests = varnhold::ExportQuestPack(content);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "varnhold: the sandbox runs no quests: %s\n", e.what());
    }
    try {
      game.Items = std::make_shared<const varnhold::SandboxItems>(varnhold::SandboxItems::Load(content));
      Items = game.Items;
    } catch (const std::exception& e) {
      // The client's own check of the pack reports a damaged pack and ends the run.
      if (!quiet) std::fprintf(stderr, "sandbox: no bag items: %s\n", e.what());
    }
    // The servers read the list from their threads: it never grows once they run.
    Games.reserve(2);
    for (std::int32_t id : {1, 2}) {
      game.Channel.ChannelId = id;
      game.Channel.ChannelName = "Channel " + std::to_string(id);
      Games.push_back(std::make_unique<varnhold::GameServer>(game, Service->Accounts()));
    }
    for (auto& server : Games) server->Start();
    // The pack's channels of every realm, these servers in their entries' places.
    Service->UpdateWorld([&](varnhold::SandboxWorld& w) {
      if (!fs::exists(folder / "world.json")) w.UsePackChannels(content);
      w.Channels = varnhold::WithLiveChannels(std::move(w.Channels), LiveChannels());
    });
  }

  std::vector<varnhold::ChannelInstance> LiveChannels() const {
    std::vector<varnhold::ChannelInstance> live;
    for (const auto& server : Games) live.push_back(server->Channel());
    return live;
  }

  // The content version the service reports: the pack's own, so the client finds its bundles current;
  // and the pack's realms, unless the sandbox's own world file names them.
  void ReportContentVersion(const fs::path& pack) {
    Service->UpdateWorld([&](varnhold::SandboxWorld& world) {
      world.ReportContentVersion(pack);
      if (!fs::exists(Folder / "world.json")) world.UsePackFactions(pack);
    });
  }

  // The player of this device: an account with a character, made on the first run.
  void EnsurePlayer(const std::string& deviceId) {
    auto& store = Service->Accounts();
    auto account = store.FindByLogin(varnhold::AuthType::Device, deviceId);
    if (account && account->HasCharacter) return;
    if (account) {
      // Left without a character (by an older build): it gets the one a first run gives.
      store.Modify(account->AccountId, [this](varnhold::SandboxAccount& a) {
        if (a.HasCharacter) return;
        varnhold::AccountStore::GiveCharacter(a, "Wayfarer");
        GiveStarterWeapon(a);
      });
      return;
    }
    // The account and its character in one write: a kill leaves neither or both.
    varnhold::SandboxAccount fresh;
    fresh.Logins.push_back(varnhold::AccountStore::LoginKey(varnhold::AuthType::Device, deviceId));
    fresh.FactionId = Service->World().DefaultFactionId();
    varnhold::AccountStore::GiveCharacter(fresh, "Wayfarer");
    GiveStarterWeapon(fresh);
    store.Insert(std::move(fresh));
  }

  // The sample character fights with the pack's starter kit, as a new character of the standalone sandbox.
  void GiveStarterWeapon(varnhold::SandboxAccount& account) const {
    if (Items) Items->GiveStarterKit(account);
  }
};

// With --until-world the app plays the player at a dialog too: it presses Retry a few times, then Quit, so
// that a blocked road ends the run instead of leaving it at the dialog.
class DialogPlayer {
 public:
  static constexpr int kRetries = 3;
  static constexpr int kFramesBeforePress = 30;

  // The dialog on top, if the popup on top is one.
  static varnhold::PopupDialogView* TopDialog() {
    auto* popups = varnhold::PopupManager::Instance();
    if (!popups) return nullptr;
    auto stack = popups->ActivePopupStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (!*it || !(*it)->object().activeInHierarchy()) continue;
      return dynamic_cast<varnhold::PopupDialogView*>(*it);
    }
    return nullptr;
  }
  static std::string Title(const varnhold::PopupDialogView& dialog) { return Text(dialog._title); }
  static std::string Message(const varnhold::PopupDialogView& dialog) { return Text(dialog._message); }
  // Whether the dialog's only way on is to quit (or to reconnect, which the run does not do by itself).
  static bool OffersQuit(const varnhold::PopupDialogView& dialog) {
    return (Shown(dialog._okButton) && Text(dialog._okButtonText) == "Quit") ||
           (Shown(dialog._cancelButton) && Text(dialog._cancelButtonText) == "Quit");
  }

  // Presses a button of the dialog on top once it has been up for a moment. False when the dialog offers
  // nothing to press on with.
  bool Frame() {
    varnhold::PopupDialogView* dialog = TopDialog();
    _frames = dialog ? _frames + 1 : 0;
    if (!dialog || _frames <= kFramesBeforePress) return true;
    _frames = 0;
    _lastTitle = Text(dialog->_title);
    _lastMessage = Text(dialog->_message);
    const std::string ok = Shown(dialog->_okButton) ? Text(dialog->_okButtonText) : std::string();
    const std::string cancel = Shown(dialog->_cancelButton) ? Text(dialog->_cancelButtonText) : std::string();
    if (ok == "Retry" && _retries < kRetries) {
      ++_retries;
      std::printf("press: %s\n", ok.c_str());
      dialog->Ok();
    } else if (ok == "Quit" || cancel == "Quit") {
      std::printf("press: Quit\n");
      _pressedQuit = true;
      if (ok == "Quit") {
        dialog->Ok();
      } else {
        dialog->Cancel();
      }
    } else {
      return false;
    }
    return true;
  }

  const std::string& LastTitle() const { return _lastTitle; }
  const std::string& LastMessage() const { return _lastMessage; }
  bool PressedQuit() const { return _pressedQuit; }

 private:
  static bool Shown(const engine::Ref<engine::Button>& button) { return button && button->object().activeInHierarchy(); }
  static std::string Text(const engine::Ref<engine::Label>& label) { return label ? label->text : std::string(); }

  int _frames = 0;
  int _retries = 0;
  bool _pressedQuit = false;
  std::string _lastTitle;
  std::string _lastMessage;
};

// A setting the run cannot start with: named on standard error, exit 2.
int ConfigurationError(const std::string& what, const std::string& problem) {
  std::fprintf(stderr, "varnhold: %s: %s\n", what.c_str(), problem.c_str());
  return 2;
}

// Reads a key or certificate file; the system's reason when it cannot.
std::optional<std::string> ReadSmallFile(const fs::path& file, std::string& text) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    return "cannot read " + file.string() + ": " + (ec ? ec.message() : fs::exists(file) ? "not a file" : "no such file");
  }
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return "cannot read " + file.string() + ": " + std::strerror(errno);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) text.append(buffer, n);
  const bool failed = std::ferror(in);
  std::fclose(in);
  if (failed) return "cannot read " + file.string() + ": " + std::strerror(errno);
  return std::nullopt;
}

// A data folder must take files: in a read-only or full one the accounts and settings would be lost, and
// every sign-in would fail far from its cause. The system's reason when it does not.
std::optional<std::string> CheckWritableFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot create " + folder.string() + ": " + ec.message();
  const fs::path probe = folder / ".write-check";
  std::FILE* out = std::fopen(probe.c_str(), "wb");
  if (!out) return "cannot write in " + folder.string() + ": " + std::strerror(errno);
  const std::string_view text = "varnhold\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
  int error = ok ? 0 : errno;
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  fs::remove(probe, ec);
  if (!ok) return "cannot write in " + folder.string() + ": " + std::strerror(error);
  return std::nullopt;
}

int RunSandboxOnly(const Args& args) {
  if (auto error = CheckWritableFolder(args.dataDir / "sandbox"))
    return ConfigurationError("the data folder", *error);
  LocalSandbox sandbox;
  sandbox.Start(args.dataDir / "sandbox", false, args.content);
  std::printf("account service: %s\n", sandbox.Service->HttpBaseUrl().c_str());
  for (const auto& game : sandbox.Games) {
    std::printf("game server: channel %d on 127.0.0.1:%u\n", static_cast<int>(game->Channel().ChannelId),
                static_cast<unsigned>(game->Port()));
  }
  std::fflush(stdout);
  for (long n = 0; !g_quit && (args.frames < 0 || n < args.frames); ++n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  sandbox.Stop();
  std::printf("sandbox stopped\n");
  return g_quit ? InterruptedExitCode() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (auto code = Parse(argc, argv, args)) return *code;

  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  try {
    if (args.sandboxOnly) return RunSandboxOnly(args);

    engine::EngineOptions options;
    options.realClock = true;
    options.realTimers = true;
    options.persistentDataPath = args.dataDir / "client";
    options.device.appVersion = VARNHOLD_VERSION;
    const bool verbose = args.verbose;
    auto lines = std::make_shared<varnhold::ErrorLines>(verbose);
    auto sink = [lines](const engine::LogEntry& entry) {
      if (auto line = lines->Line(entry)) std::fprintf(stderr, "%s\n", line->c_str());
    };
    {
      engine::Log profileLog;
      profileLog.SetSink(sink);
      // The device's id is the profile's when it names one, else this machine's.
      options.device.deviceUniqueId.clear();
      options.device.ApplyArgs(args.deviceArgs, profileLog);
      if (options.device.deviceUniqueId.empty())
        options.device.deviceUniqueId = varnhold::NetworkUtils::GetDeviceUniqueIdentifier();
    }
    if (auto error = CheckWritableFolder(options.persistentDataPath)) {
      return ConfigurationError("the data folder", *error);
    }
    engine::Engine engine(options);
    engine.log().SetSink(sink);

    // The account service: given, stored in the settings, or the sandbox in-process.
    std::string authUrl = args.authUrl;
    const bool authUrlFromSettings = authUrl.empty() && !engine.prefs().GetString("AuthUrl").empty();
    if (authUrl.empty()) authUrl = engine.prefs().GetString("AuthUrl");
    LocalSandbox sandbox;
    const std::string deviceId = options.device.deviceUniqueId;
    if (authUrl.empty()) {
      if (auto error = CheckWritableFolder(args.dataDir / "sandbox")) {
        return ConfigurationError("the data folder", *error);
      }
      sandbox.Start(args.dataDir / "sandbox", !verbose, args.content);
      sandbox.EnsurePlayer(deviceId);
      sandbox.ReportContentVersion(args.content);
      varnhold::RSAUtils::SetPublicKeyPem(sandbox.RsaPublicKeyPem, "the in-process sandbox");
      authUrl = sandbox.Service->HttpBaseUrl();
      std::printf("sandbox: account service at %s, game servers on 127.0.0.1:%u and %u\n", authUrl.c_str(),
                  static_cast<unsigned>(sandbox.Games[0]->Port()),
                  static_cast<unsigned>(sandbox.Games[1]->Port()));
    }
    if (!authUrl.empty() && authUrl.back() != '/') authUrl += '/';
    // Another account service's key for the account bodies (varnhold-sandbox prints its own): without it
    // no sign-in can be sent, so the run stops here rather than at a dialog nobody can act on.
    if (!args.rsaPublicKey.empty()) {
      std::string pem;
      if (auto error = ReadSmallFile(args.rsaPublicKey, pem)) return ConfigurationError("--rsa-public-key", *error);
      varnhold::RSAUtils::SetPublicKeyPem(pem, args.rsaPublicKey.string());
      // A file that is no usable key is refused now, not at every sign-in later.
      try {
        varnhold::RSAUtils::GetRSA();
      } catch (const varnhold::RsaException& e) {
        return ConfigurationError("--rsa-public-key", e.what());
      }
    } else if (!sandbox.Service) {
      const std::string where = authUrlFromSettings
                                    ? "the \"AuthUrl\" setting of " +
                                          (engine.prefs().File() ? engine.prefs().File()->string()
                                                                 : std::string("the settings file"))
                                    : std::string("--auth-url");
      return ConfigurationError(where,
                                "the account service's account-body key is missing: give it with --rsa-public-key "
                                "PEM (varnhold-sandbox prints its own)");
    }
    // The certificate authorities that the account service's certificate is checked against.
    const std::string caFile = !args.caFile.empty() ? args.caFile.string() : engine.prefs().GetString("CaFile");
    if (!caFile.empty()) {
      std::string pem;
      if (auto error = ReadSmallFile(caFile, pem)) {
        return ConfigurationError(args.caFile.empty() ? "the \"CaFile\" setting" : "--ca-file", *error);
      }
      auto http = engine.http().Options();
      http.caFile = caFile;
      engine.http().SetOptions(http);
    }

    bool entered = false;
    auto clientOptions = std::make_shared<varnhold::ClientOptions>();
    clientOptions->AuthUrl = authUrl;
    clientOptions->DeviceIdProvider = [deviceId] { return deviceId; };
    // The connection's time-outs may be set in the settings file (milliseconds).
    for (auto [key, field] : {std::pair{"ConnectTimeoutMs", &varnhold::TransportSettings::ConnectTimeoutMs},
                              std::pair{"DisconnectTimeoutMs", &varnhold::TransportSettings::DisconnectTimeoutMs}}) {
      if (!engine.prefs().HasKey(key)) continue;
      const int ms = engine.prefs().GetInt(key, 0);
      if (ms <= 0) return ConfigurationError(std::string("the \"") + key + "\" setting", "not a whole number of milliseconds above 0");
      clientOptions->SessionTransport.*field = ms;
    }
    // The stand-in sign-ins hand out tokens of the in-process sandbox's identity provider.
    if (sandbox.Service && sandbox.Service->Identities()) {
      const varnhold::TestIdentityProvider* identities = sandbox.Service->Identities();
      clientOptions->IssueIdentityToken = [identities](varnhold::AuthType type, const std::string& identity,
                                                       const std::string& email) {
        return identities->Issue(type, identity, email);
      };
    }
    clientOptions->OnEnteredMap = [&entered](const std::string&) { entered = true; };
    varnhold::ClientScenes::Register(engine, clientOptions);

    engine.assets().Configure({args.content, {}, {}, nullptr});
    auto init = engine.assets().InitializeAsync();
    init.WaitForCompletion();
    if (init.Status() != engine::OpStatus::Succeeded) {
      std::fprintf(stderr, "varnhold: the content pack at %s could not be read\n",
                   args.content.string().c_str());
      return 1;
    }

    // A pack read in place is checked whole before the start: a bundle that cannot be read would leave
    // the world without its data. (A downloaded pack is checked as it arrives, with its dialog.)
    if (!engine.assets().UsesRemoteCatalog()) {
      for (const engine::CatalogBundle& bundle : engine.assets().catalog().bundles) {
        std::string error;
        if (!engine::ReadCheckedBundle(args.content / bundle.file, bundle, error)) {
          std::fprintf(stderr, "varnhold: content pack damaged: bundle '%s': %s\n", bundle.name.c_str(), error.c_str());
          return 1;
        }
      }
    }

    engine::SceneObject& kept = engine.CreateObject("Console");
    engine.scenes().KeepAcrossLoads(kept);
    auto& view = kept.AddComponent<varnhold::ConsoleView>();
    view.Sink = [](const std::string& line) { std::printf("%s\n", line.c_str()); };

    varnhold::ClientScenes::Start(engine);

    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    bool pressedPlay = false;
    bool reportedPrepared = false;
    DialogPlayer dialogs;
    // Without --until-world the player fights in the world: Attack on the nearest enemy, and the run ends
    // once the kill's experience has arrived.
    varnhold::FightPlayer fighter([](const std::string& line) { std::printf("%s\n", line.c_str()); },
                                  varnhold::FightPlayer::Bounds{});
    // A new character is first led through the introduction; the fight starts once it lets go.
    varnhold::IntroPlayer intro([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    const auto started = Clock::now();
    int loginFrames = 0;
    int code = 0;
    std::string stoppedAt;  // where a run that failed stopped, for its last line
    // Stopped and continued (Ctrl-Z, then fg): from here the app goes to the background and comes back,
    // acted on between frames.
    engine::ProcessStopWatch stops;
    if (!engine::ProcessStopWatch::InstallHandlers()) std::fprintf(stderr, "varnhold: cannot watch for stops\n");
    for (long n = 0; !g_quit && (args.frames < 0 || n < args.frames); ++n) {
      // Between frames: a stop recorded by the handler pauses the app and stops the process here.
      stops.Poll(engine.platform(), engine.timers());
      engine.Frame();
      // The player presses Play once the login menu has been up for a moment.
      varnhold::LoadingGame* game = varnhold::ConsoleView::FindLoadingGame(engine);
      const bool menuUp = game && game->_loginMenuView && game->_loginMenuView->Shown();
      loginFrames = menuUp ? loginFrames + 1 : 0;
      if (menuUp && !pressedPlay && loginFrames > 30) {
        pressedPlay = true;
        std::printf("press: Play\n");
        game->Login();
      }
      if (auto* network = varnhold::NetworkManager::Instance(); network && !reportedPrepared) {
        auto* prepared = dynamic_cast<varnhold::PreparedSessionClient*>(network->NetworkClient());
        if (prepared && prepared->Connects() > 0) {
          reportedPrepared = true;
          std::printf(
              "stopped: this build has no game-server connection; the session client for %s:%d is prepared\n",
              prepared->Parameters().Address.c_str(), prepared->Parameters().UdpPort);
          if (args.untilWorld) {
            code = 3;
            break;
          }
        }
      }
      if (args.untilWorld && entered) break;
      // A game server that closes every login asking for a reconnect: the reconnects wait longer each
      // time, and the run gives up after as many as it retries a dialog.
      if (auto* network = varnhold::NetworkManager::Instance();
          network && network->ForcedReconnectsInARow() > DialogPlayer::kRetries) {
        stoppedAt = "the login: the game server asked for a reconnect " +
                    std::to_string(network->ForcedReconnectsInARow()) + " times in a row";
        std::printf("stopped: at %s\n", stoppedAt.c_str());
        std::fprintf(stderr, "varnhold: stopped at %s\n", stoppedAt.c_str());
        code = 3;
        break;
      }
      // In the world a connection dialog (a lost game server, a login elsewhere) ends the run there: the
      // fight cannot go on without the server.
      if (varnhold::PopupDialogView* dialog = DialogPlayer::TopDialog();
          !args.untilWorld && entered && dialog && DialogPlayer::OffersQuit(*dialog)) {
        const std::string title = DialogPlayer::Title(*dialog), message = DialogPlayer::Message(*dialog);
        stoppedAt = "\"" + title + "\"";
        std::printf("stopped: at the dialog \"%s\": %s\n", title.c_str(), message.c_str());
        std::fprintf(stderr, "varnhold: the run ended at the dialog \"%s\": %s\n", title.c_str(), message.c_str());
        code = 3;
        break;
      }
      if (!args.untilWorld && entered) {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        const varnhold::IntroPlayer::Outcome introduced = intro.Frame(engine, seconds);
        if (introduced == varnhold::IntroPlayer::Outcome::Failed) {
          std::printf("stopped: %s\n", intro.Failure().c_str());
          std::fprintf(stderr, "varnhold: the introduction did not end: %s\n", intro.Failure().c_str());
          code = 4;
          break;
        }
        const varnhold::FightPlayer::Outcome outcome = introduced == varnhold::IntroPlayer::Outcome::Free
                                                           ? fighter.Frame(view.World(), seconds)
                                                           : varnhold::FightPlayer::Outcome::Playing;
        if (outcome == varnhold::FightPlayer::Outcome::Done) {
          std::printf("quit: the kill's experience arrived\n");
          break;
        }
        if (outcome == varnhold::FightPlayer::Outcome::Failed) {
          std::printf("stopped: %s\n", fighter.Failure().c_str());
          std::fprintf(stderr, "varnhold: the fight did not end in a kill: %s\n", fighter.Failure().c_str());
          code = 4;
          break;
        }
      }
      if (!entered && !dialogs.Frame()) {
        std::printf("stopped: the dialog \"%s\" offers no Retry or Quit\n", dialogs.LastTitle().c_str());
        std::fprintf(stderr, "varnhold: stopped at the dialog \"%s\": %s\n", dialogs.LastTitle().c_str(),
                     dialogs.LastMessage().c_str());
        code = 3;
        break;
      }
      auto* scenes = varnhold::SceneManager::Instance();
      if ((scenes && scenes->QuitRequested()) || engine.platform().quitRequested()) {
        std::printf("quit: asked by the client\n");
        break;
      }
      const int rate = engine.platform().targetFrameRate > 0 ? engine.platform().targetFrameRate : 60;
      const auto frameTime =
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
      next += frameTime;
      auto now = Clock::now();
      if (next > now) {
        std::this_thread::sleep_until(next);
      } else if (now - next > frameTime * 10) {
        next = now;  // after a long stall, do not race to catch up
      }
    }
    if (engine.prefs().Dirty()) engine.prefs().Save();
    if (dialogs.PressedQuit() && !entered && code == 0) {
      std::fprintf(stderr, "varnhold: stopped at the dialog \"%s\": %s\n", dialogs.LastTitle().c_str(),
                   dialogs.LastMessage().c_str());
      code = 3;
    }
    if (args.untilWorld && !entered && code == 0) code = 3;
    if (g_quit) {
      std::printf("quit: interrupted\n");
      code = InterruptedExitCode();
    }
    sandbox.Stop();
    if (!entered && !g_quit && !dialogs.LastTitle().empty() && stoppedAt.empty()) {
      std::printf("varnhold stopped before the world, at \"%s\"\n", dialogs.LastTitle().c_str());
    } else if (!stoppedAt.empty()) {
      std::printf("varnhold stopped %s the world, at %s\n", entered ? "in" : "before", stoppedAt.c_str());
    } else {
      std::printf("varnhold stopped\n");
    }
    return code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnhold: %s\n", e.what());
    return 1;
  }
}
