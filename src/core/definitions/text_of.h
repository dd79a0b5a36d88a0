#pragma once

#include <optional>
#include <string>

namespace varnhold {

// Shared records keep some texts as "string that may be null"; the definitions read them as text either way.
inline const std::string& TextOf(const std::string& text) { return text; }
inline std::string TextOf(const std::optional<std::string>& text) { return text.value_or(std::string()); }

}  // namespace varnhold
