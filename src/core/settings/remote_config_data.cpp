/*
 * Teaches the data-asset registry to read and write the remote configuration's local defaults as
 * JSON. Registering again is harmless, as a known type name ends the call early.
 */
#include "core/settings/remote_config_data.h"

#include "core/assets/data_asset_json.h"

namespace varnhold {

void RemoteConfigData::RegisterType(engine::DataAssetRegistry& registry) {
  if (registry.Knows(kTypeName)) return;
  registry.Register<RemoteConfigData>(
      kTypeName,
      [](const nlohmann::json& j, RemoteConfigData& d) {
        ReadStringList(j, "RemoteValueKeys", d.RemoteValueKeys);
        // Reading replaces the defaults; without this, a second read into the same object would
        // append to them.
        d.DefaultValues.clear();
        auto it = j.find("DefaultValues");
        // A missing or null list means no defaults, while any other type than a list is an error.
        if (it == j.end() || it->is_null()) return;
        if (!it->is_array()) throw engine::DataAssetError("Field 'DefaultValues' is not a list");
        for (const auto& entry : *it) {
          if (!entry.is_object())
            throw engine::DataAssetError("Field 'DefaultValues' holds a non-object entry");
          RemoteConfigDefaultAsset a;
          ReadString(entry, "RemoteValueKey", a.RemoteValueKey);
          ReadString(entry, "DefaultValue", a.DefaultValue);
          d.DefaultValues.push_back(std::move(a));
        }
      },
      [](const RemoteConfigData& d, nlohmann::json& j) {
        j["RemoteValueKeys"] = d.RemoteValueKeys;
        // The reference points into j, so the entries land there, and an empty list is written as
        // [].
        auto& list = j["DefaultValues"] = nlohmann::json::array();
        for (const auto& a : d.DefaultValues) {
          list.push_back({{"RemoteValueKey", a.RemoteValueKey}, {"DefaultValue", a.DefaultValue}});
        }
      });
}

}  // namespace varnhold
