/*
 * Merges the meshes below a baker into a few large ones, one group for each shader. Start prepares
 * the shader configurations and then lets the base class bake. Bake has the collector sort every
 * mesh and material pair into groups, each group bakes its textures and coordinates and merges its
 * units in chunks, and afterwards the source components are cleared. Groups reach the running
 * baker through BAT_BakerBase::Current to register the materials and meshes they make, so a bake
 * should begin with StartBake.
 */
#include "world/baking/bat_deep_baker.h"

#include <algorithm>
#include <cstdint>

#include "engine/asset_system.h"
#include "engine/engine.h"
#include "world/baking/bat_mild_baker.h"
#include "world/baking/bat_node_util.h"

namespace varnhold {

namespace {
// Parts of a shader that has no configuration merge with their textures untouched.
const BAT_ShaderConfig& DefaultConfig() {
  static const BAT_ShaderConfig config;
  return config;
}
}  // namespace

// Mesh instance 7 with sub-mesh 2 gives 2 + 10 * 7 = 72. The sum is unsigned so that large or
// negative instance ids wrap round instead of overflowing a signed int.
int BAT_BakeGroup_Deep::SubMeshKey(const engine::Mesh& mesh, int subMeshID) {
  const std::uint32_t key =
      static_cast<std::uint32_t>(subMeshID) + 10u * static_cast<std::uint32_t>(mesh.InstanceId());
  return static_cast<int>(key);
}

const BAT_ShaderConfig& BAT_BakeGroup_Deep::Config() {
  return m_shaderConfig ? *m_shaderConfig : DefaultConfig();
}

// Adds one unit for a filter and one of its materials. The material must not be null; a missing
// filter or mesh still adds a unit, but one that has no geometry to merge.
void BAT_BakeGroup_Deep::CollectMeshFilter(engine::MeshFilter* meshFilter,
                                           const std::shared_ptr<engine::Material>& material, int subMeshID) {
  auto unit = std::make_shared<BAT_BakeUnit_Deep>();
  // Taken before the unit is added, so the ID equals its index in m_BakeUnits.
  unit->m_ID = Count();
  m_BakeUnits.push_back(unit);
  // The first material is copied and becomes the one the whole group is drawn with, leaving the
  // source material unchanged. Later materials contribute just the textures named in the
  // configuration.
  if (!m_mainMaterial) {
    m_mainMaterial = material->Copy();
    if (BAT_BakerBase* current = BAT_BakerBase::Current.get()) current->MarkAsset(m_mainMaterial);
  }
  unit->SetMeshFilter(meshFilter);
  const BAT_ShaderConfig& config = Config();
  if (meshFilter && meshFilter->sharedMesh) {
    const engine::Mesh& mesh = *meshFilter->sharedMesh;
    unit->m_hashID = SubMeshKey(mesh, subMeshID);
    // Objects that share a mesh share its recorded sub-mesh and coordinates, so these are added
    // once.
    if (!m_subMeshes.contains(unit->m_hashID)) {
      m_subMeshes[unit->m_hashID] = {unit->m_hashID, meshFilter->sharedMesh, subMeshID};
      for (int c = 0; c < 3; ++c) {
        if (config.m_uvConfigs[static_cast<std::size_t>(c)]->UVTextureNum() > 0)
          Channel(c).AddUVs(unit->m_hashID, *mesh.UVChannel(c));
      }
    }
  }
  // Textures, unlike coordinates, are added for every unit, as units with the same mesh can have
  // different materials.
  for (int c = 0; c < 3; ++c) {
    const BAT_UVConfig& channel = *config.m_uvConfigs[static_cast<std::size_t>(c)];
    for (std::size_t k = 0; k < channel.m_uvTxtures.size(); ++k) {
      Channel(c)
          .GetTexturePakcer(static_cast<int>(k))
          ->AddTexture(material->GetTexture(channel.m_uvTxtures[k].m_textureName));
    }
  }
}

// Needs at least one collected unit, since the first one brings the main material. A null
// shaderConfig keeps the configuration set earlier.
void BAT_BakeGroup_Deep::Bake(engine::Transform& root,
                              const std::shared_ptr<BAT_ShaderConfig>& shaderConfig) {
  if (shaderConfig) m_shaderConfig = shaderConfig;
  const BAT_ShaderConfig& config = Config();
  std::vector<BAT_BakeUnit_Deep*> units;
  // The cast relies on the group holding only BAT_BakeUnit_Deep units, the kind CollectMeshFilter
  // adds.
  for (const auto& u : m_BakeUnits) units.push_back(static_cast<BAT_BakeUnit_Deep*>(u.get()));
  // All units go through the channels before any merging, because the merge below takes its
  // coordinates from the units.
  for (int c = 0; c < 3; ++c)
    Channel(c).Bake(*config.m_uvConfigs[static_cast<std::size_t>(c)], units, *m_mainMaterial);

  std::vector<int> counts;
  for (BAT_BakeUnit_Deep* u : units) {
    auto it = m_subMeshes.find(u->m_hashID);
    // Units without geometry count 0 instead of being left out, so chunk indices stay valid for
    // units. The others count their mesh's full vertex total: a mesh of 1000 vertices with 3
    // materials adds 3000.
    counts.push_back(u->MeshFilter() && it != m_subMeshes.end() ? it->second.m_mesh->vertexCount() : 0);
  }
  const auto chunks = BAT_Chunks(counts);
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    engine::Transform& chunk =
        BAT_NodeUtil::CreateChild(root, root.object().name + "_mesh_" + std::to_string(c));
    auto mesh = std::make_shared<engine::Mesh>(chunk.object().name);
    if (BAT_BakerBase* current = BAT_BakerBase::Current.get()) current->MarkAsset(mesh);
    std::vector<engine::CombineInstance> pieces;
    std::vector<BAT_BakeUnit_Deep*> used;
    for (int i = chunks[c].first; i < chunks[c].second; ++i) {
      BAT_BakeUnit_Deep* u = units[static_cast<std::size_t>(i)];
      auto it = m_subMeshes.find(u->m_hashID);
      if (!u->MeshFilter() || it == m_subMeshes.end()) continue;
      // Each piece carries its object's world matrix, so objects sharing a mesh keep their own
      // places.
      pieces.push_back(
          {it->second.m_mesh, it->second.m_subMeshID, u->MeshFilter()->transform().localToWorldMatrix()});
      // Kept in the same order as pieces, so that the coordinates gathered below line up with the
      // merged vertices.
      used.push_back(u);
    }
    // A failure is logged and the chunk still gets its components.
    if (auto failure = mesh->CombineMeshes(pieces, true, true))
      BAT_LogCombineFailure(chunks[c].second - chunks[c].first, *failure);
    // Rewritten coordinates replace a channel only when every merged vertex has one.
    for (int channel = 0; channel < 3; ++channel) {
      std::vector<engine::Vector2> gathered;
      gathered.reserve(static_cast<std::size_t>(mesh->vertexCount()));
      for (BAT_BakeUnit_Deep* u : used) {
        if (const auto& uvs = u->UVs(channel)) gathered.insert(gathered.end(), uvs->begin(), uvs->end());
      }
      // If pieces of 100 and 200 vertices are merged and just the first has new coordinates, 100
      // does not match 300 and the channel stays as merged.
      if (!gathered.empty() && gathered.size() == static_cast<std::size_t>(mesh->vertexCount()))
        *mesh->UVChannel(channel) = std::move(gathered);
    }
    engine::SceneObject& o = chunk.object();
    engine::MeshFilter* filter = o.GetComponent<engine::MeshFilter>();
    if (!filter) filter = &o.AddComponent<engine::MeshFilter>();
    filter->sharedMesh = mesh;
    engine::MeshRenderer* renderer = o.GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = &o.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(m_mainMaterial);
  }
}

// Objects lacking a mesh or a mesh renderer are passed over. Groups are keyed by shader pointer,
// and materials without a shader share one group under the null key.
void BAT_GroupCollector_Deep::Collect(BAT_BakerBase& baker) {
  for (engine::MeshFilter* filter :
       BAT_NodeUtil::ListAllInChildren<engine::MeshFilter>(&baker.transform(), true)) {
    if (!filter->sharedMesh) continue;
    auto* renderer = filter->object().GetComponent<engine::MeshRenderer>();
    if (!renderer) continue;
    const auto materials = renderer->sharedMaterials();
    // A material's position doubles as the sub-mesh number: a renderer with two materials gives
    // units for sub-meshes 0 and 1.
    for (std::size_t i = 0; i < materials.size(); ++i) {
      const auto& material = materials[i];
      if (!material) continue;
      engine::Shader* shader = material->shader.get();
      BAT_BakeGroup_Deep* group = Find(shader);
      if (!group) {
        auto made = std::make_shared<BAT_BakeGroup_Deep>();
        made->m_shader = material->shader;
        made->SetBakeConfig(m_owner.FindConfig(shader));
        m_groupTables.emplace_back(shader, made);
        // The table holds the group by shared pointer, so this pointer stays valid when the table
        // grows.
        group = made.get();
      }
      group->CollectMeshFilter(filter, material, static_cast<int>(i));
    }
  }
}

// A configuration list that is present, even an empty one, is used as it stands; a missing one is
// built from the scene, and only when the baker is to bake by itself.
void BAT_DeepBaker::Start() {
  if (!m_uvConfigs) {
    if (!m_autoBake) {
      BAT_BakerBase::Start();
      return;
    }
    Refresh(true);
    if (!m_uvConfigs) {
      BAT_BakerBase::Start();
      return;
    }
  }
  for (const auto& config : *m_uvConfigs) {
    config->Init();
    // The lookup must be filled before the base class's Start, which may bake at once and asks
    // FindConfig for each shader. If two configurations name the same shader, the later one wins.
    m_uvConfigsQT[config->Shader().get()] = config;
  }
  BAT_BakerBase::Start();
}

// Brings the configurations in line with the shaders in use below the baker. With configurations
// for A and B and renderers using B and C, B is kept, A is dropped and C gets a new one. Unless
// forced, a list that already has entries is left alone.
void BAT_DeepBaker::Refresh(bool forceRefresh) {
  if (!forceRefresh && m_uvConfigs && !m_uvConfigs->empty()) return;
  std::vector<std::pair<std::shared_ptr<engine::Shader>, std::vector<std::shared_ptr<engine::Material>>>>
      found;
  for (engine::MeshRenderer* r : object().GetComponentsInChildren<engine::MeshRenderer>(false)) {
    if (!r->enabled()) continue;
    for (const auto& material : r->sharedMaterials()) {
      if (!material || !material->shader) continue;
      auto it = std::find_if(found.begin(), found.end(),
                             [&](const auto& f) { return f.first == material->shader; });
      if (it == found.end()) {
        found.emplace_back(material->shader, std::vector<std::shared_ptr<engine::Material>>{});
        it = std::prev(found.end());
      }
      // A material used by several renderers is listed once.
      if (std::find(it->second.begin(), it->second.end(), material) == it->second.end())
        it->second.push_back(material);
    }
  }
  std::vector<std::shared_ptr<BAT_ShaderConfig>> result;
  if (m_uvConfigs) {
    for (const auto& config : *m_uvConfigs) {
      if (!config) continue;
      const bool present =
          std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.first == config->Shader(); });
      if (!present) continue;
      config->Init();
      result.push_back(config);
    }
  }
  for (const auto& entry : found) {
    // A plain reference: lambdas cannot capture a structured binding everywhere we build.
    const auto& shader = entry.first;
    const bool kept =
        std::any_of(result.begin(), result.end(), [&](const auto& c) { return c->Shader() == shader; });
    if (!kept) result.push_back(std::make_shared<BAT_ShaderConfig>(shader));
  }
  for (const auto& config : result) {
    auto it =
        std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == config->Shader(); });
    // The search cannot miss: kept configurations were checked against found, and the new ones
    // were made from it.
    config->m_mateirals = it->second;
  }
  m_uvConfigs = std::move(result);
}

// Null means no configuration, and the group then falls back on the default one.
std::shared_ptr<BAT_ShaderConfig> BAT_DeepBaker::FindConfig(const engine::Shader* shader) const {
  if (!m_uvConfigs) return nullptr;
  auto it = m_uvConfigsQT.find(shader);
  return it == m_uvConfigsQT.end() ? nullptr : it->second;
}

engine::SceneObject* BAT_DeepBaker::Bake(bool) {
  // Collecting comes before the result node is created, so this bake's own merged meshes are not
  // picked up as sources.
  m_collector.Collect(*this);
  engine::Transform& all = BAT_NodeUtil::CreateChild(Node(), "__AllBaked");
  const auto groups = m_collector.Groups();
  int n = 0;
  // A list of base pointers, because ClearMeshComponents cannot take the vector of derived ones.
  std::vector<std::shared_ptr<BAT_BakeGroup>> list;
  for (const auto& group : groups) {
    list.push_back(group);
    if (group->Count() == 0) continue;
    engine::Transform& node = BAT_NodeUtil::CreateChild(all, "__shader_" + std::to_string(n++));
    group->Bake(node, FindConfig(group->m_shader.get()));
  }
  // Must wait until every group is baked, since merging reads the filters and their transforms.
  ClearMeshComponents(list);
  // Without this a second bake would add its units to the groups of the first.
  m_collector.Clear();
  engine().assets().UnloadUnusedAssets();
  // Called last, when the merged objects are complete and the sources have been cleared.
  if (OnBaked) OnBaked();
  return &all.object();
}

}  // namespace varnhold
