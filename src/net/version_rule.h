#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace varnhold {

// The client version check of the sign-in answer.
struct VersionRule {
  // The numbers of a version text after every lower-case "v" is removed, split at "."; between
  // minParts and three numbers, missing ones counting as 0. None when the text does not read so.
  static std::optional<std::array<long long, 3>> Parse(std::string_view version, int minParts);

  // Whether appVersion is at least minimumVersion (major, then minor, then patch). The minimum has three
  // numbers, the app one to three. An unreadable version is logged and the check passes, so that a bad
  // setting on the service cannot lock every client out of sign-in.
  static bool IsValidVersion(std::string_view minimumVersion, std::string_view appVersion);
};

}  // namespace varnhold
