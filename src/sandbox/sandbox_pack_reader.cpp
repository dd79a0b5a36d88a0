/*
 * Opens a content pack by parsing its catalog, then registers the asset types; Read can decode
 * only what is registered here, and a missing or unparsable catalog makes construction throw.
 */
#include "sandbox/sandbox_pack_reader.h"

#include "core/definitions/data_assets.h"
#include "world/grid_assets.h"

namespace varnhold {

SandboxPackReader::SandboxPackReader(std::filesystem::path pack) : _pack(std::move(pack)) {
  std::string error;
  auto text = engine::ReadFileText(_pack / "catalog.json", error);
  auto catalog = text ? engine::Catalog::Parse(*text, error) : std::nullopt;
  if (!catalog) throw std::runtime_error("cannot read the content pack's catalog: " + error);
  _catalog = std::move(*catalog);
  RegisterDefinitionAssets(_registry);
  RegisterWorldDataAssets(_registry);
}

}  // namespace varnhold
