#pragma once

#include "hud/rewards/reward_cell.h"

namespace engine {
class SceneObject;
}

namespace varnhold {

class QuestLogPopupView;

// The quest log's layout: the tab strip with its badges, the quest list with its active and completed
// tabs, banner and hint, the detail panel with its reward cells, and the task tab's empty slot.
class QuestLogPopupBuilder {
 public:
  static constexpr float RowHeight = 90;
  // More than any quest of the pack gives.
  static constexpr int RewardCells = 8;

  // cells makes the reward cells; without it the reward view has none.
  static QuestLogPopupView& Build(engine::SceneObject& parent, const RewardCellBuilder& cells);
};

}  // namespace varnhold
