/*
 * Reads and writes the terrain rule graphs as JSON, and holds the few calculations the rule nodes
 * carry themselves. Each node kind has one RuleNodeFields overload that hands its members to a
 * visitor: RuleFieldsIn fills them from JSON and RuleFieldsOut stores them, so both directions
 * share the same names. RegisterTerrainRuleGraphAssets ties these to the asset registry and has to
 * run before graphs of these kinds can be loaded through it. Apart from that, nodes can list their
 * children, build a noise map and find a texture among a terrain's layers.
 */
#include "world/authoring/terrain_rule_graphs.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/json_fields.h"
#include "engine/noise.h"
#include "engine/render/camera.h"

namespace varnhold {

// Follows the connections of the Children port. A node without that port gives an empty list, and
// connected nodes that are not rule nodes are left out.
std::vector<TerrainRuleNode*> TerrainRuleNode::Children() const {
  std::vector<TerrainRuleNode*> children;
  const engine::NodePort* port = GetPort(ChildrenPort);
  if (!port) return children;
  for (const engine::PortConnection& c : port->Connections()) {
    if (auto* child = dynamic_cast<TerrainRuleNode*>(c.node)) children.push_back(child);
  }
  return children;
}

namespace {

using RuleJson = nlohmann::json;

// Terrain rule members: the shared readers plus points, texture addresses and height tables.
class RuleFieldsIn : public engine::JsonFieldsIn {
 public:
  explicit RuleFieldsIn(const RuleJson& j) : JsonFieldsIn(j, "Terrain rule") {}
  using JsonFieldsIn::operator();

  void operator()(const char* name, engine::Vector2& v) const {
    // When Find gives nothing the field is left alone, so a freshly made node keeps the default
    // from its declaration. The other readers here do the same.
    if (const RuleJson* m = Find(name)) {
      if (!m->is_array() || m->size() != 2) Bad(name, "a pair of numbers");
      v = {ReadFloat((*m)[0], name), ReadFloat((*m)[1], name)};
    }
  }
  void operator()(const char* name, TextureRef& v) const {
    if (const RuleJson* m = Find(name)) v = Texture(*m, name);
  }
  void operator()(const char* name, std::vector<TextureRef>& v) const {
    if (const RuleJson* m = Find(name)) {
      if (!m->is_array()) Bad(name, "a list of textures");
      // The list is replaced, not added to. A null entry becomes an empty reference and keeps its
      // place, which matches how RuleFieldsOut writes one.
      v.clear();
      for (const RuleJson& e : *m) v.push_back(e.is_null() ? nullptr : Texture(e, name));
    }
  }
  void operator()(const char* name, std::vector<std::vector<float>>& v) const {
    if (const RuleJson* m = Find(name)) {
      if (!m->is_array()) Bad(name, "a list of number lists");
      v.clear();
      // Rows may differ in length; each is read as it comes.
      for (const RuleJson& row : *m) {
        if (!row.is_array()) Bad(name, "a list of number lists");
        auto& out = v.emplace_back();
        for (const RuleJson& e : row) out.push_back(ReadFloat(e, name));
      }
    }
  }

 private:
  // The texture stays unresolved: the client never draws with it, it only keeps the address.
  TextureRef Texture(const RuleJson& m, const char* name) const {
    if (!m.is_string()) Bad(name, "a texture address");
    // Each read makes a new object named after the address, so two fields with the same address
    // hold different pointers.
    return std::make_shared<engine::Object>(m.get<std::string>());
  }
};

class RuleFieldsOut : public engine::JsonFieldsOut {
 public:
  explicit RuleFieldsOut(RuleJson& j) : JsonFieldsOut(j) {}
  using JsonFieldsOut::operator();

  void operator()(const char* name, const engine::Vector2& v) const { _j[name] = {v.x, v.y}; }
  void operator()(const char* name, const TextureRef& v) const {
    // An empty texture writes no member at all, and reading that back leaves the field empty.
    if (v) _j[name] = v->name;
  }
  void operator()(const char* name, const std::vector<TextureRef>& v) const {
    RuleJson list = RuleJson::array();
    for (const TextureRef& t : v) list.push_back(t ? RuleJson(t->name) : RuleJson());
    _j[name] = std::move(list);
  }
  void operator()(const char* name, const std::vector<std::vector<float>>& v) const { _j[name] = v; }
};

// One field list per node kind, shared by reading and writing.
template <class V, class N>
void RuleNodeFields(const V&, N&) {}
template <class V>
void RuleNodeFields(const V& f, RootHeightNode& n) { f("Heights", n.Heights); }
template <class V>
void RuleNodeFields(const V& f, TerrainTextureRule& n) {
  f("Texture", n.Texture);
  f("Strength", n.Strength);
}
template <class V>
void RuleNodeFields(const V& f, NoiseTerrainTextureRule& n) {
  // The cast picks the base kind's overload, so Texture and Strength are stored along with the
  // noise settings.
  RuleNodeFields(f, static_cast<TerrainTextureRule&>(n));
  f("NoiseScale", n.NoiseScale);
  f("NoiseMin", n.NoiseMin);
}
template <class V>
void RuleNodeFields(const V& f, TerrainAngleTextureRule& n) {
  f("Texture", n.Texture);
  f("MinStrength", n.MinStrength);
  f("Strength", n.Strength);
  f("MinAngle", n.MinAngle);
  f("MaxAngle", n.MaxAngle);
  f("InvertFade", n.InvertFade);
}
template <class V>
void RuleNodeFields(const V& f, TerrainHeightTextureRule& n) {
  f("Texture", n.Texture);
  f("MinHeight", n.MinHeight);
  f("MaxHeight", n.MaxHeight);
  f("InvertFade", n.InvertFade);
}
template <class V>
void RuleNodeFields(const V& f, TerrainTextureMask& n) { f("Invert", n.Invert); }
template <class V>
void RuleNodeFields(const V& f, IgnoreTextureTerrainRule& n) {
  f("Textures", n.Textures);
  f("Threshold", n.Threshold);
}
template <class V>
void RuleNodeFields(const V& f, AngleTerrainRule& n) { f("Angle", n.Angle); }
template <class V>
void RuleNodeFields(const V& f, HeightTerrainRule& n) { f("Height", n.Height); }
template <class V>
void RuleNodeFields(const V& f, TerrainHeightFromTextureRule& n) {
  f("Texture", n.Texture);
  f("Scale", n.Scale);
  f("SmoothDistance", n.SmoothDistance);
  f("SmoothStep", n.SmoothStep);
  f("Threshold", n.Threshold);
  f("Border", n.Border);
}
// DetailsList is not stored, so a loaded node has it empty.
template <class V>
void RuleNodeFields(const V& f, TerrainDetailFromTextureRule& n) {
  f("Texture", n.Texture);
  f("TextureThreshold", n.TextureThreshold);
  f("DetailTexturesList", n.DetailTexturesList);
  f("SpawnPercent", n.SpawnPercent);
  f("Density", n.Density);
}
template <class V>
void RuleNodeFields(const V& f, TerrainObjectFromTextureRule& n) {
  f("Texture", n.Texture);
  f("TextureThreshold", n.TextureThreshold);
  f("SpawnPercent", n.SpawnPercent);
  f("MinScale", n.MinScale);
  f("MaxScale", n.MaxScale);
}

template <class T>
void RegisterRuleNode(engine::DataAssetRegistry& registry, const char* name) {
  // The field lists take a node they can change, because reading needs that. Writing shares them,
  // so it casts the const away and only reads the members.
  registry.Register<T>(
      name, [](const RuleJson& j, T& node) { RuleNodeFields(RuleFieldsIn(j), node); },
      [](const T& node, RuleJson& j) { RuleNodeFields(RuleFieldsOut(j), const_cast<T&>(node)); });
}

}  // namespace

void RegisterTerrainRuleGraphAssets(engine::DataAssetRegistry& registry) {
  // This graph kind is registered only after all the node kinds, so once it is known the nodes are
  // too, and a repeated call does nothing.
  if (registry.Knows("TerrainTextureRuleGraph")) return;
  RegisterRuleNode<RootNode>(registry, "RootNode");
  RegisterRuleNode<RootHeightNode>(registry, "RootHeightNode");
  RegisterRuleNode<TerrainTextureRule>(registry, "TerrainTextureRule");
  RegisterRuleNode<NoiseTerrainTextureRule>(registry, "NoiseTerrainTextureRule");
  RegisterRuleNode<TerrainAngleTextureRule>(registry, "TerrainAngleTextureRule");
  RegisterRuleNode<TerrainHeightTextureRule>(registry, "TerrainHeightTextureRule");
  RegisterRuleNode<TerrainTextureMask>(registry, "TerrainTextureMask");
  RegisterRuleNode<IgnoreTextureTerrainRule>(registry, "IgnoreTextureTerrainRule");
  RegisterRuleNode<AngleTerrainRule>(registry, "AngleTerrainRule");
  RegisterRuleNode<HeightTerrainRule>(registry, "HeightTerrainRule");
  RegisterRuleNode<TerrainHeightFromTextureRule>(registry, "TerrainHeightFromTextureRule");
  RegisterRuleNode<TerrainDetailFromTextureRule>(registry, "TerrainDetailFromTextureRule");
  RegisterRuleNode<TerrainObjectFromTextureRule>(registry, "TerrainObjectFromTextureRule");
  engine::RegisterNodeGraph<TerrainTextureRuleGraph>(registry, "TerrainTextureRuleGraph");
  engine::RegisterNodeGraph<TerrainHeightRuleGraph>(registry, "TerrainHeightRuleGraph");
  engine::RegisterNodeGraph<TerrainDetailRuleGraph>(registry, "TerrainDetailRuleGraph");
  engine::RegisterNodeGraph<TerrainObjectRuleGraph>(registry, "TerrainObjectRuleGraph");
}

// The map covers all terrains as one surface, stored row by row. With width 4 and 2 terrains
// across, a row has 8 columns, and the value at x = 3, y = 2 is at index 3 + 8 * 2 = 19.
void NoiseTerrainTextureRule::CalculateNoise(std::int32_t width, std::int32_t height, std::int32_t noOfTerrainsWidth,
                                             std::int32_t noOfTerrainsHeight, float seed, bool forceRecalc) {
  // A kept map is returned to even when the sizes, seed or noise settings have changed; pass
  // forceRecalc after changing them.
  if (!_noise.empty() && !forceRecalc) return;
  // Negative sizes count as 0 and give an empty map, for which the loops never reach the divisions
  // by w and h. The 64-bit type keeps the product of two 32-bit sizes from overflowing.
  const std::int64_t w = static_cast<std::int64_t>(std::max(0, width)) * std::max(0, noOfTerrainsWidth);
  const std::int64_t h = static_cast<std::int64_t>(std::max(0, height)) * std::max(0, noOfTerrainsHeight);
  _noise.assign(static_cast<std::size_t>(w * h), 0.f);
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      // Positions are scaled by the whole surface, so NoiseScale spans all terrains together:
      // column 4 of 8 at scale 10 samples 5 + seed.
      const float nx = static_cast<float>(x) / static_cast<float>(w) * NoiseScale + seed;
      const float ny = static_cast<float>(y) / static_cast<float>(h) * NoiseScale + seed;
      float v = engine::PerlinNoise(nx, ny);
      // A value equal to NoiseMin is kept.
      if (v < NoiseMin) v = 0;
      _noise[static_cast<std::size_t>(x + w * y)] = v;
    }
  }
}

std::int32_t TerrainTextureRules::GetIndexInSplatPrototypes(const engine::Terrain& terrain, const TextureRef& texture) {
  const auto& layers = terrain.terrainData.terrainLayers;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // Compares the references themselves, not the texture names.
    if (layers[i].diffuseTexture == texture) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace varnhold
