#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The 3 × 3 part of a matrix in locals, applied without calls: the combine runs over every vertex.
struct Linear {
  float m00, m01, m02, m10, m11, m12, m20, m21, m22;
  static Linear Of(const Matrix4x4& a, bool transposed) {
    if (transposed) return {a(0, 0), a(1, 0), a(2, 0), a(0, 1), a(1, 1), a(2, 1), a(0, 2), a(1, 2), a(2, 2)};
    return {a(0, 0), a(0, 1), a(0, 2), a(1, 0), a(1, 1), a(1, 2), a(2, 0), a(2, 1), a(2, 2)};
  }
  // Turned, then brought back to unit length (a zero vector stays zero).
  Vector3 Unit(float x, float y, float z) const {
    const float rx = m00 * x + m01 * y + m02 * z, ry = m10 * x + m11 * y + m12 * z,
                rz = m20 * x + m21 * y + m22 * z;
    const float len = std::sqrt(rx * rx + ry * ry + rz * rz);
    if (!(len > 1e-20f)) return {rx, ry, rz};
    return {rx / len, ry / len, rz / len};
  }
};

}  // namespace

std::vector<Vector2>* Mesh::UVChannel(int channel) {
  switch (channel) {
    case 0:
      return &uv;
    case 1:
      return &uv2;
    case 2:
      return &uv3;
    default:
      return nullptr;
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

std::optional<std::string> Mesh::CombineMeshes(const std::vector<CombineInstance>& pieces,
                                               bool mergeSubMeshes, bool useMatrices) {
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
  if (anyNormals) normals.reserve(total);
  if (anyTangents) tangents.reserve(total);
  for (int c = 0; c < 3; ++c) {
    if (anyUv[c]) UVChannel(c)->reserve(total);
  }
  if (anyWeights) boneWeights.reserve(total);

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
    const Matrix4x4& m = p.transform;
    if (useMatrices) {
      const Linear l = Linear::Of(m, false);
      const float tx = m(0, 3), ty = m(1, 3), tz = m(2, 3);
      for (const Vector3& v : src.vertices) {
        vertices.push_back({l.m00 * v.x + l.m01 * v.y + l.m02 * v.z + tx,
                            l.m10 * v.x + l.m11 * v.y + l.m12 * v.z + ty,
                            l.m20 * v.x + l.m21 * v.y + l.m22 * v.z + tz});
      }
    } else {
      vertices.insert(vertices.end(), src.vertices.begin(), src.vertices.end());
    }
    if (anyNormals) {
      if (src.normals.size() != n) {
        normals.insert(normals.end(), src.normals.begin(),
                       src.normals.begin() + std::min(n, src.normals.size()));
        normals.resize(vertices.size(), Vector3{});
      } else if (!useMatrices) {
        normals.insert(normals.end(), src.normals.begin(), src.normals.end());
      } else {
        // The inverse transpose keeps normals upright under non-uniform scale.
        const Linear l = Linear::Of(m.inverse(), true);
        for (const Vector3& nrm : src.normals) normals.push_back(l.Unit(nrm.x, nrm.y, nrm.z));
      }
    }
    if (anyTangents) {
      if (src.tangents.size() != n) {
        tangents.insert(tangents.end(), src.tangents.begin(),
                        src.tangents.begin() + std::min(n, src.tangents.size()));
        tangents.resize(vertices.size(), Vector4{});
      } else if (!useMatrices) {
        tangents.insert(tangents.end(), src.tangents.begin(), src.tangents.end());
      } else {
        const Linear l = Linear::Of(m, false);
        for (const Vector4& t : src.tangents) {
          const Vector3 d = l.Unit(t.x, t.y, t.z);
          tangents.push_back({d.x, d.y, d.z, t.w});
        }
      }
    }
    for (int c = 0; c < 3; ++c) {
      if (!anyUv[c]) continue;
      const auto& from = *src.UVChannel(c);
      auto& to = *UVChannel(c);
      to.insert(to.end(), from.begin(), from.begin() + std::min(n, from.size()));
      to.resize(vertices.size(), Vector2{});
    }
    if (anyWeights) {
      const int offset = static_cast<int>(bindposes.size());
      const std::size_t have = std::min(n, src.boneWeights.size());
      for (std::size_t k = 0; k < have; ++k) {
        BoneWeight w = src.boneWeights[k];
        w.boneIndex0 += offset;
        w.boneIndex1 += offset;
        w.boneIndex2 += offset;
        w.boneIndex3 += offset;
        boneWeights.push_back(w);
      }
      boneWeights.resize(vertices.size(), BoneWeight{offset, offset, offset, offset, 0, 0, 0, 0});
    }
    bindposes.insert(bindposes.end(), src.bindposes.begin(), src.bindposes.end());
    if (!mergeSubMeshes) _subMeshes.emplace_back();
    auto& tris = _subMeshes.back();
    tris.reserve(tris.size() + src.GetTriangles(p.subMeshIndex).size());
    for (int index : src.GetTriangles(p.subMeshIndex)) tris.push_back(index + base);
  }
  return std::nullopt;
}

}  // namespace engine
