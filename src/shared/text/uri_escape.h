#pragma once

#include <string>
#include <string_view>

namespace varnhold {

// Percent-escapes every byte of the UTF-8 text except the unreserved characters (letters, digits,
// "-._~"), so the text can stand as one part of a URI (a mail subject, a query value).
std::string EscapeDataString(std::string_view text);

}  // namespace varnhold
