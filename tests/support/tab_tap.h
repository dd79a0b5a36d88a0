#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "support/finger_tap.h"
#include "ui/framework/tab_group.h"

namespace vhtest {

// Taps the tab at that index of the strip as a finger does: the control its image sits on, at its centre,
// once it takes the tap (see TapWhenReachable).
inline ::testing::AssertionResult TapTab(engine::Engine& e, const varnhold::TabGroup& group, int index,
                                         double seconds = 10) {
  if (index < 0 || static_cast<std::size_t>(index) >= group.Tabs.size() ||
      !group.Tabs[static_cast<std::size_t>(index)])
    return ::testing::AssertionFailure() << ScenePath(group.object()) << " has no tab " << index;
  const engine::SceneObject& tab = group.Tabs[static_cast<std::size_t>(index)]->object();
  const engine::Selectable* control = tab.GetComponentInParent<engine::Selectable>(true);
  if (!control) return ::testing::AssertionFailure() << "no control opens the tab " << ScenePath(tab);
  return TapWhenReachable(e, *control, seconds);
}

}  // namespace vhtest
