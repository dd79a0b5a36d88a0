#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "world/baking/bat_baker_base.h"

namespace varnhold {

class BAT_BakeUnit_Mild : public BAT_BakeUnit_Mesh {
 public:
  int m_subMeshID = 0;
};

class BAT_BakeGroup_Mild : public BAT_BakeGroup {
 public:
  std::shared_ptr<engine::Material> m_sharedMaterial;
  void Bake(engine::Transform& node, int layer);
};

class BAT_GroupCollector_Mild : public BAT_Collecor<engine::Material*, BAT_BakeGroup_Mild> {
 public:
  void Collect(BAT_BakerBase& baker) override;
};

// Merges the static meshes under its object that share a material, keeping materials and textures.
class BAT_MildBaker : public BAT_BakerBase {
 public:
  engine::SceneObject* Bake(bool bakeOffline) override;

 private:
  BAT_GroupCollector_Mild m_collector;
};

// Shared by the static bakers: the error line of a failed combine.
void BAT_LogCombineFailure(int unitCount, const std::string& failure);

}  // namespace varnhold
