#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnhold {

// The byte length of `text` once every invalid UTF-8 sequence (and every encoded surrogate) is
// replaced by U+FFFD; `valid` tells whether nothing needs replacing.
std::size_t SanitizedUtf8Length(std::string_view text, bool& valid);
// Writes that replaced form; `out` must hold SanitizedUtf8Length bytes.
void AppendSanitizedUtf8(std::string_view text, std::uint8_t* out);

}  // namespace varnhold
