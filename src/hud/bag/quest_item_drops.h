#pragma once

namespace varnhold {

class IItem;

// Whether a quest item can still drop for the local player: the item grids ask, the quests answer (the
// client installs the answer as a HUD service).
class IQuestItemDrops {
 public:
  virtual ~IQuestItemDrops() = default;
  virtual bool CanDropQuestItem(const IItem& item) const = 0;
};

}  // namespace varnhold
