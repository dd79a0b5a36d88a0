/*
 * Copies text fields and text lists out of JSON objects, treating null like a missing field.
 */
#include "core/assets/data_asset_json.h"

#include "engine/data_asset.h"

namespace varnhold {

void ReadStringList(const nlohmann::json& j, const char* field, std::vector<std::string>& out) {
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) throw engine::DataAssetError(std::string("Field '") + field + "' is not a list");
  // Cleared only once the field is known to be a list, so defaults are replaced, not extended. A
  // bad entry throws after the entries before it were stored.
  out.clear();
  for (const auto& v : *it) {
    if (!v.is_string())
      throw engine::DataAssetError(std::string("Field '") + field + "' holds a non-text entry");
    out.push_back(v.get<std::string>());
  }
}

void ReadString(const nlohmann::json& j, const char* field, std::string& out) {
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_string()) throw engine::DataAssetError(std::string("Field '") + field + "' is not text");
  out = it->get<std::string>();
}

}  // namespace varnhold
