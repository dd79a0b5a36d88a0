/*
 * Turns dotted version texts into three numbers and compares the app's version with a minimum.
 * IsValidVersion reads both texts through Parse, and only two readable versions reach the
 * comparison.
 */
#include "net/version_rule.h"

#include <charconv>
#include <string>

#include "shared/util/logger.h"

namespace varnhold {

std::optional<std::array<long long, 3>> VersionRule::Parse(std::string_view version, int minParts) {
  std::string text;
  for (char c : version) {
    if (c != 'v') text.push_back(c);
  }
  std::array<long long, 3> numbers{0, 0, 0};
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('.', start);
    std::string_view part = std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
    // Stops a fourth part before it indexes past the array, and refuses empty parts as in "1..2",
    // "1." or an empty text.
    if (count == 3 || part.empty()) return std::nullopt;
    for (char c : part) {
      // The digit test is needed because from_chars would accept a leading minus.
      if (c < '0' || c > '9') return std::nullopt;
    }
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), numbers[count]);
    // A part too large for long long ends here.
    if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    ++count;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // "1.2" fails when minParts is 3, but reads as 1, 2, 0 when it is 1.
  if (count < minParts) return std::nullopt;
  return numbers;
}

bool VersionRule::IsValidVersion(std::string_view minimumVersion, std::string_view appVersion) {
  auto minimum = Parse(minimumVersion, 3);
  if (!minimum) {
    Logger::Instance().LogError("Cannot read the minimum client version \"" + std::string(minimumVersion) +
                                "\"; the version check is skipped");
    return true;
  }
  auto app = Parse(appVersion, 1);
  if (!app) {
    Logger::Instance().LogError("Cannot read the client version \"" + std::string(appVersion) +
                                "\"; the version check is skipped");
    return true;
  }
  // Arrays compare number by number from the front, so 1.10.0 passes a minimum of 1.9.5, which a
  // text comparison would refuse.
  return *app >= *minimum;
}

}  // namespace varnhold
