/*
 * Joins the four fields into one multi-line text; an empty field keeps its label.
 */
#include "shared/state_debug_information.h"

namespace varnhold {

std::string StateDebugInformation::ToString() const {
  return NpcInfo + "\nCurrentState: " + CurrentState + "\nNextState: " + NextState +
         "\nCurrentTarget: " + CurrentTarget;
}

}  // namespace varnhold
