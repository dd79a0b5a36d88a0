#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "inventory/workers/worker_dialog_view.h"

namespace varnhold {
namespace {

TEST(HireTerms, TheUpperBoundFollowsTheHeldCurrencyAndAFreeCostIsBoundedByTheMost) {
  struct Case {
    std::int64_t held;
    std::int32_t cost;
    std::int32_t bound;
  };
  const Case cases[] = {
      {250, 2, 125},    // what the purse pays for
      {150, 2, 100},    // never below the lower bound, even when the player cannot pay
      {0, 5, 100},      //
      {5000, 2, 1000},  // never above the most a worker gathers
      {100, 0, 1000},   // no cost: free, never a division by zero
      {100, -3, 1000},  //
      {-40, 2, 100},    // a negative total counts as none
  };
  for (const Case& c : cases)
    EXPECT_EQ(HireTerms::UpperBound(c.held, c.cost), c.bound) << c.held << " at " << c.cost;
}

TEST(HireTerms, TheConfirmationNamesTheWorkerAndTheTotalPrice) {
  EXPECT_EQ(HireTerms::TotalPrice(3, 100, true), 3000);
  EXPECT_EQ(HireTerms::TotalPrice(3, 100, false), 300);
  EXPECT_EQ(HireTerms::TotalPrice(1000, 1000, true), 10'000'000);
  EXPECT_EQ(HireTerms::ConfirmMessage(true, 3000, "<color=#FFFFFFFF>Gold</color>"),
            "Are you sure you want to hire an <color=magenta>elite</color> worker for\n<color=#00FF00FF>3,000"
            "</color> <color=#FFFFFFFF>Gold</color>?");
  EXPECT_EQ(HireTerms::ConfirmMessage(false, 300, "Gold"),
            "Are you sure you want to hire a worker for\n<color=#00FF00FF>300</color> Gold?");
}

TEST(HireTerms, ATypedAmountIsClampedIntoTheBoundsAndOtherTextIsRefused) {
  struct Case {
    std::string text;
    std::int32_t bound;
    std::optional<std::int32_t> amount;
  };
  const Case cases[] = {
      {"250", 400, 250}, {"50", 400, 100},  {"9000", 400, 400},  {"-7", 400, 100},
      {"abc", 400, {}},  {"", 400, {}},     {"12x", 400, {}},    {"99999999999999999999", 400, 400},
  };
  for (const Case& c : cases) EXPECT_EQ(HireTerms::ParseAmount(c.text, c.bound), c.amount) << c.text;
}

}  // namespace
}  // namespace varnhold
