#include "engine/render/mesh.h"

#include <cmath>

namespace engine {

namespace {
Vector3 Normalised(Vector3 v) {
  const float len = v.magnitude();
  return len > 1e-20f ? v / len : v;
}
}  // namespace

std::vector<Vector2>* Mesh::UVChannel(int channel) {
  switch (channel) {
    case 0: return &uv;
    case 1: return &uv2;
    case 2: return &uv3;
    default: return nullptr;
  }
}

const std::vector<Vector2>* Mesh::UVChannel(int channel) const {
  return const_cast<Mesh*>(this)->UVChannel(channel);
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  static const std::vector<int> kNone;
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNone;
  return _subMeshes[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
  if (subMesh < 0) return;
  if (subMesh >= subMeshCount()) SetSubMeshCount(subMesh + 1);
  _subMeshes[static_cast<std::size_t>(subMesh)] = std::move(triangles);
}

const BlendShape* Mesh::GetBlendShape(int index) const {
  if (index < 0 || index >= blendShapeCount()) return nullptr;
  return &_blendShapes[static_cast<std::size_t>(index)];
}

bool Mesh::AddBlendShapeFrame(const std::string& shapeName, float weight, std::vector<Vector3> dv,
                              std::vector<Vector3> dn, std::vector<Vector3> dt) {
  const std::size_t n = vertices.size();
  if (dv.size() != n || (!dn.empty() && dn.size() != n) || (!dt.empty() && dt.size() != n)) return false;
  BlendShape* shape = nullptr;
  for (auto& s : _blendShapes) {
    if (s.name == shapeName) shape = &s;
  }
  if (!shape) {
    _blendShapes.push_back({shapeName, {}});
    shape = &_blendShapes.back();
  }
  shape->frames.push_back({weight, std::move(dv), std::move(dn), std::move(dt)});
  return true;
}

std::optional<std::string> Mesh::CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes,
                                               bool useMatrices) {
  vertices.clear();
  normals.clear();
  tangents.clear();
  uv.clear();
  uv2.clear();
  uv3.clear();
  bindposes.clear();
  boneWeights.clear();
  _subMeshes.clear();
  _blendShapes.clear();
  if (mergeSubMeshes) _subMeshes.emplace_back();

  // A channel that some pieces lack is filled with defaults for them, so it stays as long as the vertices.
  bool anyNormals = false, anyTangents = false, anyUv[3] = {false, false, false}, anyWeights = false;
  for (const auto& p : pieces) {
    if (!p.mesh) break;
    anyNormals |= !p.mesh->normals.empty();
    anyTangents |= !p.mesh->tangents.empty();
    for (int c = 0; c < 3; ++c) anyUv[c] |= !p.mesh->UVChannel(c)->empty();
    anyWeights |= !p.mesh->boneWeights.empty();
  }

  std::size_t total = 0;
  for (const auto& p : pieces) total += p.mesh ? p.mesh->vertices.size() : 0;
  vertices.reserve(total);

  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const CombineInstance& p = pieces[i];
    if (!p.mesh) return "Combine piece " + std::to_string(i) + " has no mesh";
    const Mesh& src = *p.mesh;
    if (p.subMeshIndex < 0 || p.subMeshIndex >= src.subMeshCount()) {
      return "Combine piece " + std::to_string(i) + " asks for sub-mesh " + std::to_string(p.subMeshIndex) +
             " of a mesh with " + std::to_string(src.subMeshCount());
    }
    const int base = vertexCount();
    const std::size_t n = src.vertices.size();
    const Matrix4x4 normalMatrix = useMatrices ? p.transform.inverse() : Matrix4x4{};
    for (Vector3 v : src.vertices) vertices.push_back(useMatrices ? p.transform.MultiplyPoint3x4(v) : v);
    if (anyNormals) {
      for (std::size_t k = 0; k < n; ++k) {
        Vector3 nrm = k < src.normals.size() ? src.normals[k] : Vector3{};
        if (useMatrices) {
          // The inverse transpose keeps normals upright under non-uniform scale.
          const Matrix4x4& a = normalMatrix;
          nrm = Normalised({a(0, 0) * nrm.x + a(1, 0) * nrm.y + a(2, 0) * nrm.z,
                            a(0, 1) * nrm.x + a(1, 1) * nrm.y + a(2, 1) * nrm.z,
                            a(0, 2) * nrm.x + a(1, 2) * nrm.y + a(2, 2) * nrm.z});
        }
        normals.push_back(nrm);
      }
    }
    if (anyTangents) {
      for (std::size_t k = 0; k < n; ++k) {
        Vector4 t = k < src.tangents.size() ? src.tangents[k] : Vector4{};
        if (useMatrices) {
          const Vector3 d = Normalised(p.transform.MultiplyVector({t.x, t.y, t.z}));
          t = {d.x, d.y, d.z, t.w};
        }
        tangents.push_back(t);
      }
    }
    for (int c = 0; c < 3; ++c) {
      if (!anyUv[c]) continue;
      const auto& from = *src.UVChannel(c);
      auto& to = *UVChannel(c);
      for (std::size_t k = 0; k < n; ++k) to.push_back(k < from.size() ? from[k] : Vector2{});
    }
    if (anyWeights) {
      const int offset = static_cast<int>(bindposes.size());
      for (std::size_t k = 0; k < n; ++k) {
        BoneWeight w = k < src.boneWeights.size() ? src.boneWeights[k] : BoneWeight{};
        w.boneIndex0 += offset;
        w.boneIndex1 += offset;
        w.boneIndex2 += offset;
        w.boneIndex3 += offset;
        boneWeights.push_back(w);
      }
    }
    bindposes.insert(bindposes.end(), src.bindposes.begin(), src.bindposes.end());
    if (!mergeSubMeshes) _subMeshes.emplace_back();
    auto& tris = _subMeshes.back();
    for (int index : src.GetTriangles(p.subMeshIndex)) tris.push_back(index + base);
  }
  return std::nullopt;
}

}  // namespace engine
