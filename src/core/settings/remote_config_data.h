#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "engine/data_asset.h"

namespace varnhold {

struct RemoteConfigDefaultAsset {
  std::string RemoteValueKey;
  std::string DefaultValue;
};

// The local defaults of the remote configuration, as text converted on use.
class RemoteConfigData : public engine::DataAsset {
 public:
  static constexpr const char* kTypeName = "RemoteConfigData";

  std::vector<std::string> RemoteValueKeys;
  std::vector<RemoteConfigDefaultAsset> DefaultValues;

  // Registers the class with the data-asset registry (once).
  static void RegisterType(engine::DataAssetRegistry& registry);
};

using RemoteConfigDataHandle = std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<RemoteConfigData>>>;

}  // namespace varnhold
