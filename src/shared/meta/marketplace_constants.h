#pragma once

#include <cstdint>

namespace varnhold {

class MarketplaceConstants {
 public:
  static constexpr std::int32_t NoOfDays = 2;  // days a listing runs
  static constexpr float SaleFee = 0.05f;      // share of a sale withheld as a fee

  MarketplaceConstants() = delete;
};

}  // namespace varnhold
