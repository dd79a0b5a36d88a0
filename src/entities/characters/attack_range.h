#pragma once

#include <cstdint>

namespace varnhold {

class INetworkEntity;

// What the attack interactions read of a player's equipment controller: the main-hand weapon's range in
// half tiles. The equipment controller implements it.
class IAttackRangeSource {
 public:
  virtual ~IAttackRangeSource() = default;
  virtual std::int32_t AttackRange() const = 0;
};

// The reach of the main-hand item for work, gathering tools included, in half tiles.
class IInteractRangeSource {
 public:
  virtual ~IInteractRangeSource() = default;
  virtual std::int32_t InteractRange() const = 0;
};

// The player's attack range; the bare-handed default when it has no equipment controller.
std::int32_t AttackRangeOf(const INetworkEntity& player);
// The player's reach for work; the default interaction distance when it has no equipment controller.
std::int32_t InteractRangeOf(const INetworkEntity& player);

}  // namespace varnhold
