#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "engine/data_asset.h"

namespace varnhold {

// One audio event and the sound group that plays it.
struct AudioConfigAsset {
  std::string AudioEvent;
  std::string SoundGroup;
};

// The address of a scene-object template that registers a set of sound groups when it is instantiated.
struct DynamicSoundGroupReference {
  std::string Path;
};

class AudioDataConfig : public engine::DataAsset {
 public:
  static constexpr const char* kTypeName = "AudioDataConfig";

  std::vector<std::string> Playlists;
  std::vector<std::string> SoundGroups;
  std::vector<std::string> AudioEvents;
  std::vector<AudioConfigAsset> AudioConfigAssets;

  static void RegisterType(engine::DataAssetRegistry& registry);
};

using AudioDataConfigHandle = std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<AudioDataConfig>>>;

}  // namespace varnhold
