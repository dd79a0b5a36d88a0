#include "world/grid_assets.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "shared/logger.h"

namespace varnhold {

namespace {

bool IsSafeRelativePath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  const std::filesystem::path p(path);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<nlohmann::json> ReadJson(const FileGridAssetSource& source, const std::string& address) {
  auto bytes = source.ReadFile(address);
  if (!bytes) return std::nullopt;
  nlohmann::json json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Logger::Instance().LogError("Asset " + address + " is not a JSON object");
    return std::nullopt;
  }
  return json;
}

std::string TextField(const nlohmann::json& json, const char* name) {
  auto it = json.find(name);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FileGridAssetSource::ReadFile(const std::string& relativePath) const {
  if (!IsSafeRelativePath(relativePath)) {
    Logger::Instance().LogError("Refused asset path " + relativePath);
    return std::nullopt;
  }
  std::ifstream in(_root / relativePath, std::ios::binary);
  if (!in) {
    Logger::Instance().LogError("Asset file not found: " + relativePath);
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::shared_ptr<GridAssetLoad<MapDataConfig>> FileGridAssetSource::LoadMapDataConfig(const std::string& address) {
  auto load = std::make_shared<GridAssetLoad<MapDataConfig>>();
  auto json = ReadJson(*this, address);
  if (!json) {
    load->Finish(nullptr);
    return load;
  }
  auto asset = std::make_shared<MapDataConfig>();
  asset->Path = TextField(*json, "Path");
  auto list = json->find("MapConfigAssets");
  if (list != json->end() && list->is_array()) {
    for (const auto& entry : *list) {
      if (!entry.is_object()) continue;
      MapConfigAsset item;
      item.BundleFile = TextField(entry, "BundleFile");
      // A file that cannot be read stays empty; reading it as a configuration then gives defaults.
      if (auto bytes = ReadFile(TextField(entry, "ConfigFile"))) item.ConfigFile = std::move(*bytes);
      asset->MapConfigAssets.push_back(std::move(item));
    }
  }
  load->Finish(std::move(asset));
  return load;
}

std::shared_ptr<GridAssetLoad<JpsMapDataLink>> FileGridAssetSource::LoadGridLink(const std::string& address) {
  auto load = std::make_shared<GridAssetLoad<JpsMapDataLink>>();
  auto json = ReadJson(*this, address);
  if (!json) {
    load->Finish(nullptr);
    return load;
  }
  auto asset = std::make_shared<JpsMapDataLink>();
  if (auto bytes = ReadFile(TextField(*json, "JpsFile"))) asset->JpsFile = std::move(*bytes);
  load->Finish(std::move(asset));
  return load;
}

}  // namespace varnhold
