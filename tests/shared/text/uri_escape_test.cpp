/*
 * Checks that EscapeDataString keeps ASCII letters and the marks - . _ ~ and writes other bytes as
 * upper-case hex, one escape per UTF-8 byte.
 */
#include "shared/text/uri_escape.h"

#include <gtest/gtest.h>

namespace varnhold {
namespace {

TEST(EscapeDataStringTest, EscapesAllButUnreservedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Varnhold Support", "Varnhold%20Support"},
      {"", ""},
      {"a-b.c_d~e", "a-b.c_d~e"},
      {"?&=/#+%", "%3F%26%3D%2F%23%2B%25"},
      {"\xC3\xA9", "%C3%A9"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeDataString(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace varnhold
