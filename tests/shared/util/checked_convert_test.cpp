/*
 * Checks that turning a float or double into a 32-bit or 64-bit integer drops the fraction, and
 * throws std::overflow_error when the truncated value does not fit, with NaN and the infinities
 * treated the same way.
 */
#include "shared/util/checked_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace varnhold {
namespace {

TEST(CheckedConvert, TruncatesTowardZeroInsideTheRangeAndOverflowsOutsideIt) {
  EXPECT_EQ(CheckedToInt32(2.9f), 2);
  EXPECT_EQ(CheckedToInt32(-2.9f), -2);
  EXPECT_EQ(CheckedToInt32(-2147483648.0f), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(CheckedToInt32(2147483520.0f), 2147483520);  // the largest float below 2^31
  // The range applies after truncation: this value is below the minimum but truncates to it, so
  // comparing the raw input with the minimum would wrongly reject it.
  EXPECT_EQ(CheckedToInt32(-2147483648.9), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(CheckedToInt32(2147483647.9), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(CheckedToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Floats just beyond 2^31 are 256 apart, so -2147483904 is the first one below the minimum.
  for (float bad : {2147483648.0f, -2147483904.0f, nan, inf, -inf}) {
    EXPECT_THROW(CheckedToInt32(bad), std::overflow_error) << bad;
  }
  for (double bad : {2147483648.0, -2147483649.0}) EXPECT_THROW(CheckedToInt32(bad), std::overflow_error);
  EXPECT_THROW(CheckedToInt64(9223372036854775808.0), std::overflow_error);
  try {
    CheckedToInt32(nan);
  } catch (const std::overflow_error& e) {
    EXPECT_STREQ(e.what(), "Arithmetic operation resulted in an overflow.");
  }
}

}  // namespace
}  // namespace varnhold
