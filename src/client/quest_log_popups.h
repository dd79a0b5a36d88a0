#pragma once

namespace varnhold {

struct PopupManagerScene;

// The quest log of the common scene: one instance among the popups, its reward cells the inventory's.
class QuestLogPopups {
 public:
  static void AddToCommon(const PopupManagerScene& popups);
};

}  // namespace varnhold
