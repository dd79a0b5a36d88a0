#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/render/matrix4x4.h"

namespace engine {

// Up to four bones that move one vertex, with their weights.
struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
  float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
  friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
};

// One frame of a blend shape: per-vertex offsets reached at `weight`.
struct BlendShapeFrame {
  float weight = 100;
  std::vector<Vector3> deltaVertices, deltaNormals, deltaTangents;
};

struct BlendShape {
  std::string name;
  std::vector<BlendShapeFrame> frames;
};

class Mesh;

// One piece of a combine: a mesh, which of its sub-meshes, and the matrix that places it.
struct CombineInstance {
  std::shared_ptr<Mesh> mesh;
  int subMeshIndex = 0;
  Matrix4x4 transform{};
};

// Vertex data and triangle lists. Every per-vertex channel is either empty or as long as `vertices`.
class Mesh : public Object {
 public:
  Mesh() : Object("Mesh") {}
  explicit Mesh(std::string n) : Object(std::move(n)) {}

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector4> tangents;
  std::vector<Vector2> uv, uv2, uv3;
  std::vector<Matrix4x4> bindposes;
  std::vector<BoneWeight> boneWeights;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  // Channel 0, 1 or 2; null for any other.
  std::vector<Vector2>* UVChannel(int channel);
  const std::vector<Vector2>* UVChannel(int channel) const;

  int subMeshCount() const { return static_cast<int>(_subMeshes.size()); }
  void SetSubMeshCount(int count) { _subMeshes.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
  // Empty for an index out of range.
  const std::vector<int>& GetTriangles(int subMesh) const;
  void SetTriangles(std::vector<int> triangles, int subMesh);

  int blendShapeCount() const { return static_cast<int>(_blendShapes.size()); }
  const BlendShape* GetBlendShape(int index) const;
  // Adds a frame to the named shape, making the shape when new; false when a delta list's length is not
  // the vertex count.
  bool AddBlendShapeFrame(const std::string& name, float weight, std::vector<Vector3> deltaVertices,
                          std::vector<Vector3> deltaNormals, std::vector<Vector3> deltaTangents);
  void ClearBlendShapes() { _blendShapes.clear(); }

  // Replaces this mesh with the pieces, in order: each piece brings all its vertices (placed by its
  // matrix when useMatrices, normals and tangents turned and renormalised) and the triangles of its
  // sub-mesh; with mergeSubMeshes all land in one sub-mesh, else one sub-mesh per piece. Bind poses are
  // appended and each piece's bone indices are offset by the bind poses before it. Blend shapes are not
  // carried. A piece without a mesh or with a sub-mesh out of range stops the combine: the pieces before
  // it stay and the failure's message is returned.
  std::optional<std::string> CombineMeshes(const std::vector<CombineInstance>& pieces,
                                           bool mergeSubMeshes = true, bool useMatrices = true);

 private:
  std::vector<std::vector<int>> _subMeshes;
  std::vector<BlendShape> _blendShapes;
};

}  // namespace engine
