#pragma once

#include <cstdint>

namespace varnhold {

// What the social views read of a player's points balance (the points controller implements it).
class IPlayerPointsSource {
 public:
  virtual ~IPlayerPointsSource() = default;
  virtual std::int64_t EldrithPointsBalance() const = 0;
};

}  // namespace varnhold
