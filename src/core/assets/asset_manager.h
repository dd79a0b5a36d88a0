#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/addressables_catalog.h"
#include "core/assets/asset_config.h"
#include "core/assets/async_operation_wrapper.h"
#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "engine/sprite.h"

namespace varnhold {

// Keeps the asset bundles current at start-up, downloads labels on request, pre-loads the sprite atlases
// and the emoji set, and answers late requests for atlases.
class AssetManager : public SceneSingleton<AssetManager> {
 public:
  static constexpr float PROGRESS_WEIGHT = 0.3f;
  static constexpr const char* kPreloadLabel = "preload";
  static constexpr const char* kAtlasLabel = "assets-atlases";
  static constexpr const char* kEmojiAddress = "Assets/Data/EmojiSprites.asset";

  float Progress = 0;
  bool HasUpdate = false;
  std::shared_ptr<varnhold::AssetConfig> AssetConfig;
  std::optional<std::map<std::string, std::shared_ptr<engine::SpriteAtlas>>> SpriteAtlases;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  engine::Routine Download();
  engine::Routine DownloadBundles(std::vector<std::string> keys, bool showDownloadProgress);
  engine::Routine PreLoad();
  void SpriteAtlasRequested(std::string atlasName, engine::Sprites::AtlasCallback callback);

  // The last Download or DownloadBundles ended by showing the failure dialog.
  bool FailureShown() const { return _failureShown; }

  // The speed part of the download line for a speed in bytes per second.
  static std::string SpeedText(double bytesPerSecond);
  static std::string DownloadLine(std::int64_t downloadedBytes, std::int64_t totalBytes,
                                  double bytesPerSecond);

 private:
  void OnAtlasesLoaded(AsyncOperationWrapper<std::vector<std::shared_ptr<engine::SpriteAtlas>>>& wrapper);
  void ShowFailureDialog();

  std::map<std::string, std::vector<engine::Sprites::AtlasCallback>> _pendingAtlasCallbacks;
  std::shared_ptr<AsyncOperationWrapper<std::vector<std::shared_ptr<engine::SpriteAtlas>>>> _atlasHandles;
  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::SpriteSet>>> _emojiHandle;
  bool _failureShown = false;
  bool _subscribed = false;
};

}  // namespace varnhold
