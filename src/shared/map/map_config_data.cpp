/*
 * Screens a name character by character and refuses it at the first unwanted one.
 */
#include "shared/map/map_config_data.h"

namespace varnhold {

bool IsSafeMapAssetName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // Unsigned, so that bytes from 0x80 up do not count as negative and fail the control character
    // test.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace varnhold
