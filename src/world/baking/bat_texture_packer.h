#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math_types.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"

namespace varnhold {

class BAT_BakeUnit_Deep;

struct BAT_TextureProperty {
  std::string m_textureName;
  bool m_isNormal = false;
};

// The texture properties packed for one texture-coordinate channel.
class BAT_UVConfig {
 public:
  int m_maxTextureSize = 1024;
  std::vector<BAT_TextureProperty> m_uvTxtures;
  std::vector<int> m_uvTxtureShaderIDs;

  int UVTextureNum() const { return static_cast<int>(m_uvTxtureShaderIDs.size()); }
  void Init();
  void Refresh(const engine::Shader* shader);
};

// What a shader's parts pack, per channel.
class BAT_ShaderConfig {
 public:
  BAT_ShaderConfig() { Init(); }
  explicit BAT_ShaderConfig(std::shared_ptr<engine::Shader> shader) : m_shader(std::move(shader)) { Init(); }

  std::shared_ptr<engine::Shader> m_shader;
  std::vector<std::shared_ptr<engine::Material>> m_mateirals;
  std::array<std::shared_ptr<BAT_UVConfig>, 3> m_uvConfigs;
  bool m_editor_showMaterials = false;
  int m_editor_uvSel = 0;

  void Init();
  const std::shared_ptr<engine::Shader>& Shader() const { return m_shader; }
  // A different shader is stored and the channels refreshed; the same one changes nothing.
  void SetShader(std::shared_ptr<engine::Shader> shader);
};

// The pixels of textures read once per process, and the nearest-neighbour resize.
struct BAT_GfxUtil {
  // Keyed by the texture's instance number.
  static std::unordered_map<int, std::vector<engine::Color>> M_PixelsCache;
  // Null for none.
  static const std::vector<engine::Color>* GetPixels(const engine::Texture2D* texture);
  // Nothing when either new side is 0.
  static void ImageResize(const std::vector<engine::Color>& src, int w, int h,
                          std::vector<engine::Color>& dst, int newW, int newH);
  static std::size_t CachedPixelCount();
};

// The distinct textures of one property across a group's units, and their atlas.
class BAT_TexturePacker {
 public:
  std::vector<std::shared_ptr<engine::Texture2D>> m_textures;
  std::vector<int> m_textureIDs;
  std::shared_ptr<engine::Texture2D> m_packedTexture;
  std::vector<engine::Rect> m_packedTexelRegions;
  std::vector<engine::Rect> m_packedPixelRegions;
  bool m_isNormal = false;

  void AddTexture(const std::shared_ptr<engine::Object>& texture);
  // As the lead: its own layout, no side above maxTextureSize.
  void PackTextures(int maxTextureSize);
  // As a follower: the lead's atlas size and regions.
  void PackTextures(int width, int height, const std::vector<engine::Rect>& texelRegions,
                    const std::vector<engine::Rect>& pixelRegions);

 private:
  void LogHeader() const;
  static void Finish(engine::Texture2D& atlas);
};

// One texture-coordinate channel of a shader group: its packers and the source coordinates of each
// distinct sub-mesh.
class BAT_UVBaker {
 public:
  explicit BAT_UVBaker(int channel = 0) : m_channel(channel) {}

  std::vector<std::shared_ptr<BAT_TexturePacker>> m_texturePakcers;
  std::vector<std::vector<engine::Vector2>> m_uvsRecalculated;
  // The sub-mesh key of each entry of m_uvsRecalculated.
  std::vector<int> m_uvKeys;

  BAT_TexturePacker* GetTexturePakcer(int id);
  void AddUVs(int subMeshKey, std::vector<engine::Vector2> uvs);
  void Bake(const BAT_UVConfig& channelConfig, const std::vector<BAT_BakeUnit_Deep*>& units,
            engine::Material& material);

 private:
  void RecalculateUVs(const BAT_TexturePacker& lead, const std::vector<BAT_BakeUnit_Deep*>& units);
  const std::vector<engine::Vector2>* SourceUVs(int subMeshKey) const;
  int m_channel;
};

}  // namespace varnhold
