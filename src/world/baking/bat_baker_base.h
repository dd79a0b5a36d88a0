#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"

namespace varnhold {

enum class ClearMeshSetting { Nothing = 0, MeshFilters = 1, FiltersAndRenderers = 2 };
enum class ClearSkinnedMeshSetting { Nothing = 0, SkinnedRenderers = 1 };

class BAT_BakerBase;

class BAT_BakeUnit {
 public:
  virtual ~BAT_BakeUnit() = default;
};

// A unit drawn from a static mesh component.
class BAT_BakeUnit_Mesh : public BAT_BakeUnit {
 public:
  BAT_BakeUnit_Mesh* SetMeshFilter(engine::MeshFilter* filter) {
    m_meshFilter = filter;
    return this;
  }
  engine::MeshFilter* MeshFilter() const { return m_meshFilter.get(); }

 protected:
  engine::Ref<engine::MeshFilter> m_meshFilter;
};

class BAT_BakeGroup {
 public:
  virtual ~BAT_BakeGroup() = default;
  std::vector<std::shared_ptr<BAT_BakeUnit>> m_BakeUnits;
  int Count() const { return static_cast<int>(m_BakeUnits.size()); }
  // Null outside 0 to Count() - 1.
  BAT_BakeUnit* operator[](int i) const {
    return i >= 0 && i < Count() ? m_BakeUnits[static_cast<std::size_t>(i)].get() : nullptr;
  }
};

// Groups by key, kept in the order their keys first came.
template <class K, class G>
class BAT_Collecor {
 public:
  virtual ~BAT_Collecor() = default;
  std::vector<std::shared_ptr<G>> Groups() const {
    std::vector<std::shared_ptr<G>> out;
    for (const auto& [key, group] : m_groupTables) out.push_back(group);
    return out;
  }
  void Clear() { m_groupTables.clear(); }
  virtual void Collect(BAT_BakerBase& baker) = 0;

 protected:
  G* Find(const K& key) const {
    for (const auto& [k, g] : m_groupTables) {
      if (k == key) return g.get();
    }
    return nullptr;
  }
  std::vector<std::pair<K, std::shared_ptr<G>>> m_groupTables;
};

// The common part of the bakers that merge the meshes under their object.
class BAT_BakerBase : public engine::Component {
 public:
  static constexpr int MaxBakingVertex = 0xFFFF;

  bool m_autoBake = true;
  ClearMeshSetting m_clearSetting = ClearMeshSetting::FiltersAndRenderers;
  std::function<void()> OnBaked;
  bool m_hasBaked = false;
  engine::Transform* m_transform = nullptr;
  // The baker most recently started; what a bake creates is registered with it.
  static engine::Ref<BAT_BakerBase> Current;
  engine::Transform* CombinedRoot = nullptr;
  std::vector<engine::Ref<engine::Renderer>> HiddenRenderers;
  std::vector<engine::Ref<engine::SceneObject>> BakedNodes;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Returns the object that holds the result.
  virtual engine::SceneObject* Bake(bool bakeOffline) = 0;
  virtual void ClearMeshComponents(const std::vector<std::shared_ptr<BAT_BakeGroup>>& groups);
  virtual void ClearMeshComponents(BAT_BakeGroup& group);

  // The whole bake runs within the call.
  engine::SceneObject* StartBake(engine::Transform* combinedRoot, bool bakeOffline,
                                 std::function<void()> onBaked);
  void DestroyBakedNodes();
  void Unbake();
  void MarkAsset(std::shared_ptr<engine::Object> asset) { m_assetsCreated.push_back(std::move(asset)); }
  const std::vector<std::shared_ptr<engine::Object>>& AssetsCreated() const { return m_assetsCreated; }

 protected:
  engine::Transform& Node() { return m_transform ? *m_transform : transform(); }
  std::vector<std::shared_ptr<engine::Object>> m_assetsCreated;
};

// Cuts units, in order, into runs whose vertex totals stay below MaxBakingVertex; a unit that alone
// reaches it runs by itself. Returns [begin, end) index pairs.
std::vector<std::pair<int, int>> BAT_Chunks(const std::vector<int>& vertexCounts);

}  // namespace varnhold
