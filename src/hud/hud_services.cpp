/*
 * Holds the two resolver tables as function-local statics, built on first use, so a resolver can
 * be installed at any point.
 */
#include "hud/hud_services.h"

namespace varnhold {

std::unordered_map<std::type_index, std::any>& HudServices::Controllers() {
  static std::unordered_map<std::type_index, std::any> table;
  return table;
}

std::unordered_map<std::type_index, std::any>& HudServices::Services() {
  static std::unordered_map<std::type_index, std::any> table;
  return table;
}

}  // namespace varnhold
