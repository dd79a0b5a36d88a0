#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnhold {

// How two texts are compared. There is no culture data in the client: the culture kinds compare like
// their ordinal counterparts.
enum class StringComparison {
  CurrentCulture = 0,
  CurrentCultureIgnoreCase = 1,
  InvariantCulture = 2,
  InvariantCultureIgnoreCase = 3,
  Ordinal = 4,
  OrdinalIgnoreCase = 5,
};

struct StringExtensions {
  static bool IsNullOrEmpty(const std::optional<std::string>& source) { return !source || source->empty(); }
  static bool IsNullOrEmpty(const std::string& source) { return source.empty(); }
  static bool IsNullOrEmpty(std::string_view source) { return source.empty(); }
  static bool IsNullOrEmpty(const char* source) { return !source || !*source; }

  // False for an empty source, even when toCheck is empty too.
  static bool Contains(std::string_view source, std::string_view toCheck, StringComparison comparison);

  // "MaxFps" -> "Max Fps", "HTTPServer" -> "HTTP Server", "Level2Up" -> "Level 2 Up".
  static std::string SplitCamelCase(std::string_view str);
};

}  // namespace varnhold
