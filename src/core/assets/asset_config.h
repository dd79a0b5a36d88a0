#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_asset.h"

namespace varnhold {

// A version of two to four dot-separated non-negative integers (major.minor[.build[.revision]]),
// compared component by component; a missing component ranks below any present one (1.2 < 1.2.0).
struct AssetVersion {
  std::vector<std::int32_t> parts;

  // Surrounding white space is ignored; anything else that does not fit gives nullopt.
  static std::optional<AssetVersion> Parse(std::string_view text);
  friend auto operator<=>(const AssetVersion& a, const AssetVersion& b) {
    for (std::size_t i = 0; i < 4; ++i) {
      std::int64_t x = i < a.parts.size() ? a.parts[i] : -1;
      std::int64_t y = i < b.parts.size() ? b.parts[i] : -1;
      if (x != y) return x <=> y;
    }
    return std::int64_t{0} <=> std::int64_t{0};
  }
  friend bool operator==(const AssetVersion& a, const AssetVersion& b) { return (a <=> b) == 0; }
};

// The lowest remote bundle version this client version accepts.
class AssetConfig : public engine::DataAsset {
 public:
  static constexpr const char* kTypeName = "AssetConfig";
  static void Register(engine::DataAssetRegistry& registry);

  std::string MinBundleVersion;

  // False when either version cannot be read (the caller treats that as a failed check).
  bool IsInputVersionGreaterOrEqual(std::string_view inputVersion) const;
};

}  // namespace varnhold
