#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async_op.h"
#include "engine/data_asset.h"

namespace varnhold {

struct MapConfigAsset {
  // The map's configuration file.
  std::vector<std::uint8_t> ConfigFile;
  // Authoring reference; not read at run time.
  std::string BundleFile;
};

// The list of every map's configuration file. In a pack: {"$type": "MapDataConfig", "Path": text,
// "MapConfigAssets": [{"ConfigFile": base64 bytes, "BundleFile": text}]}.
class MapDataConfig : public engine::DataAsset {
 public:
  static constexpr const char* kTypeName = "MapDataConfig";
  std::string Path;
  std::vector<MapConfigAsset> MapConfigAssets;
};

// Points at one map's grid file. In a pack: {"$type": "JpsMapDataLink", "JpsFile": base64 bytes}.
class JpsMapDataLink : public engine::DataAsset {
 public:
  static constexpr const char* kTypeName = "JpsMapDataLink";
  std::vector<std::uint8_t> JpsFile;
};

// Reads and writes the two classes above (file bytes as base64 text; bad text is a DataAssetError).
void RegisterWorldDataAssets(engine::DataAssetRegistry& registry);

// One asset load in flight: progress while loading, the asset (none on failure) once done. Main thread.
template <class T>
class GridAssetLoad {
 public:
  virtual ~GridAssetLoad() = default;
  virtual bool IsDone() const = 0;
  virtual float PercentComplete() const = 0;
  virtual std::shared_ptr<T> Result() const = 0;
  virtual void Release() = 0;
  virtual bool IsReleased() const = 0;
};

// A load completed by hand (tests, and loads that fail before they start).
template <class T>
class ManualGridAssetLoad : public GridAssetLoad<T> {
 public:
  bool IsDone() const override { return _done; }
  float PercentComplete() const override { return _done ? 1.0f : _progress; }
  std::shared_ptr<T> Result() const override { return _result; }
  bool IsReleased() const override { return _released; }
  void Release() override {
    _released = true;
    _result.reset();
  }
  void ReportProgress(float progress) { _progress = progress; }
  void Finish(std::shared_ptr<T> result) {
    _result = _released ? nullptr : std::move(result);
    _done = true;
  }

 private:
  std::shared_ptr<T> _result;
  float _progress = 0;
  bool _done = false;
  bool _released = false;
};

// Where the grid runtime gets its data assets from.
class IGridAssetSource {
 public:
  virtual ~IGridAssetSource() = default;
  virtual std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string& address) = 0;
  virtual std::shared_ptr<GridAssetLoad<JpsMapDataLink>> LoadGridLink(const std::string& address) = 0;
};

// The current engine's asset system. An address the pack does not know finishes at once with none.
class EngineGridAssetSource : public IGridAssetSource {
 public:
  std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string& address) override;
  std::shared_ptr<GridAssetLoad<JpsMapDataLink>> LoadGridLink(const std::string& address) override;
};

}  // namespace varnhold
