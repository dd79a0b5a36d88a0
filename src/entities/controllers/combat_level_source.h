#pragma once

#include <cstdint>

namespace varnhold {

// A character's combat level as its stats give it; the PvP rules compare two of them.
class ICombatLevelSource {
 public:
  virtual ~ICombatLevelSource() = default;
  virtual std::int32_t CombatLevel() = 0;
};

}  // namespace varnhold
