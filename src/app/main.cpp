#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/main_thread_dispatcher.h"
#include "core/routine_runner.h"
#include "core/time_delta.h"
#include "engine/engine.h"

namespace {

volatile std::sig_atomic_t g_quit = 0;

void RequestQuit(int) { g_quit = 1; }

const char* TypeLabel(engine::LogType type) {
  switch (type) {
    case engine::LogType::Error:
      return "error";
    case engine::LogType::Warning:
      return "warning";
    case engine::LogType::Exception:
      return "exception";
    default:
      return "info";
  }
}

std::filesystem::path DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "varnhold";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "varnhold";
  }
  return std::filesystem::current_path() / "varnhold-data";
}

void Usage() {
  std::fprintf(
      stderr,
      "usage: varnhold [--frames N] [--data-dir PATH] [--device-profile=FILE] [--device.FIELD=VALUE ...]\n");
}

}  // namespace

int main(int argc, char** argv) {
  long frames = -1;
  std::filesystem::path dataDir = DefaultDataPath();
  std::vector<std::string> deviceArgs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      frames = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || frames < 0) {
        Usage();
        return 2;
      }
    } else if (arg == "--data-dir" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg.starts_with("--device")) {
      deviceArgs.push_back(arg);  // --device-profile=<file>, --device.<field>=<value>
    } else {
      Usage();
      return 2;
    }
  }

  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);

  engine::EngineOptions options;
  options.realClock = true;
  options.realTimers = true;
  options.persistentDataPath = dataDir;
  options.device.appVersion = VARNHOLD_VERSION;
  {
    engine::Log profileLog;
    profileLog.SetSink([](const engine::LogEntry& entry) {
      std::fprintf(stderr, "[%s] %s\n", TypeLabel(entry.type), entry.message.c_str());
    });
    options.device.ApplyArgs(deviceArgs, profileLog);
  }
  engine::Engine engine(options);
  engine.log().SetSink([](const engine::LogEntry& entry) {
    std::fprintf(stderr, "[%s] %s\n", TypeLabel(entry.type), entry.message.c_str());
  });
  engine.log().Info(std::string("varnhold ") + VARNHOLD_VERSION);

  engine::SceneObject& core = engine.CreateObject("Core");
  core.AddComponent<varnhold::MainThreadDispatcher>();
  core.AddComponent<varnhold::RoutineRunner>();
  core.AddComponent<varnhold::TimeDelta>();

  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  for (long n = 0; !g_quit && (frames < 0 || n < frames); ++n) {
    engine.Frame();
    // The rate the client asked for; the platform's default of 60 otherwise.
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
  engine.log().Info(g_quit ? "varnhold stopping: asked to quit" : "varnhold stopping");
  return 0;
}
