/*
 * Parses JSON under size and depth limits and turns it into registered asset objects, and turns
 * assets back into JSON or into copies. ReadText parses and hands over to Read, which looks up the
 * class, makes an empty object, fills it and then calls OnLoaded. Clone uses the class's own
 * cloner or else goes through Write and Read. The registry's mutex is held only for map lookups,
 * not while reader, writer or cloner functions run, so these may call the registry themselves.
 */
#include "engine/data_asset.h"

#include <nlohmann/json.hpp>

namespace engine {

std::optional<nlohmann::json> ParseJsonLimited(std::string_view text, std::string& error, JsonLimits limits) {
  if (text.size() > limits.maxBytes) {
    error = "JSON text too large (" + std::to_string(text.size()) + " bytes)";
    return std::nullopt;
  }
  // The nesting is measured before parsing so that nothing deeper than the limit is ever built.
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  // Brackets inside strings must not count, and an escaped quote must not end a string: in "a\"["
  // the bracket is still text.
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limits.maxDepth) {
        error = "JSON nested deeper than " + std::to_string(limits.maxDepth);
        return std::nullopt;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket is left for the parser to refuse; the depth > 0 test keeps the
      // unsigned counter from wrapping.
      --depth;
    }
  }
  // The false argument makes the parser return a discarded value instead of throwing.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "JSON text is malformed";
    return std::nullopt;
  }
  return j;
}

bool DataAssetRegistry::Knows(const std::string& typeName) const { return Find(typeName) != nullptr; }

std::vector<std::string> DataAssetRegistry::TypeNames() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> out;
  for (const auto& [name, e] : _entries) out.push_back(name);
  return out;
}

const DataAssetRegistry::Entry* DataAssetRegistry::Find(const std::string& typeName) const {
  std::lock_guard lock(_mutex);
  auto it = _entries.find(typeName);
  // std::map entries stay in place when others are added, so the pointer can be used after the
  // lock is released.
  return it == _entries.end() ? nullptr : &it->second;
}

std::string DataAssetRegistry::NameOfType(const DataAsset& asset) const {
  std::lock_guard lock(_mutex);
  // typeid gives the object's actual class. If only a base of it is registered, the lookup misses
  // and the asset's stored type name is used.
  auto it = _byType.find(typeid(asset));
  return it == _byType.end() ? asset.TypeName() : it->second;
}

std::shared_ptr<DataAsset> DataAssetRegistry::Read(const nlohmann::json& j,
                                                   const std::string& typeName) const {
  std::string name = typeName;
  if (name.empty()) {
    if (!j.is_object()) throw DataAssetError("Data asset is not a JSON object");
    auto it = j.find("$type");
    if (it == j.end() || !it->is_string()) throw DataAssetError("Data asset has no \"$type\"");
    name = it->get<std::string>();
  }
  const Entry* e = Find(name);
  if (!e) throw DataAssetError("Unknown data asset class '" + name + "'");
  std::shared_ptr<DataAsset> asset = e->make();
  asset->_typeName = name;
  if (j.is_object()) {
    auto n = j.find("name");
    if (n != j.end() && n->is_string()) asset->name = n->get<std::string>();
  }
  if (e->read) {
    try {
      e->read(j, *asset);
    } catch (const DataAssetError&) {
      throw;
    } catch (const std::exception& ex) {
      throw DataAssetError("Data asset of class '" + name + "' cannot be read: " + ex.what());
    }
  }
  // Runs outside the try block, so an exception from OnLoaded reaches the caller unwrapped. It
  // also runs for a class without a reader.
  asset->OnLoaded();
  return asset;
}

std::shared_ptr<DataAsset> DataAssetRegistry::ReadText(std::string_view text) const {
  std::string error;
  auto j = ParseJsonLimited(text, error);
  if (!j) throw DataAssetError(error);
  return Read(*j);
}

nlohmann::json DataAssetRegistry::Write(const DataAsset& asset) const {
  std::string name = NameOfType(asset);
  const Entry* e = Find(name);
  if (!e || !e->write) throw DataAssetError("Data asset class '" + name + "' cannot be written");
  nlohmann::json j = nlohmann::json::object();
  j["$type"] = name;
  if (!asset.name.empty()) j["name"] = asset.name;
  e->write(asset, j);
  return j;
}

std::shared_ptr<DataAsset> DataAssetRegistry::Clone(const DataAsset& asset) const {
  std::string name = NameOfType(asset);
  const Entry* e = Find(name);
  if (!e) throw DataAssetError("Unknown data asset class '" + name + "'");
  std::shared_ptr<DataAsset> copy;
  if (e->clone) {
    copy = e->clone(asset);
  } else if (e->write && e->read) {
    // This path runs OnLoaded on the copy through Read; the cloner path above does not call it
    // here.
    copy = Read(Write(asset), name);
  } else {
    throw DataAssetError("Data asset class '" + name + "' cannot be copied");
  }
  if (copy) {
    copy->_typeName = name;
    if (copy->name.empty()) copy->name = asset.name;
  }
  return copy;
}

}  // namespace engine
