/*
 * Turns version text into comparable number lists and decides whether a bundle version reaches the
 * configured minimum. Both sides go through the same parser, and text that fails to parse on
 * either side makes the check fail.
 */
#include "core/assets/asset_config.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace varnhold {

std::optional<AssetVersion> AssetVersion::Parse(std::string_view text) {
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  AssetVersion v;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('.', start);
    std::string_view part =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The length cap keeps ten digits, at most 9999999999, well inside the 64-bit value; the
    // 32-bit limit is tested afterwards. An empty part rejects "1..2" and "1.".
    if (part.empty() || part.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    v.parts.push_back(static_cast<std::int32_t>(value));
    if (v.parts.size() > 4) return std::nullopt;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (v.parts.size() < 2) return std::nullopt;
  return v;
}

void AssetConfig::Register(engine::DataAssetRegistry& registry) {
  registry.Register<AssetConfig>(
      kTypeName,
      [](const nlohmann::json& j, AssetConfig& c) {
        // A missing key takes the default given here, while a value that is not text makes the
        // read throw.
        c.MinBundleVersion = j.value("MinBundleVersion", std::string());
      },
      [](const AssetConfig& c, nlohmann::json& j) { j["MinBundleVersion"] = c.MinBundleVersion; });
}

// Parts compare as numbers, so "1.10" reaches a minimum of "1.9".
bool AssetConfig::IsInputVersionGreaterOrEqual(std::string_view inputVersion) const {
  auto input = AssetVersion::Parse(inputVersion);
  auto minimum = AssetVersion::Parse(MinBundleVersion);
  if (!input || !minimum) return false;
  return *input >= *minimum;
}

}  // namespace varnhold
