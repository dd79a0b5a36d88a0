#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/assets/asset_config.h"
#include "engine/routine.h"

namespace varnhold {

// The asset-bundle check: asks the account service for the bundle version, compares it with the lowest
// version this client accepts, initialises the asset system and applies a newer remote catalog.
struct AddressablesCatalog {
  static constexpr const char* kVersionPath = "api/asset/version_android";

  // onHasUpdate runs at the end of the accepted-version path. A version request that failed on every
  // attempt, an answer that is not a version, or a missing sign-in address ends the routine through
  // onFailure instead (nothing else is done then).
  static engine::Routine UpdateAndInitialize(std::shared_ptr<AssetConfig> assetConfig,
                                             std::function<void(bool)> onHasUpdate,
                                             std::function<void()> onFailure = nullptr);

 private:
  static engine::Routine OnVersion(std::shared_ptr<AssetConfig> assetConfig, std::optional<std::string> body,
                                   std::function<void(bool)> onHasUpdate, std::function<void()> onFailure);
  static engine::Routine InitializeAndUpdate(std::function<void(bool)> onHasUpdate);
  static engine::Routine UseBuiltInCatalog();
};

}  // namespace varnhold
