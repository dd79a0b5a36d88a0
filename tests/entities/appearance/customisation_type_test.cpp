/*
 * Checks the mapping from customisation codes to an option kind and a colour flag, including codes
 * outside the known range.
 */
#include "entities/appearance/customisation_type.h"

#include <gtest/gtest.h>

namespace varnhold {
namespace {

TEST(CustomisationType, EachCodeNamesItsOptionKindAndWhetherItIsAColour) {
  struct Case {
    int code;
    bool has;
    OptionType kind;
    bool colour;
  };
  const Case cases[] = {
      {0, false, OptionType::Hair, false},  {1, true, OptionType::Top, false},
      {2, true, OptionType::Top, true},     {3, true, OptionType::Pants, false},
      {4, true, OptionType::Pants, true},   {5, true, OptionType::Hair, false},
      {6, true, OptionType::Hair, true},    {7, false, OptionType::Hair, false},
      {8, false, OptionType::Hair, false},  {9, false, OptionType::Hair, false},
      {-1, false, OptionType::Hair, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Both outputs start with values an unknown code must not leave behind. The function has to
    // overwrite them with Hair and false even when it returns false.
    OptionType kind = OptionType::Pants;
    bool colour = true;
    EXPECT_EQ(TryGetCustomisationOption(static_cast<CustomisationType>(c.code), kind, colour), c.has);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(colour, c.colour);
  }
}

}  // namespace
}  // namespace varnhold
