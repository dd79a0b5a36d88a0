#include "world/grid_assets.h"

#include "engine/asset_system.h"
#include "engine/engine.h"

namespace varnhold {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::vector<std::uint8_t> BytesField(const nlohmann::json& j, const char* name) {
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
  bool IsDone() const override { return _released || !_op.IsValid() || _op.IsDone(); }
  float PercentComplete() const override { return _op.IsValid() ? _op.PercentComplete() : 1.0f; }
  std::shared_ptr<T> Result() const override {
    if (_released || !_op.IsValid() || _op.Status() != engine::OpStatus::Succeeded) return nullptr;
    return _op.Result();
  }
  bool IsReleased() const override { return _released; }
  void Release() override {
    if (_released) return;
    _released = true;
    if (_op.IsValid()) {
      if (engine::Engine* e = engine::Engine::TryCurrent()) e->assets().Release(_op);
    }
  }

 private:
  engine::AsyncOp<std::shared_ptr<T>> _op;
  bool _released = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = Sextet(c);
      if (v[k] < 0) return std::nullopt;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16 |
                            (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                            (left > 2 ? bytes[i + 2] : 0);
    out.push_back(kAlphabet[n >> 18 & 63]);
    out.push_back(kAlphabet[n >> 12 & 63]);
    out.push_back(left > 1 ? kAlphabet[n >> 6 & 63] : '=');
    out.push_back(left > 2 ? kAlphabet[n & 63] : '=');
  }
  return out;
}

void RegisterWorldDataAssets(engine::DataAssetRegistry& registry) {
  registry.Register<MapDataConfig>(
      MapDataConfig::kTypeName,
      [](const nlohmann::json& j, MapDataConfig& c) {
        c.Path = j.value("Path", std::string());
        c.MapConfigAssets.clear();
        auto list = j.find("MapConfigAssets");
        if (list == j.end() || list->is_null()) return;
        if (!list->is_array()) throw engine::DataAssetError("MapConfigAssets is not a list");
        for (const auto& entry : *list) {
          if (!entry.is_object()) throw engine::DataAssetError("A map configuration entry is not an object");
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
