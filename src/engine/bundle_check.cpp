/*
 * Loads a bundle file whole and parses it only after its size and hash match the catalog entry.
 */
#include "engine/bundle_check.h"

#include <cstdint>

namespace engine {

std::optional<BundleFile> ReadCheckedBundle(const std::filesystem::path& file, const CatalogBundle& bundle,
                                            std::string& error) {
  auto text = ReadFileText(file, error);
  if (!text) return std::nullopt;
  // The size is compared first, so a truncated file is refused without hashing.
  if (static_cast<std::int64_t>(text->size()) != bundle.size || Sha256Hex(*text) != bundle.hash) {
    error = "does not match the catalog (its size or hash differs)";
    return std::nullopt;
  }
  auto parsed = BundleFile::Parse(*text, error);
  if (!parsed) error = "not a readable bundle: " + error;
  return parsed;
}

}  // namespace engine
