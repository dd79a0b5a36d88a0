#pragma once

#include <cstdint>

namespace varnhold {

// Where a part mesh or an item's template sits on a character body; Unknown unless the export tool set it.
enum class BodyPartLocation : std::int32_t {
  Head = 0,
  UpperBody = 1,
  HeadAccessory = 2,
  LowerBody = 3,
  Feet = 4,
  RightHand = 5,
  LeftHand = 6,
  Back = 7,
  Waist = 8,
  Hands = 9,
  Hair = 10,
  Unknown = 100,
};

}  // namespace varnhold
