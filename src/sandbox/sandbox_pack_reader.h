#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/bundle_check.h"
#include "engine/bundle_file.h"
#include "engine/content_pack.h"
#include "engine/data_asset.h"

namespace varnhold {

// One content pack's catalog and data-asset reader, as the servers read the pack: every asset from its
// checked bundle, with the client's own asset types.
class SandboxPackReader {
 public:
  // Throws std::runtime_error when the pack's catalog cannot be read.
  explicit SandboxPackReader(std::filesystem::path pack);

  // Throws std::runtime_error naming the address when the asset is missing or cannot be read.
  template <class T>
  std::shared_ptr<T> Read(const std::string& address) {
    const engine::CatalogEntry* entry = _catalog.Find(address);
    const engine::CatalogBundle* bundle = entry ? _catalog.FindBundle(entry->bundle) : nullptr;
    if (!bundle) throw std::runtime_error("the content pack has no " + address);
    std::string error;
    auto file = engine::ReadCheckedBundle(_pack / bundle->file, *bundle, error);
    if (!file) throw std::runtime_error("the content pack's bundle '" + bundle->name + "' is damaged: " + error);
    const engine::BundleAsset* asset = file->Find(address);
    if (!asset || !asset->body.contains("asset"))
      throw std::runtime_error("the content pack's bundle holds no " + address);
    try {
      return _registry.ReadAs<T>(asset->body["asset"]);
    } catch (const std::exception& e) {
      throw std::runtime_error("the content pack's " + address + " cannot be read: " + e.what());
    }
  }

 private:
  std::filesystem::path _pack;
  engine::Catalog _catalog;
  engine::DataAssetRegistry _registry;
};

}  // namespace varnhold
