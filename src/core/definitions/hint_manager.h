#pragma once

#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/definition_loader.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

// Loading-screen hints filtered by the player's combat level.
class HintManager : public SceneSingleton<HintManager>, public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/HintData.asset";

  engine::Routine Load();
  // A random hint valid for the player's level; empty text when none qualifies.
  std::string GetHint() const;
  static bool IsValidHint(int playerCombatLevel, const HintAsset& hint);
  // -1 without a local player.
  static int GetPlayerCombatLevel();
  const std::vector<HintAsset>& Hints() const { return _hints; }
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::HintManager); }
  void OnDestroy() override { ReleaseHandle(); }

 private:
  std::vector<HintAsset> _hints;
};

}  // namespace varnhold
