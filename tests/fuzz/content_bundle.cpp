// Bundles are downloaded; their data assets and atlases are read through the asset system.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/asset_system.h"
#include "engine/bundle_file.h"
#include "engine/content_pack.h"
#include "engine/engine.h"

namespace {

// A small asset type with one number and one text, enough to send bundle data through reading,
// cloning and writing.
class Fields : public engine::DataAsset {
 public:
  int Number = 0;
  std::string Text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto bundle = engine::BundleFile::Parse(text, error);
  if (!bundle) return 0;
  engine::DataAssetRegistry registry;
  registry.Register<Fields>(
      "Fields",
      [](const nlohmann::json& j, Fields& f) {
        auto n = j.find("Number");
        if (n != j.end() && n->is_number_integer())
          f.Number = static_cast<int>(n->get<std::int64_t>() & 0xFFFF);
        f.Text = j.value("Text", std::string());
      },
      [](const Fields& f, nlohmann::json& j) {
        j["Number"] = f.Number;
        j["Text"] = f.Text;
      });
  for (const auto& asset : bundle->assets) {
    if (asset.kind != engine::AssetKind::Data) continue;
    auto it = asset.body.find("asset");
    if (it == asset.body.end()) continue;
    try {
      auto read = registry.Read(*it);
      auto copy = registry.Clone(*read);
      // The clone must write the same JSON as its source; a field lost in copying would stop the
      // run here, while a DataAssetError merely moves on to the next asset.
      if (registry.Write(*copy) != registry.Write(*read)) __builtin_trap();
    } catch (const engine::DataAssetError&) {
    }
  }
  return 0;
}
