#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <fmt/format.h>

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

void Usage(std::FILE* to) {
  fmt::print(to,
             "usage: varnhold [--frames N] [--data-dir PATH]\n"
             "  --frames N       run N frames (0 to {}), then stop; without it, run until interrupted\n"
             "  --data-dir PATH  where settings are kept (default {})\n"
             "  --help           show this text\n",
             std::numeric_limits<long>::max(), DefaultDataPath().string());
}

// A whole non-negative decimal number that fits in a long; none for an empty, signed, partial or
// out-of-range text.
std::optional<long> ParseFrames(const char* text) {
  const std::string_view digits(text);
  long value = 0;
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = -1;
  std::filesystem::path dataDir = DefaultDataPath();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    const bool takesValue = arg == "--frames" || arg == "--data-dir";
    if (!takesValue || i + 1 >= argc) {
      if (takesValue) {
        fmt::print(stderr, "varnhold: {} needs a value\n", arg);
      } else {
        fmt::print(stderr, "varnhold: unknown option {}\n", arg);
      }
      Usage(stderr);
      return 2;
    }
    const char* value = argv[++i];
    if (arg == "--frames") {
      const std::optional<long> parsed = ParseFrames(value);
      if (!parsed) {
        fmt::print(stderr, "varnhold: --frames takes a whole number from 0 to {}, not \"{}\"\n",
                   std::numeric_limits<long>::max(), value);
        Usage(stderr);
        return 2;
      }
      frames = *parsed;
    } else {
      dataDir = value;
    }
  }

  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);

  engine::EngineOptions options;
  options.realClock = true;
  options.realTimers = true;
  options.persistentDataPath = dataDir;
  engine::Engine engine(options);
  engine.log().SetSink([](const engine::LogEntry& entry) {
    fmt::print(stderr, "[{}] {}\n", TypeLabel(entry.type), entry.message);
  });
  engine.log().Info(std::string("varnhold ") + VARNHOLD_VERSION);

  engine::SceneObject& core = engine.CreateObject("Core");
  core.AddComponent<varnhold::MainThreadDispatcher>();
  core.AddComponent<varnhold::RoutineRunner>();
  core.AddComponent<varnhold::TimeDelta>();

  using Clock = std::chrono::steady_clock;
  const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  auto next = Clock::now();
  for (long n = 0; !g_quit && (frames < 0 || n < frames); ++n) {
    engine.Frame();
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
