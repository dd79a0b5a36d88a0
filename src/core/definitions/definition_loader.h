#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/assets/async_operation_wrapper.h"
#include "core/definitions/definition_hooks.h"
#include "core/scenes/loading_progress.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace varnhold {

using DataAssetHandle = AsyncOperationWrapper<std::shared_ptr<engine::DataAsset>>;

// How one loader's routine differs from the others: skip rule, loading texts and info messages. A null
// text is left out.
struct LoaderSpec {
  const char* Address = nullptr;
  bool SkipsWhenLoaded = true;
  bool ProgressOnSkip = true;
  const char* LoadingText = nullptr;
  // Set on each progress report, "{0:P0}" the progress.
  const char* ProgressText = nullptr;
  const char* StartInfo = nullptr;
  const char* EndInfo = nullptr;
};

// The members every start-up loader shares: the progress figure, the loaded flag and the kept handle of
// the loaded data asset.
class DefinitionLoader {
 public:
  static constexpr float PROGRESS_WEIGHT = 0.05f;

  virtual ~DefinitionLoader();
  // 0 to 1; the loading bar adds it times PROGRESS_WEIGHT.
  float Progress = 0.0f;
  bool IsLoaded() const { return _loaded; }

 protected:
  // The load pattern: skip a repeated load unless an update is available, set the texts, release the
  // previous handle, load, follow the progress, build the tables in the completion step, wait, mark
  // loaded. A failed or unknown asset is logged with its address; the tables stay as they were.
  // `owner` guards against the manager going away while the load runs.
  engine::Routine RunLoad(engine::Ref<engine::Object> owner, LoaderSpec spec,
                          std::function<void(engine::DataAsset&)> build,
                          std::function<void()> afterWait = {});
  void ReleaseHandle();
  // Logs the entries of a group that did not fit their schema.
  static void LogReadErrors(const std::string& address, const engine::DataAsset& asset);

  std::shared_ptr<engine::DataAsset> LoadedAsset() const { return _progress ? _progress->Result() : nullptr; }

  bool _loaded = false;
  std::shared_ptr<DataAssetHandle> _progress;
};

// The creation step of a definition manager: the singleton's own, then the instance joins the loading
// bars' registry under its name.
template <class Manager>
void AwakeAsLoader(Manager& manager, const char* progressName) {
  manager.SceneSingleton<Manager>::Awake();
  if (Manager::Instance() == &manager) LoadingProgress::Register(progressName, manager, manager.Progress);
}

// Starts loading a data asset through the engine's asset system.
std::shared_ptr<DataAssetHandle> LoadDataAssetAsync(const std::string& address);

}  // namespace varnhold
