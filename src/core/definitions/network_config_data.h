#pragma once

#include <string>

#include "engine/data_asset.h"

namespace varnhold {

// The account service's and the leaderboard's base addresses.
class NetworkConfigData : public engine::DataAsset {
 public:
  std::string AuthUrl;
  std::string LeaderboardUrl;
};

}  // namespace varnhold
