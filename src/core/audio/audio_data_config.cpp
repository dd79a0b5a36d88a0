/*
 * Tells the data asset registry how to read the sound data from JSON and how to write it back
 * under the same field names.
 */
#include "core/audio/audio_data_config.h"

#include "core/assets/data_asset_json.h"

namespace varnhold {

void AudioDataConfig::RegisterType(engine::DataAssetRegistry& registry) {
  // Each surviving SoundManager calls this in Awake, so a type that is already known is left
  // alone.
  if (registry.Knows(kTypeName)) return;
  registry.Register<AudioDataConfig>(
      kTypeName,
      [](const nlohmann::json& j, AudioDataConfig& d) {
        ReadStringList(j, "Playlists", d.Playlists);
        ReadStringList(j, "SoundGroups", d.SoundGroups);
        ReadStringList(j, "AudioEvents", d.AudioEvents);
        // Cleared before the checks, so a missing or null field gives an empty list, while a field
        // of the wrong shape throws.
        d.AudioConfigAssets.clear();
        auto it = j.find("AudioConfigAssets");
        if (it == j.end() || it->is_null()) return;
        if (!it->is_array()) throw engine::DataAssetError("Field 'AudioConfigAssets' is not a list");
        for (const auto& entry : *it) {
          if (!entry.is_object()) {
            throw engine::DataAssetError("Field 'AudioConfigAssets' holds a non-object entry");
          }
          AudioConfigAsset a;
          ReadString(entry, "AudioEvent", a.AudioEvent);
          ReadString(entry, "SoundGroup", a.SoundGroup);
          d.AudioConfigAssets.push_back(std::move(a));
        }
      },
      [](const AudioDataConfig& d, nlohmann::json& j) {
        j["Playlists"] = d.Playlists;
        j["SoundGroups"] = d.SoundGroups;
        j["AudioEvents"] = d.AudioEvents;
        // Starting from an explicit array writes an empty list as [] and not as null.
        auto& list = j["AudioConfigAssets"] = nlohmann::json::array();
        for (const auto& a : d.AudioConfigAssets) {
          list.push_back({{"AudioEvent", a.AudioEvent}, {"SoundGroup", a.SoundGroup}});
        }
      });
}

}  // namespace varnhold
