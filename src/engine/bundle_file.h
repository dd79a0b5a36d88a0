#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content_pack.h"

namespace engine {

// One asset as a bundle file holds it.
struct BundleAsset {
  std::string address;
  std::vector<std::string> labels;
  AssetKind kind = AssetKind::Data;
  std::string builder;
  nlohmann::json body;  // the whole entry as written
};

// A bundle file: {"labels": [...], "assets": [{"address", "kind", "labels", ...}, ...]}. Labels of the
// file apply to each of its assets.
struct BundleFile {
  std::vector<BundleAsset> assets;
  static std::optional<BundleFile> Parse(std::string_view text, std::string& error);
  const BundleAsset* Find(const std::string& address) const;
};

}  // namespace engine
