/*
 * Holds the loaded global defines together with a string table built from them; Load fills both,
 * and GetGlobalProperty reads the table alone.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/definitions/data_assets.h"
#include "core/definitions/definition_loader.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

// Global shader settings and the key-value properties of the game ("BundleVersion" among them).
class GlobalDefinesManager : public SceneSingleton<GlobalDefinesManager>, public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/GlobalDefines.asset";

  engine::Routine Load();
  std::optional<std::string> GetGlobalProperty(const std::string& key) const;
  // Needs no loaded state: the defines passed in go straight to the hooks, and a hook that is not
  // set is skipped.
  static void SetDefines(const GlobalDefines& defines);
  void OnDestroy() override { ReleaseHandle(); }

 private:
  std::shared_ptr<GlobalDefines> _globalDefines;
  std::unordered_map<std::string, std::string> _globalValueDictionary;
};

}  // namespace varnhold
