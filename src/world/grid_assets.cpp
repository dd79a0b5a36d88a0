/*
 * Converts the two map data assets between JSON and memory and wraps the engine's asynchronous
 * loads for the grid runtime. File bytes pass through base64 in both directions. A load started on
 * the engine's asset system comes back as an EngineLoad, which hands out the asset only after
 * success and returns the engine's handle on release or destruction.
 */
#include "world/grid_assets.h"

#include <nlohmann/json.hpp>

#include "engine/asset_system.h"
#include "engine/engine.h"
#include "shared/text/base64.h"

namespace varnhold {

namespace {

std::vector<std::uint8_t> BytesField(const nlohmann::json& j, const char* name) {
  // A missing or null field gives an empty byte list; a value of another type, or text that does
  // not decode, throws.
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) throw engine::DataAssetError(std::string(name) + " is not base64 text");
  auto bytes = DecodeBase64(it->get_ref<const std::string&>());
  if (!bytes) throw engine::DataAssetError(std::string(name) + " is not base64 text");
  return std::move(*bytes);
}

// The engine's load handle seen through the grid runtime's interface; released at most once.
template <class T>
class EngineLoad : public GridAssetLoad<T> {
 public:
  explicit EngineLoad(engine::AsyncOp<std::shared_ptr<T>> op) : _op(std::move(op)) {}
  ~EngineLoad() override { EngineLoad::Release(); }
  // A released or invalid load counts as done, so a loop waiting on it ends and then gets null
  // from Result.
  bool IsDone() const override { return _released || !_op.IsValid() || _op.IsDone(); }
  float PercentComplete() const override { return _op.IsValid() ? _op.PercentComplete() : 1.0f; }
  std::shared_ptr<T> Result() const override {
    if (_released || !_op.IsValid() || _op.Status() != engine::OpStatus::Succeeded) return nullptr;
    return _op.Result();
  }
  bool IsReleased() const override { return _released; }
  void Release() override {
    if (_released) return;
    // Set first, so a second call, such as the destructor's after an explicit Release, returns at
    // once.
    _released = true;
    if (_op.IsValid()) {
      // A load can outlive the engine, and then there is no asset system to return the handle to.
      if (engine::Engine* e = engine::Engine::TryCurrent()) e->assets().Release(_op);
    }
  }

 private:
  engine::AsyncOp<std::shared_ptr<T>> _op;
  bool _released = false;
};

}  // namespace

void RegisterWorldDataAssets(engine::DataAssetRegistry& registry) {
  registry.Register<MapDataConfig>(
      MapDataConfig::kTypeName,
      [](const nlohmann::json& j, MapDataConfig& c) {
        c.Path = j.value("Path", std::string());
        // Cleared before the list is looked up, so an object that is filled again keeps no old
        // entries even when the list is absent.
        c.MapConfigAssets.clear();
        auto list = j.find("MapConfigAssets");
        if (list == j.end() || list->is_null()) return;
        if (!list->is_array()) throw engine::DataAssetError("MapConfigAssets is not a list");
        for (const auto& entry : *list) {
          if (!entry.is_object()) throw engine::DataAssetError("A map configuration entry is not an object");
          // An entry without ConfigFile is still added, with no bytes. The number of entries
          // matters, as it sets the size of the runtime's map table.
          c.MapConfigAssets.push_back({BytesField(entry, "ConfigFile"), entry.value("BundleFile", std::string())});
        }
      },
      [](const MapDataConfig& c, nlohmann::json& j) {
        j["Path"] = c.Path;
        j["MapConfigAssets"] = nlohmann::json::array();
        for (const auto& e : c.MapConfigAssets) {
          j["MapConfigAssets"].push_back({{"ConfigFile", EncodeBase64(e.ConfigFile)}, {"BundleFile", e.BundleFile}});
        }
      });
  registry.Register<JpsMapDataLink>(
      JpsMapDataLink::kTypeName, [](const nlohmann::json& j, JpsMapDataLink& l) { l.JpsFile = BytesField(j, "JpsFile"); },
      [](const JpsMapDataLink& l, nlohmann::json& j) { j["JpsFile"] = EncodeBase64(l.JpsFile); });
}

std::shared_ptr<GridAssetLoad<MapDataConfig>> EngineGridAssetSource::LoadMapDataConfig(const std::string& address) {
  return std::make_shared<EngineLoad<MapDataConfig>>(
      engine::Engine::Current().assets().LoadAssetAsync<MapDataConfig>(address));
}

std::shared_ptr<GridAssetLoad<JpsMapDataLink>> EngineGridAssetSource::LoadGridLink(const std::string& address) {
  return std::make_shared<EngineLoad<JpsMapDataLink>>(
      engine::Engine::Current().assets().LoadAssetAsync<JpsMapDataLink>(address));
}

}  // namespace varnhold
