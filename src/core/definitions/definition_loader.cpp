/*
 * Runs the shared load as a coroutine that hands work to two callbacks on the asset handle. The
 * progress callback feeds the loading bar and the completion callback builds the tables. The
 * routine itself resumes after the wait to set the final progress and the loaded flag. The handle
 * stays in _progress until it is released, which keeps the asset reachable through LoadedAsset().
 */
#include "core/definitions/definition_loader.h"

#include <algorithm>

#include "core/assets/addressable_resources.h"
#include "core/definitions/data_assets.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

DefinitionLoader::~DefinitionLoader() { ReleaseHandle(); }

void DefinitionLoader::ReleaseHandle() {
  if (_progress) {
    // Empties _progress before calling Release(), so code run by the release finds no handle and a
    // second call does nothing.
    auto handle = std::move(_progress);
    _progress.reset();
    handle->Release();
  }
}

void DefinitionLoader::LogReadErrors(const std::string& address, const engine::DataAsset& asset) {
  const auto* group = dynamic_cast<const BundleGroupDataBase*>(&asset);
  if (!group) return;
  for (const auto& e : group->ReadErrors) {
    Logger::Instance().LogError(address + ": " + e.Member + ": " + e.Message + " (entry skipped)", false,
                                false);
  }
}

std::shared_ptr<DataAssetHandle> LoadDataAssetAsync(const std::string& address) {
  return AddressableResources::LoadAssetAsync<engine::DataAsset>(address);
}

engine::Routine DefinitionLoader::RunLoad(engine::Ref<engine::Object> owner, LoaderSpec spec,
                                          std::function<void(engine::DataAsset&)> build,
                                          std::function<void()> afterWait) {
  auto& hooks = DefinitionHooks::Instance();
  // With _loaded true and no update, a second run ends here and keeps the current handle and
  // tables.
  if (spec.SkipsWhenLoaded && _loaded && !hooks.UpdateAvailable()) {
    if (spec.ProgressOnSkip) Progress = 1.0f;
    co_return;
  }
  if (spec.LoadingText) hooks.LoadingText(spec.LoadingText);
  if (spec.StartInfo) DefinitionHooks::Instance().Info(spec.StartInfo);
  ReleaseHandle();
  const std::string address = spec.Address;
  std::shared_ptr<DataAssetHandle> handle = LoadDataAssetAsync(address);
  _progress = handle;
  const char* progressText = spec.ProgressText;
  handle->OnProgressCallback([this, owner, progressText](float progress) {
    // The lambda holds a raw this, so owner must be tested before Progress is written.
    if (!owner) return;
    Progress = progress;
    if (progressText) DefinitionHooks::Instance().LoadingText(DotNetFormat(progressText, progress));
  });
  handle->OnCallback([owner, build, address](DataAssetHandle& done) {
    if (!owner) return;
    if (!done.IsValid()) {
      // The handle has logged why; the address says which asset the tables lack.
      Logger::Instance().LogError("Could not load " + address, false, false);
      return;
    }
    LogReadErrors(address, *done.Result());
    try {
      build(*done.Result());
    } catch (const std::exception& e) {
      Logger::Instance().LogError(address + ": " + e.what(), false, false);
    }
  });
  auto wait = handle->WaitForDone();
  co_yield wait;
  // The manager may be gone after the wait. The local handle lives in the coroutine, but members
  // such as Progress do not, so this test comes first.
  if (!owner) co_return;
  if (!handle->IsValid()) {
    // The loading bar must not hang on a missing asset; a later run tries again.
    Progress = 1.0f;
    co_return;
  }
  // Raises a last report of, say, 0.9 to 1.0, so the loader contributes its full share of the bar.
  Progress = std::max(Progress, 1.0f);
  if (afterWait) afterWait();
  _loaded = true;
  if (spec.EndInfo) DefinitionHooks::Instance().Info(spec.EndInfo);
}

}  // namespace varnhold
