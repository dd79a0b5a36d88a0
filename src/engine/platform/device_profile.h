#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

enum class RuntimePlatform { Android, Windows, LinuxHeadless };

// What a real device would tell the client about itself. A headless run takes it from a JSON document
// (a file, or "--device-profile=<file>") and from "--device.<field>=<value>" arguments; whatever is not
// given keeps these defaults, which describe an ordinary mid-range phone.
struct DeviceProfile {
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string appVersion = "1.0.0";
  int systemMemoryMB = 4096;
  int osApiLevel = 30;
  std::string deviceUniqueId = "headless-device-0001";
  int screenWidth = 1920;
  int screenHeight = 1080;
  std::vector<std::string> qualityLevels{"Low", "Medium", "High", "Ultra"};
  int qualityLevel = 2;
  // The device-rating detector measures for this long, then picks this band.
  float ratingSeconds = 1.f;
  int ratingBand = 2;
  std::uint32_t randomSeed = 1;

  // Each readable field of the document replaces the default; an unknown field is a warning, a field of
  // the wrong type or out of range an error, and both are skipped. False when the text is not a JSON
  // object at all (nothing is changed then).
  bool ApplyJson(std::string_view text, Log& log);
  // False when the file cannot be read or is not a JSON object (logged).
  bool ApplyFile(const std::filesystem::path& file, Log& log);
  // "--device-profile=<file>" loads a file; "--device.<field>=<value>" sets one field (a list field takes
  // comma-separated names). Other arguments are left to their owners.
  void ApplyArgs(const std::vector<std::string>& args, Log& log);
};

std::string_view RuntimePlatformName(RuntimePlatform platform);

}  // namespace engine
