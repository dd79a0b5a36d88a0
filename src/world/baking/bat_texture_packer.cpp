/*
 * Packs the textures of parts that share a shader into atlases and moves the parts' texture
 * coordinates to match. For one coordinate channel there is a packer per texture property, and
 * each packer keeps its distinct textures plus one index per added part. BAT_UVBaker::Bake lets
 * the packer with the most textures lead: its layout determines the rewritten coordinates, and the
 * other packers draw into the same regions by index. Textures must therefore be added in the order
 * of the units later passed to Bake, and the source coordinates before it runs. Pixels that were
 * read once stay in a static cache shared by all packers.
 */
#include "world/baking/bat_texture_packer.h"

#include <cmath>

#include "shared/util/logger.h"
#include "world/baking/bat_baker_base.h"
#include "world/baking/bat_deep_baker.h"

namespace varnhold {

// ---- configurations ------------------------------------------------------------------------------------

void BAT_UVConfig::Init() {
  // Clearing first lets Init run repeatedly while the ids stay parallel to m_uvTxtures.
  m_uvTxtureShaderIDs.clear();
  for (const auto& p : m_uvTxtures)
    m_uvTxtureShaderIDs.push_back(engine::Shader::PropertyToID(p.m_textureName));
}

// The ids depend on the property names alone, so the shader is not consulted.
void BAT_UVConfig::Refresh(const engine::Shader*) { Init(); }

void BAT_ShaderConfig::Init() {
  for (auto& slot : m_uvConfigs) {
    if (!slot) slot = std::make_shared<BAT_UVConfig>();
    slot->Init();
  }
}

void BAT_ShaderConfig::SetShader(std::shared_ptr<engine::Shader> shader) {
  if (shader == m_shader) return;
  m_shader = std::move(shader);
  for (auto& slot : m_uvConfigs) {
    // Empty slots stay empty here; Init is what fills them.
    if (slot) slot->Refresh(m_shader.get());
  }
}

// ---- pixels --------------------------------------------------------------------------------------------

std::unordered_map<int, std::vector<engine::Color>> BAT_GfxUtil::M_PixelsCache;

// Pixels are read once per instance id, so later changes to the texture do not show up while the
// entry exists. The returned pointer survives further insertions, because unordered_map does not
// move its elements when it grows.
const std::vector<engine::Color>* BAT_GfxUtil::GetPixels(const engine::Texture2D* texture) {
  if (!texture) return nullptr;
  auto it = M_PixelsCache.find(texture->InstanceId());
  if (it == M_PixelsCache.end())
    it = M_PixelsCache.emplace(texture->InstanceId(), texture->GetPixels()).first;
  return &it->second;
}

void BAT_GfxUtil::ImageResize(const std::vector<engine::Color>& src, int w, int h,
                              std::vector<engine::Color>& dst, int newW, int newH) {
  // On unusable sizes or too few source pixels dst is left untouched; the follower packing clears
  // it beforehand and takes an empty result as a refusal.
  if (newW <= 0 || newH <= 0 || w <= 0 || h <= 0) return;
  if (src.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
  dst.resize(static_cast<std::size_t>(newW) * static_cast<std::size_t>(newH));
  // Nearest-pixel steps in 16.16 fixed point. Going from 4 to 3 columns the step is 87381, so
  // columns 0, 1 and 2 are read. Rounding the step down keeps the last index below w, and 64-bit
  // arithmetic keeps the products from overflowing.
  const long long stepX = (static_cast<long long>(w) * 65536) / newW;
  const long long stepY = (static_cast<long long>(h) * 65536) / newH;
  for (int i = 0; i < newH; ++i) {
    const long long row = (i * stepY) >> 16;
    for (int j = 0; j < newW; ++j) {
      const long long column = (j * stepX) >> 16;
      dst[static_cast<std::size_t>(i) * newW + j] = src[static_cast<std::size_t>(row * w + column)];
    }
  }
}

std::size_t BAT_GfxUtil::CachedPixelCount() {
  std::size_t n = 0;
  for (const auto& [id, pixels] : M_PixelsCache) n += pixels.size();
  return n;
}

// ---- packers -------------------------------------------------------------------------------------------

void BAT_TexturePacker::AddTexture(const std::shared_ptr<engine::Object>& texture) {
  auto plain = std::dynamic_pointer_cast<engine::Texture2D>(texture);
  if (!plain || plain->dimension != engine::TextureDimension::Tex2D) {
    // A part without a plain 2D texture still takes an entry, so position p in m_textureIDs
    // remains part p. Adding A, B, nothing, A gives the textures A, B and the indices 0, 1, -1, 0.
    m_textureIDs.push_back(-1);
    return;
  }
  for (std::size_t i = 0; i < m_textures.size(); ++i) {
    // Compares the objects, not their pixels: two equal images in separate textures get a region
    // each.
    if (m_textures[i] == plain) {
      m_textureIDs.push_back(static_cast<int>(i));
      return;
    }
  }
  m_textures.push_back(plain);
  m_textureIDs.push_back(static_cast<int>(m_textures.size()) - 1);
}

void BAT_TexturePacker::LogHeader() const {
  std::string text = "--------------packing Texture------------\n";
  for (const auto& t : m_textures) text += t->name + "\n";
  Logger::Instance().LogInfo(text);
}

void BAT_TexturePacker::Finish(engine::Texture2D& atlas) {
  // Clamping keeps samples at the atlas border from wrapping round to the opposite edge.
  atlas.wrapMode = engine::TextureWrapMode::Clamp;
  atlas.filterMode = engine::FilterMode::Trilinear;
  atlas.Apply(true);
  atlas.Compress(true);
}

namespace {
// Overwrites alpha and keeps the other channels: (0.3, 0.5, 1, 1) becomes (0.3, 0.5, 1, 0.3).
void RedIntoAlpha(std::vector<engine::Color>& pixels) {
  for (auto& p : pixels) p.a = p.r;
}
}  // namespace

void BAT_TexturePacker::PackTextures(int maxTextureSize) {
  LogHeader();
  // Two or more textures make an atlas whose size comes out of the packing. A single one is used
  // as it is, with the full 0 to 1 region, and none leaves the earlier results alone.
  if (m_textures.size() >= 2) {
    const engine::TextureFormat sourceFormat = m_textures.front()->format;
    auto atlas = std::make_shared<engine::Texture2D>(1, 1);
    atlas->name = "PackedAtlas";
    if (BAT_BakerBase* current = BAT_BakerBase::Current.get()) current->MarkAsset(atlas);
    std::vector<engine::Texture2D*> list;
    for (const auto& t : m_textures) list.push_back(t.get());
    m_packedTexelRegions = atlas->PackTextures(list, 0, maxTextureSize);
    if (m_isNormal) {
      auto pixels = atlas->GetPixels();
      RedIntoAlpha(pixels);
      atlas->SetPixels(std::move(pixels));
    }
    Finish(*atlas);
    Logger::Instance().LogInfo(std::string(engine::TextureFormatName(sourceFormat)) + "->" +
                               engine::TextureFormatName(atlas->format));
    m_packedTexture = atlas;
  } else if (m_textures.size() == 1) {
    m_packedTexture = m_textures.front();
    m_packedTexelRegions = {engine::Rect(0, 0, 1, 1)};
  } else {
    return;
  }
  m_packedPixelRegions.clear();
  const float w = static_cast<float>(m_packedTexture->width()),
              h = static_cast<float>(m_packedTexture->height());
  // The texel regions are fractions of the atlas, scaled here to pixels: (0.5, 0, 0.5, 0.5) in a
  // 1024 by 512 atlas becomes (512, 0, 512, 256).
  for (const auto& r : m_packedTexelRegions)
    m_packedPixelRegions.emplace_back(r.x * w, r.y * h, r.width * w, r.height * h);
}

void BAT_TexturePacker::PackTextures(int width, int height, const std::vector<engine::Rect>& texelRegions,
                                     const std::vector<engine::Rect>& pixelRegions) {
  LogHeader();
  if (m_textures.size() >= 2) {
    const engine::TextureFormat sourceFormat = m_textures.front()->format;
    auto atlas = std::make_shared<engine::Texture2D>(width, height);
    atlas->name = "PackedAtlas";
    atlas->Reinitialize(width, height);
    if (BAT_BakerBase* current = BAT_BakerBase::Current.get()) current->MarkAsset(atlas);
    std::vector<engine::Color> resized;
    // Texture k is stretched into region k of the given layout whatever its own size, matched by
    // index alone.
    for (std::size_t k = 0; k < m_textures.size(); ++k) {
      if (k >= pixelRegions.size()) {
        Logger::Instance().LogWarn("No atlas region for texture " + m_textures[k]->name);
        continue;
      }
      const engine::Rect& r = pixelRegions[k];
      const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
      const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
      // AddTexture stores no null textures, so the result can be dereferenced.
      const auto* src = BAT_GfxUtil::GetPixels(m_textures[k].get());
      resized.clear();
      BAT_GfxUtil::ImageResize(*src, m_textures[k]->width(), m_textures[k]->height(), resized, w, h);
      if (resized.empty()) continue;
      // Works on the resized copy, so the cached source pixels keep their alpha.
      if (m_isNormal) RedIntoAlpha(resized);
      atlas->SetPixels(x, y, w, h, resized);
    }
    Finish(*atlas);
    m_packedTexelRegions = texelRegions;
    m_packedPixelRegions = pixelRegions;
    Logger::Instance().LogInfo(std::string(engine::TextureFormatName(sourceFormat)) + "->" +
                               engine::TextureFormatName(atlas->format));
    m_packedTexture = atlas;
  } else if (m_textures.size() == 1) {
    m_packedTexture = m_textures.front();
    m_packedTexelRegions = {engine::Rect(0, 0, 1, 1)};
    m_packedPixelRegions = {engine::Rect(0, 0, static_cast<float>(m_packedTexture->width()),
                                         static_cast<float>(m_packedTexture->height()))};
  }
}

// ---- channel bake --------------------------------------------------------------------------------------

BAT_TexturePacker* BAT_UVBaker::GetTexturePakcer(int id) {
  if (id < 0) return nullptr;
  // Fills the gap up to id, so asking an empty list for 2 creates 0, 1 and 2 and the index stays
  // that of the texture property. The packers are held by pointer, so those handed out earlier
  // survive the growth.
  while (static_cast<int>(m_texturePakcers.size()) <= id)
    m_texturePakcers.push_back(std::make_shared<BAT_TexturePacker>());
  return m_texturePakcers[static_cast<std::size_t>(id)].get();
}

void BAT_UVBaker::AddUVs(int subMeshKey, std::vector<engine::Vector2> uvs) {
  m_uvKeys.push_back(subMeshKey);
  m_uvsRecalculated.push_back(std::move(uvs));
}

// The first entry for a key wins, so adding the same sub-mesh again changes nothing. The pointer
// is good only until the next AddUVs, which may move the vectors.
const std::vector<engine::Vector2>* BAT_UVBaker::SourceUVs(int subMeshKey) const {
  for (std::size_t i = 0; i < m_uvKeys.size(); ++i) {
    if (m_uvKeys[i] == subMeshKey) return &m_uvsRecalculated[i];
  }
  return nullptr;
}

void BAT_UVBaker::Bake(const BAT_UVConfig& channelConfig, const std::vector<BAT_BakeUnit_Deep*>& units,
                       engine::Material& material) {
  BAT_TexturePacker* lead = nullptr;
  int leadIndex = -1;
  for (std::size_t i = 0; i < m_texturePakcers.size(); ++i) {
    BAT_TexturePacker& packer = *m_texturePakcers[i];
    packer.m_isNormal = i < channelConfig.m_uvTxtures.size() && channelConfig.m_uvTxtures[i].m_isNormal;
    if (packer.m_textures.empty()) continue;
    // The strict comparison gives a tie to the lower index: counts 2, 3, 3 make packer 1 the lead.
    // As no follower has more textures than the lead, the lead's regions are enough for them if
    // packing returned one per texture.
    if (!lead || packer.m_textures.size() > lead->m_textures.size()) {
      lead = &packer;
      leadIndex = static_cast<int>(i);
    }
  }
  // Without any texture the units and the material stay as they are.
  if (!lead) return;
  auto property = [&](std::size_t i) {
    return i < channelConfig.m_uvTxtures.size() ? channelConfig.m_uvTxtures[i].m_textureName : std::string();
  };
  // The lead has to be packed first, since both the coordinates and the followers take their
  // regions and size from it.
  lead->PackTextures(channelConfig.m_maxTextureSize);
  RecalculateUVs(*lead, units);
  material.SetTexture(property(static_cast<std::size_t>(leadIndex)), lead->m_packedTexture);
  for (std::size_t i = 0; i < m_texturePakcers.size(); ++i) {
    if (static_cast<int>(i) == leadIndex) continue;
    BAT_TexturePacker& follower = *m_texturePakcers[i];
    follower.PackTextures(lead->m_packedTexture->width(), lead->m_packedTexture->height(),
                          lead->m_packedTexelRegions, lead->m_packedPixelRegions);
    material.SetTexture(property(i), follower.m_packedTexture);
  }
}

void BAT_UVBaker::RecalculateUVs(const BAT_TexturePacker& lead,
                                 const std::vector<BAT_BakeUnit_Deep*>& units) {
  std::unordered_map<long long, std::shared_ptr<const std::vector<engine::Vector2>>> rewritten;
  for (std::size_t p = 0; p < units.size(); ++p) {
    BAT_BakeUnit_Deep& unit = *units[p];
    const std::vector<engine::Vector2>* source = SourceUVs(unit.m_hashID);
    if (!source) continue;
    // The unit's position in the list selects its texture index, which is why units and added
    // textures must share one order.
    const int t = p < lead.m_textureIDs.size() ? lead.m_textureIDs[p] : -1;
    if (t < 0 || t >= static_cast<int>(lead.m_packedTexelRegions.size())) {
      // No region to point into: the part keeps its own coordinates.
      Logger::Instance().LogError("--");
      unit.SetUVs(m_channel, std::make_shared<const std::vector<engine::Vector2>>(*source));
      continue;
    }
    // Units with the same mesh part and texture share one rewritten array. The key separates them
    // while t stays below 1024: t = 3 with hash 5 gives 5123.
    const long long key = static_cast<long long>(t) + 1024LL * unit.m_hashID;
    auto& slot = rewritten[key];
    if (!slot) {
      const engine::Rect& r = lead.m_packedTexelRegions[static_cast<std::size_t>(t)];
      auto uvs = std::make_shared<std::vector<engine::Vector2>>();
      uvs->reserve(source->size());
      // Maps 0 to 1 linearly onto the region: with x from 0.5 to 1 and y from 0 to 0.25, (0.5,
      // 0.5) becomes (0.75, 0.125). Values are not clamped, so a source x of 1.5 lands at 1.25,
      // outside the region.
      for (const engine::Vector2& uv : *source)
        uvs->emplace_back(r.xMin() + (r.xMax() - r.xMin()) * uv.x, r.yMin() + (r.yMax() - r.yMin()) * uv.y);
      slot = std::move(uvs);
    }
    unit.SetUVs(m_channel, slot);
  }
}

}  // namespace varnhold
