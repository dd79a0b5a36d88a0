// Rebuilds a content pack's catalog from its bundle files: addresses, labels, sizes and hashes.
//   vh_catalog <pack folder>          rewrite catalog.json when it is stale
//   vh_catalog --check <pack folder>  fail when catalog.json is stale
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/content_pack.h"

int main(int argc, char** argv) {
  bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: vh_catalog [--check] <pack folder>\n");
    return 2;
  }
  std::filesystem::path folder = argv[argc - 1];
  std::string error;
  auto catalog = engine::BuildCatalog(folder, error);
  if (!catalog) {
    std::fprintf(stderr, "vh_catalog: %s\n", error.c_str());
    return 1;
  }
  if (check) {
    std::string ignored;
    auto current = engine::ReadFileText(folder / "catalog.json", ignored);
    if (!current || *current != catalog->ToText()) {
      std::fprintf(stderr, "vh_catalog: %s/catalog.json is stale\n", folder.string().c_str());
      return 1;
    }
    return 0;
  }
  bool changed = false;
  if (!engine::WriteCatalogIfChanged(folder, *catalog, changed, error)) {
    std::fprintf(stderr, "vh_catalog: %s\n", error.c_str());
    return 1;
  }
  if (changed)
    std::printf("vh_catalog: wrote %s/catalog.json (version %s)\n", folder.string().c_str(),
                catalog->version.c_str());
  return 0;
}
