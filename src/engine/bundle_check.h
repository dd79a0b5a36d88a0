#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/bundle_file.h"
#include "engine/content_pack.h"

namespace engine {

// Reads a bundle file and checks it against its catalog entry: present, of the listed size and hash, and
// a readable bundle. None, with the reason, otherwise.
std::optional<BundleFile> ReadCheckedBundle(const std::filesystem::path& file, const CatalogBundle& bundle,
                                            std::string& error);

}  // namespace engine
