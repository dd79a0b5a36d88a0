#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "world/baking/bat_baker_base.h"
#include "world/baking/bat_texture_packer.h"

namespace varnhold {

class BAT_BakeUnit_Deep : public BAT_BakeUnit_Mesh {
 public:
  int m_ID = -1;
  int m_hashID = -1;
  // Channel 0's coordinates rewritten into the atlas; none until the texture-coordinate bake.
  std::shared_ptr<const std::vector<engine::Vector2>> m_uvs;

  // Channels 1 and 2 are kept apart from channel 0, so that no channel's bake overwrites another's.
  void SetUVs(int channel, std::shared_ptr<const std::vector<engine::Vector2>> uvs) {
    if (channel == 0)
      m_uvs = std::move(uvs);
    else if (channel >= 1 && channel <= 2)
      m_uvsOther[static_cast<std::size_t>(channel - 1)] = std::move(uvs);
  }
  const std::shared_ptr<const std::vector<engine::Vector2>>& UVs(int channel) const {
    return channel <= 0 ? m_uvs : m_uvsOther[static_cast<std::size_t>(channel > 2 ? 1 : channel - 1)];
  }

 private:
  std::array<std::shared_ptr<const std::vector<engine::Vector2>>, 2> m_uvsOther;
};

struct BAT_SubMesh {
  int m_hashID = 0;
  std::shared_ptr<engine::Mesh> m_mesh;
  int m_subMeshID = 0;
};

class BAT_BakeGroup_Deep : public BAT_BakeGroup {
 public:
  std::shared_ptr<engine::Material> m_mainMaterial;
  std::shared_ptr<engine::Shader> m_shader;
  std::map<int, BAT_SubMesh> m_subMeshes;
  BAT_UVBaker m_meshesUV0{0}, m_meshesUV1{1}, m_meshesUV2{2};
  std::shared_ptr<BAT_ShaderConfig> m_shaderConfig;

  void SetBakeConfig(std::shared_ptr<BAT_ShaderConfig> config) { m_shaderConfig = std::move(config); }
  void CollectMeshFilter(engine::MeshFilter* meshFilter, const std::shared_ptr<engine::Material>& material,
                         int subMeshID);
  void Bake(engine::Transform& root, const std::shared_ptr<BAT_ShaderConfig>& shaderConfig);
  // Sub-mesh index + 10 × the mesh's instance number, wrapping like a signed 32-bit sum.
  static int SubMeshKey(const engine::Mesh& mesh, int subMeshID);

 private:
  BAT_UVBaker& Channel(int c) { return c == 0 ? m_meshesUV0 : c == 1 ? m_meshesUV1 : m_meshesUV2; }
  const BAT_ShaderConfig& Config();
};

class BAT_DeepBaker;

class BAT_GroupCollector_Deep : public BAT_Collecor<engine::Shader*, BAT_BakeGroup_Deep> {
 public:
  explicit BAT_GroupCollector_Deep(BAT_DeepBaker& owner) : m_owner(owner) {}
  void Collect(BAT_BakerBase& baker) override;

 private:
  BAT_DeepBaker& m_owner;
};

// Merges the static meshes under its object that share a shader, packing their materials' textures into
// atlases and pointing the parts' texture coordinates into them.
class BAT_DeepBaker : public BAT_BakerBase {
 public:
  std::optional<std::vector<std::shared_ptr<BAT_ShaderConfig>>> m_uvConfigs;
  std::map<const engine::Shader*, std::shared_ptr<BAT_ShaderConfig>> m_uvConfigsQT;
  bool m_editor_showReferences = true;

  void Start() override;
  engine::SceneObject* Bake(bool bakeOffline) override;
  void Refresh(bool forceRefresh);
  // None without configurations or for a shader without one.
  std::shared_ptr<BAT_ShaderConfig> FindConfig(const engine::Shader* shader) const;

 private:
  BAT_GroupCollector_Deep m_collector{*this};
};

}  // namespace varnhold
