/*
 * Creates empty child objects for baked results and measures how deep a node lies in the
 * hierarchy.
 */
#include "world/baking/bat_node_util.h"

namespace varnhold {

engine::Transform& BAT_NodeUtil::CreateChild(engine::Transform& parent, const std::string& name) {
  engine::SceneObject& child = parent.object().scene().CreateObject(name);
  child.transform().SetParent(&parent, true);
  return child.transform();
}

// A root gives 0, its grandchild 2.
int BAT_NodeUtil::NodeDepth(const engine::Transform* node) {
  if (!node) return -1;
  int depth = 0;
  for (const engine::Transform* p = node->parent(); p; p = p->parent()) ++depth;
  return depth;
}

}  // namespace varnhold
