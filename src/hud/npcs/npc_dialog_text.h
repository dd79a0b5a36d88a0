#pragma once

#include <string>
#include <string_view>

namespace varnhold {

// A line of NPC or player speech ends with a mark: "." is added unless it already ends with ".", "!", "?"
// or "*" (an action description).
std::string WithEndMark(std::string_view line);

}  // namespace varnhold
