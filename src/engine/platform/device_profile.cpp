/*
 * Fills a DeviceProfile from JSON text, a file or command-line arguments. The three routes meet in
 * ApplyJson: ApplyFile hands it the file's text, and ApplyArgs gathers the single settings into
 * one JSON object and dumps that to text, so they pass the same checks. ApplyJson gives each
 * member to ApplyField, which picks a reader by key; a refused value leaves its field as it was.
 * The quality level is checked against the level names only after all members are in.
 */
#include "engine/platform/device_profile.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data_asset.h"
#include "engine/log.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxQualityLevels = 32;
constexpr std::size_t kMaxText = 256;

// Compares in the number's own 64-bit type before narrowing, so 4294967297 is refused instead of
// wrapping to 1. The unsigned branch casts max, which therefore must not be negative. That branch
// can write out and still return false for a value below min, so callers must use out only on
// true. A fraction such as 4.0 is not an integer here and is refused.
bool ReadInt(const json& v, int min, int max, int& out) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max)) return false;
    out = static_cast<int>(u);
    return out >= min;
  }
  auto i = v.get<std::int64_t>();
  if (i < min || i > max) return false;
  out = static_cast<int>(i);
  return true;
}

bool ReadText(const json& v, std::string& out) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  if (s.size() > kMaxText) return false;
  out = s;
  return true;
}

bool ReadPlatform(const json& v, RuntimePlatform& out) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  for (auto p : {RuntimePlatform::Android, RuntimePlatform::Windows, RuntimePlatform::LinuxHeadless}) {
    if (s == RuntimePlatformName(p)) {
      out = p;
      return true;
    }
  }
  return false;
}

// Collects the names aside and moves them over at the end, so a bad name late in the list leaves
// the old list whole. An empty list is refused because ApplyJson falls back to the last level,
// size - 1.
bool ReadLevels(const json& v, std::vector<std::string>& out) {
  if (!v.is_array() || v.empty() || v.size() > kMaxQualityLevels) return false;
  std::vector<std::string> names;
  for (const auto& n : v) {
    std::string s;
    if (!ReadText(n, s)) return false;
    names.push_back(std::move(s));
  }
  out = std::move(names);
  return true;
}

// One field; false when the value does not fit it.
bool ApplyField(DeviceProfile& p, const std::string& key, const json& v, bool& known) {
  // Lets the caller tell a bad value (false with known still true) from a key that matches no
  // field.
  known = true;
  int i = 0;
  if (key == "platform") return ReadPlatform(v, p.platform);
  if (key == "appVersion") return ReadText(v, p.appVersion);
  if (key == "deviceUniqueId") return ReadText(v, p.deviceUniqueId);
  if (key == "qualityLevels") return ReadLevels(v, p.qualityLevels);
  if (key == "systemMemoryMB" || key == "osApiLevel" || key == "screenWidth" || key == "screenHeight" ||
      key == "qualityLevel" || key == "ratingBand") {
    // Zero is a valid level, band or API level, while memory and screen sizes start at 1. All six
    // share the upper bound 1 << 24, which is 16777216.
    const int min = (key == "qualityLevel" || key == "ratingBand" || key == "osApiLevel") ? 0 : 1;
    if (!ReadInt(v, min, 1 << 24, i)) return false;
    if (key == "systemMemoryMB") p.systemMemoryMB = i;
    if (key == "osApiLevel") p.osApiLevel = i;
    if (key == "screenWidth") p.screenWidth = i;
    if (key == "screenHeight") p.screenHeight = i;
    if (key == "qualityLevel") p.qualityLevel = i;
    if (key == "ratingBand") p.ratingBand = i;
    return true;
  }
  if (key == "ratingSeconds") {
    if (!v.is_number()) return false;
    const double s = v.get<double>();
    // Stated as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(s >= 0 && s <= 3600)) return false;
    p.ratingSeconds = static_cast<float>(s);
    return true;
  }
  if (key == "randomSeed") {
    if (!v.is_number_integer()) return false;
    const auto s = v.get<std::int64_t>();
    // An unsigned value too large for int64 turns negative in the conversion (18446744073709551615
    // becomes -1), so the test for s < 0 catches it as well.
    if (s < 0 || s > std::numeric_limits<std::uint32_t>::max()) return false;
    p.randomSeed = static_cast<std::uint32_t>(s);
    return true;
  }
  known = false;
  return false;
}

// An argument's text as the JSON value it most likely means: a number, a bool, a list, else text.
json ArgValue(const std::string& key, const std::string& text) {
  // Handled before the number test, so a single level named "720" stays a name. "Low,High" gives
  // two names; empty text gives an empty list, which ReadLevels refuses.
  if (key == "qualityLevels") {
    json list = json::array();
    std::stringstream in(text);
    std::string name;
    while (std::getline(in, name, ',')) list.push_back(name);
    return list;
  }
  std::int64_t i = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
  // The number must use up the whole text: "30" becomes an integer, while "30x" and "1.5" do not.
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return i;
  if (key == "ratingSeconds") {
    // Parsed without exceptions: text that is not JSON gives a discarded value, which is no
    // number, and falls through to plain text.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_number()) return parsed;
  }
  return text;
}

}  // namespace

std::string_view RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::Windows:
      return "Windows";
    case RuntimePlatform::LinuxHeadless:
      return "LinuxHeadless";
  }
  return "Android";
}

bool DeviceProfile::ApplyJson(std::string_view text, Log& log) {
  std::string error;
  // The same depth and size limits as every other JSON from outside.
  std::optional<json> parsed = ParseJsonLimited(text, error);
  // A failed parse becomes a null value, so it takes the same error path as a document that is not
  // an object.
  const json doc = parsed ? std::move(*parsed) : json();
  if (!doc.is_object()) {
    log.Error("Device profile is not a JSON object; keeping the defaults");
    return false;
  }
  for (const auto& [key, value] : doc.items()) {
    bool known = false;
    if (ApplyField(*this, key, value, known)) continue;
    if (known) {
      log.Error("Device profile: invalid value for '" + key + "'");
    } else {
      log.Warning("Device profile: unknown setting '" + key + "'");
    }
  }
  // Checked after the loop because members come in sorted key order, qualityLevel before
  // qualityLevels. It also covers a level the document never set: two names with the default level
  // 2 give 2 >= 2, an error, and level 1.
  if (qualityLevel >= static_cast<int>(qualityLevels.size())) {
    log.Error("Device profile: quality level " + std::to_string(qualityLevel) + " is not one of the " +
              std::to_string(qualityLevels.size()) + " levels");
    qualityLevel = static_cast<int>(qualityLevels.size()) - 1;
  }
  // True even when some fields were skipped; those are only logged.
  return true;
}

bool DeviceProfile::ApplyFile(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log.Error("Device profile " + file.string() + " cannot be read");
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ApplyJson(text.str(), log);
}

void DeviceProfile::ApplyArgs(const std::vector<std::string>& args, Log& log) {
  static constexpr std::string_view kFile = "--device-profile=";
  static constexpr std::string_view kField = "--device.";
  json fields = json::object();
  for (const auto& arg : args) {
    if (arg.starts_with(kFile)) {
      // Files are applied as they are met, so a later file overrides the fields it shares with an
      // earlier one.
      ApplyFile(arg.substr(kFile.size()), log);
    } else if (arg.starts_with(kField)) {
      const auto eq = arg.find('=');
      if (eq == std::string::npos) {
        log.Error("Device setting without a value: " + arg);
        continue;
      }
      // The key ends at the first '=', and later ones belong to the value.
      // "--device.screenWidth=720" gives the key screenWidth and the value 720; if a key is
      // repeated, the last one wins.
      const std::string key = arg.substr(kField.size(), eq - kField.size());
      fields[key] = ArgValue(key, arg.substr(eq + 1));
    }
  }
  // Single settings win over a profile file, wherever they stand.
  if (!fields.empty()) ApplyJson(fields.dump(), log);
}

}  // namespace engine
