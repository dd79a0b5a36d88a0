#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a catalog entry holds. Data assets, atlases, sprites and sprite sets live in the bundle files;
// prefabs and scenes are C++ builders registered by name, and their entries only say which bundle they
// belong to (its size counts toward the download) and which builder makes them.
enum class AssetKind { Data, Atlas, Sprite, SpriteSet, Prefab, Scene };

const char* AssetKindName(AssetKind kind);
std::optional<AssetKind> ParseAssetKind(std::string_view name);

struct CatalogBundle {
  std::string name;
  std::string file;  // relative to the pack's root, forward slashes
  std::int64_t size = 0;
  std::string hash;  // SHA-256 of the file, lower-case hex
};

struct CatalogEntry {
  std::string address;
  std::vector<std::string> labels;
  std::string bundle;
  AssetKind kind = AssetKind::Data;
  std::string builder;  // prefabs and scenes: the registered builder name
};

// The index of a content pack: every address with its labels and bundle, every bundle with its size and
// hash, and the pack's version (changes whenever any bundle does).
struct Catalog {
  std::string version;
  std::string bundleVersion = "1.0.0";  // the version the account service reports for this pack
  std::vector<CatalogBundle> bundles;
  std::vector<CatalogEntry> entries;

  // Refuses malformed input with an error text; never throws.
  static std::optional<Catalog> Parse(std::string_view text, std::string& error);
  nlohmann::json ToJson() const;
  std::string ToText() const;

  const CatalogEntry* Find(const std::string& address) const;
  const CatalogBundle* FindBundle(const std::string& name) const;
  // Entries whose address equals a key or whose labels contain one (union, catalog order, no duplicates).
  std::vector<const CatalogEntry*> Match(const std::vector<std::string>& keys) const;
};

std::string Sha256Hex(std::string_view bytes);

// A relative path inside a pack: no root, no "..", no empty or "." parts, no backslashes.
bool IsSafeRelativePath(std::string_view path);

// Builds the catalog of a pack folder from its bundle files (<folder>/bundles/*.json, in name order).
// The version is derived from the bundle hashes; bundleVersion is kept from an existing catalog.
std::optional<Catalog> BuildCatalog(const std::filesystem::path& folder, std::string& error);
// Writes the catalog to <folder>/catalog.json when its text changed (temporary file, then rename).
// Returns false with an error text on failure.
bool WriteCatalogIfChanged(const std::filesystem::path& folder, const Catalog& catalog, bool& changed,
                           std::string& error);

// File helpers for packs and caches.
std::optional<std::string> ReadFileText(const std::filesystem::path& file, std::string& error);
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes, std::string& error);
// Removes target with its contents only when it is a non-empty path strictly inside root after
// resolving links (a link is removed as a link, never followed). Returns whether something was removed;
// refusals and failures give an error text.
bool RemoveTreeInside(const std::filesystem::path& root, const std::filesystem::path& target,
                      std::string& error);

}  // namespace engine
