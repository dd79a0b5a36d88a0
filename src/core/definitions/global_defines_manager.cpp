/*
 * Fills a lookup table from the global defines asset and passes the asset's shader textures,
 * floats and keywords to the definition hooks. Load gives RunLoad an empty per-asset callback and
 * does its work in the second one, which reads the asset through LoadedAsset. Until that callback
 * has run, GetGlobalProperty finds nothing.
 */
#include "core/definitions/global_defines_manager.h"

#include "shared/util/logger.h"

namespace varnhold {

engine::Routine GlobalDefinesManager::Load() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.SkipsWhenLoaded = false;
  auto nested = RunLoad(
      engine::Ref<engine::Object>(this), spec, [](engine::DataAsset&) {},
      [this] {
        _globalDefines = std::dynamic_pointer_cast<GlobalDefines>(LoadedAsset());
        // Cleared ahead of the null check, so an asset of another type leaves an empty table and
        // not the values of an earlier load.
        _globalValueDictionary.clear();
        if (!_globalDefines) return;
        for (const auto& property : _globalDefines->GlobalProperties) {
          // emplace leaves an existing key alone: with K=1 followed by K=2, K stays 1.
          if (!_globalValueDictionary.emplace(property.Key, property.Value).second) {
            Logger::Instance().LogError(std::string(DataAssetPath) + ": duplicate property \"" +
                                            property.Key + "\"; the first is kept",
                                        false, false);
          }
        }
        SetDefines(*_globalDefines);
      });
  co_yield nested;
}

std::optional<std::string> GlobalDefinesManager::GetGlobalProperty(const std::string& key) const {
  auto it = _globalValueDictionary.find(key);
  if (it == _globalValueDictionary.end()) return std::nullopt;
  return it->second;
}

void GlobalDefinesManager::SetDefines(const GlobalDefines& defines) {
  const auto& hooks = DefinitionHooks::Instance();
  for (const auto& t : defines.ShaderTextures) {
    if (hooks.SetGlobalTexture) hooks.SetGlobalTexture(t.ShaderPropertyName, t.Value);
  }
  for (const auto& f : defines.ShaderFloat) {
    if (hooks.SetGlobalFloat) hooks.SetGlobalFloat(f.ShaderPropertyName, f.Value);
  }
  for (const auto& d : defines.ShaderDefines) {
    if (hooks.SetShaderKeyword) hooks.SetShaderKeyword(d.ShaderPropertyName, d.Value);
  }
}

}  // namespace varnhold
