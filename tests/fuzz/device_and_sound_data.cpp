// Device profiles come from a file or the command line, and the sound and remote-config data from
// content packs: any bytes must be read or refused without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/audio/audio_data_config.h"
#include "core/settings/remote_config_data.h"
#include "engine/data_asset.h"
#include "engine/log.h"
#include "engine/platform/device_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Log log;
  engine::DeviceProfile profile;
  profile.ApplyJson(text, log);
  (void)engine::RuntimePlatformName(profile.platform);

  static engine::DataAssetRegistry* registry = [] {
    auto* r = new engine::DataAssetRegistry();
    varnhold::AudioDataConfig::RegisterType(*r);
    varnhold::RemoteConfigData::RegisterType(*r);
    return r;
  }();
  try {
    auto asset = registry->ReadText(text);
    if (asset) (void)registry->Write(*asset);
  } catch (const engine::DataAssetError&) {
  }
  return 0;
}
