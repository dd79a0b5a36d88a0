/*
 * Looks at the last character alone: "Go" becomes "Go.", "Wait..." stays, and an empty line gives
 * ".".
 */
#include "hud/npcs/npc_dialog_text.h"

namespace varnhold {

std::string WithEndMark(std::string_view line) {
  std::string out(line);
  if (out.empty()) return ".";
  switch (out.back()) {
    case '.':
    case '!':
    case '?':
    case '*':
      return out;
    default:
      out += '.';
      return out;
  }
}

}  // namespace varnhold
