/*
 * Chooses between the remote asset catalog and the built-in one. UpdateAndInitialize fetches the
 * bundle version and hands the answer to OnVersion, which either ends in onFailure or continues
 * with one of two routines. InitializeAndUpdate starts the asset system and applies newer
 * catalogs, while UseBuiltInCatalog removes the stored remote catalog before starting it. On the
 * built-in path neither callback runs, so a caller learns of its end from the routine itself.
 */
#include "core/assets/addressables_catalog.h"

#include <filesystem>
#include <system_error>

#include "core/services/inetwork_manager.h"
#include "core/assets/rest_get.h"
#include "core/threading/routine_utils.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

void Fail(const std::function<void()>& onFailure) {
  if (onFailure) onFailure();
}

}  // namespace

engine::Routine AddressablesCatalog::UpdateAndInitialize(std::shared_ptr<AssetConfig> assetConfig,
                                                         std::function<void(bool)> onHasUpdate,
                                                         std::function<void()> onFailure) {
  INetworkManager* network = INetworkManager::Instance();
  if (!network) {
    Logger::Instance().LogError("Cannot check the asset bundles: there is no network manager");
    Fail(onFailure);
    co_return;
  }
  // The format puts no slash between the two parts, so the master address must end with its own.
  std::string address = DotNetFormat("{0}api/asset/version_android", network->GetMasterAddress());
  Logger::Instance().LogInfo("assetBundleVersionUrl: " + address);
  // The callback captures copies, which keep the config and both callbacks alive until the answer
  // arrives.
  engine::Routine request = IRestGet::GetOnInstance(
      address, [assetConfig, onHasUpdate, onFailure](std::optional<std::string> body) {
        return OnVersion(assetConfig, std::move(body), onHasUpdate, onFailure);
      });
  co_yield request;
}

engine::Routine AddressablesCatalog::OnVersion(std::shared_ptr<AssetConfig> assetConfig,
                                               std::optional<std::string> body,
                                               std::function<void(bool)> onHasUpdate,
                                               std::function<void()> onFailure) {
  if (!body) {
    Logger::Instance().LogError("The asset bundle version could not be fetched");
    Fail(onFailure);
    co_return;
  }
  // An answer that is not a version cannot be compared: the check fails rather than guessing.
  auto remote = AssetVersion::Parse(*body);
  if (!remote) {
    Logger::Instance().LogError("The asset bundle version '" + *body + "' is not a version");
    Fail(onFailure);
    co_return;
  }
  // Checked before the comparison, so that a missing config or an unreadable minimum ends as a
  // failure.
  if (!assetConfig || !AssetVersion::Parse(assetConfig->MinBundleVersion)) {
    Logger::Instance().LogError("The minimum asset bundle version is not set or not a version");
    Fail(onFailure);
    co_return;
  }
  // A server version equal to the minimum still takes the remote path.
  if (assetConfig->IsInputVersionGreaterOrEqual(*body)) {
    auto next = InitializeAndUpdate(onHasUpdate);
    co_yield next;
  } else {
    auto next = UseBuiltInCatalog();
    co_yield next;
  }
}

engine::Routine AddressablesCatalog::InitializeAndUpdate(std::function<void(bool)> onHasUpdate) {
  engine::AssetSystem& assets = engine::Engine::Current().assets();
  auto init = assets.InitializeAsync();
  auto waitInit = RoutineUtils::WaitFor(init);
  co_yield waitInit;
  // The handle is released after the wait, which still needs it.
  assets.Release(init);

  auto check = engine::Engine::Current().assets().CheckForCatalogUpdates(true);
  auto waitCheck = RoutineUtils::WaitFor(check);
  co_yield waitCheck;
  // A failed check counts as no updates: the routine goes on and reports false.
  std::vector<std::string> names =
      check.Status() == engine::OpStatus::Succeeded ? check.Result() : std::vector<std::string>{};
  bool updated = !names.empty();
  if (updated) {
    auto update = engine::Engine::Current().assets().UpdateCatalogs(names, true);
    auto waitUpdate = RoutineUtils::WaitFor(update);
    co_yield waitUpdate;
    Logger::Instance().LogInfo("Catalog updated");
  }
  if (onHasUpdate) onHasUpdate(updated);
}

engine::Routine AddressablesCatalog::UseBuiltInCatalog() {
  engine::Engine& e = engine::Engine::Current();
  std::filesystem::path folder = e.assets().RemoteCatalogCacheFolder();
  std::error_code ec;
  // The error_code overload does not throw; if the lookup fails, the folder counts as absent.
  bool exists = !folder.empty() && std::filesystem::exists(folder, ec);
  e.log().Info("Checking For Remote Stored Catalog Folder: " + folder.string() + ":" +
               (exists ? "True" : "False"));
  if (exists) {
    // Only a folder strictly inside the app's data path is ever deleted.
    std::string error;
    // Removal comes before InitializeAsync, so that initialisation finds no stored catalog there.
    // If it fails, the error is logged and initialisation still goes ahead.
    if (!engine::RemoveTreeInside(e.persistentDataPath(), folder, error) && !error.empty()) {
      Logger::Instance().LogError(error);
    }
  }
  auto init = e.assets().InitializeAsync();
  auto waitInit = RoutineUtils::WaitFor(init);
  co_yield waitInit;
  engine::Engine::Current().assets().Release(init);
}

}  // namespace varnhold
