#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnhold {

struct MapConfigAsset {
  // The map's configuration file.
  std::vector<std::uint8_t> ConfigFile;
  // Authoring reference; not read at run time.
  std::string BundleFile;
};

// The list of every map's configuration file.
struct MapDataConfig {
  std::string Path;
  std::vector<MapConfigAsset> MapConfigAssets;
};

// Points at one map's grid file.
struct JpsMapDataLink {
  std::vector<std::uint8_t> JpsFile;
};

// One asset load in flight: progress while loading, the asset (none on failure) once done. Main thread.
template <class T>
class GridAssetLoad {
 public:
  bool IsDone() const { return _done; }
  float PercentComplete() const { return _done ? 1.0f : _progress; }
  const std::shared_ptr<T>& Result() const { return _result; }
  bool IsReleased() const { return _released; }
  void Release() {
    _released = true;
    _result.reset();
  }

  // The loader's side.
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

// Data assets as files below a root folder, each at its address: a configuration list
// {"Path": text, "MapConfigAssets": [{"ConfigFile": file, "BundleFile": text}]} and grid links
// {"JpsFile": file}, where each file is a path relative to the root. A missing or unreadable asset
// finishes with none (logged); a file path that is absolute or climbs out of the root is refused.
class FileGridAssetSource : public IGridAssetSource {
 public:
  explicit FileGridAssetSource(std::filesystem::path root) : _root(std::move(root)) {}

  std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string& address) override;
  std::shared_ptr<GridAssetLoad<JpsMapDataLink>> LoadGridLink(const std::string& address) override;

  // The bytes of a file below the root; none (logged) when it is missing or the path is not safe.
  std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& relativePath) const;

 private:
  std::filesystem::path _root;
};

}  // namespace varnhold
