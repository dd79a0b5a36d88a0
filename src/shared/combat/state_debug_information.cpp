/*
 * Builds a log text in which unset fields become empty while the labels and line breaks remain.
 */
#include "shared/combat/state_debug_information.h"

namespace varnhold {

std::string StateDebugInformation::ToString() const {
  return NpcInfo.value_or("") + "\nCurrentState: " + CurrentState.value_or("") +
         "\nNextState: " + NextState.value_or("") + "\nCurrentTarget: " + CurrentTarget.value_or("");
}

}  // namespace varnhold
