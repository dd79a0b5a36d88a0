#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/node_graph.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/scenes.h"

namespace engine {
class Terrain;
}

namespace varnhold {

// The terrain rule graphs of the authoring tools: trees of rule nodes below a root, each node linked from
// its Parent input to its parent's Children output. The client only loads them; the tools evaluate them.
class TerrainRuleNode : public engine::GraphNode {
 public:
  static constexpr const char* ParentPort = "Parent";
  static constexpr const char* ChildrenPort = "Children";

  TerrainRuleNode() : TerrainRuleNode(true) {}
  // Every rule node has both ports; a root has only Children.
  bool HasParentPort() const { return GetPort(ParentPort) != nullptr; }
  // The child nodes in the order they were joined.
  std::vector<TerrainRuleNode*> Children() const;

 protected:
  explicit TerrainRuleNode(bool withParent) {
    if (withParent) AddInput(ParentPort);
    AddOutput(ChildrenPort, engine::PortCapacity::Multiple);
  }
};

// The four graph kinds hold nothing of their own: only their rule nodes.
class TerrainTextureRuleGraph : public engine::NodeGraph {};
class TerrainHeightRuleGraph : public engine::NodeGraph {};
class TerrainDetailRuleGraph : public engine::NodeGraph {};
class TerrainObjectRuleGraph : public engine::NodeGraph {};

using TextureRef = std::shared_ptr<engine::Object>;
using TextureList = std::vector<TextureRef>;
using SceneObjectList = std::vector<engine::PrefabBuilder>;

class RootNode : public TerrainRuleNode {
 public:
  RootNode() : TerrainRuleNode(false) {}
};

class RootHeightNode : public TerrainRuleNode {
 public:
  RootHeightNode() : TerrainRuleNode(false) {}
  std::vector<std::vector<float>> Heights;
};

class TerrainTextureRule : public TerrainRuleNode {
 public:
  TextureRef Texture;
  float Strength = 1;
};

class NoiseTerrainTextureRule : public TerrainTextureRule {
 public:
  float NoiseScale = 10;
  float NoiseMin = 0;

  // A noise map over every terrain of a width x height grid of terrains: (width x terrains across) columns
  // by (height x terrains down) rows, each value the engine's Perlin noise, cut to 0 below NoiseMin. Kept
  // until forced again.
  void CalculateNoise(std::int32_t width, std::int32_t height, std::int32_t noOfTerrainsWidth,
                      std::int32_t noOfTerrainsHeight, float seed, bool forceRecalc);
  const std::vector<float>& GetNoise() const { return _noise; }

 private:
  std::vector<float> _noise;
};

class TerrainAngleTextureRule : public TerrainRuleNode {
 public:
  TextureRef Texture;
  float MinStrength = 0;
  float Strength = 1;
  float MinAngle = 60;
  float MaxAngle = 90;
  bool InvertFade = false;
};

class TerrainHeightTextureRule : public TerrainRuleNode {
 public:
  TextureRef Texture;
  float MinHeight = 0;
  float MaxHeight = 10;
  bool InvertFade = false;
};

class TerrainTextureMask : public TerrainRuleNode {
 public:
  bool Invert = false;
};

class IgnoreTextureTerrainRule : public TerrainRuleNode {
 public:
  std::vector<TextureRef> Textures;
  float Threshold = 0.1f;
};

class AngleTerrainRule : public TerrainRuleNode {
 public:
  engine::Vector2 Angle{0, 90};
};

class HeightTerrainRule : public TerrainRuleNode {
 public:
  engine::Vector2 Height{0, 50};
};

class TerrainHeightFromTextureRule : public TerrainRuleNode {
 public:
  TextureRef Texture;
  float Scale = 1;
  std::int32_t SmoothDistance = 20;
  std::int32_t SmoothStep = 5;
  float Threshold = 0.5f;
  float Border = 2;
};

class TerrainDetailFromTextureRule : public TerrainRuleNode {
 public:
  TextureRef Texture;
  float TextureThreshold = 0.5f;
  SceneObjectList DetailsList;
  TextureList DetailTexturesList;
  std::int32_t SpawnPercent = 20;
  std::int32_t Density = 1;
};

class TerrainObjectFromTextureRule : public TerrainRuleNode {
 public:
  TextureRef Texture;
  float TextureThreshold = 0.5f;
  SceneObjectList Templates;
  float SpawnPercent = 20;
  float MinScale = 1;
  float MaxScale = 1;
};

// The hosts of a terrain's rule graphs; they hold nothing.
// Registers the four rule graphs and every rule node kind, each under its class name. Fields are stored by
// their names; a texture by its asset address. Object templates are scene builders and are not stored.
void RegisterTerrainRuleGraphAssets(engine::DataAssetRegistry& registry);

class TerrainTextureRules : public engine::Component {
 public:
  // The first layer of the terrain painted with the texture, or -1.
  static std::int32_t GetIndexInSplatPrototypes(const engine::Terrain& terrain, const TextureRef& texture);
};
class TerrainHeightRules : public engine::Component {};
class TerrainDetailRules : public engine::Component {};
class TerrainObjectRules : public engine::Component {};

}  // namespace varnhold
