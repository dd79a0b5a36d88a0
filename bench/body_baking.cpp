// Bodies merging and fading: a skinned bake of 10 parts of 5,000 vertices each (one material, so one
// merged mesh), and one frame with 100 bodies of 10 renderers all dissolving at once, with its heap
// allocations per frame (baseline: the same bodies standing still). The sample scenery's bakes report
// the texture pixel cache they leave behind.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "client/sample_map_scenes.h"
#include "client/split_scene_builder.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "entities/appearance/dissolve.h"
#include "world/baking/bat_skinned_mesh_baker.h"
#include "world/baking/bat_texture_packer.h"
#include "world/scenery/show_hide_objects.h"

namespace varnhold {
namespace {

// Measures the merging of skinned parts, frames with many dissolving bodies, and the pixels that
// scenery bakes leave cached. Part makes the synthetic mesh for the merge, where the bake is timed
// and its undoing is not. Bodies builds the crowd for both the dissolving run and its baseline,
// and both pass it to one measuring function, so they differ in whether fades were started. The
// scenery run reads its figures from static data after its engine is gone.
std::shared_ptr<engine::Mesh> Part(int vertices, int bones) {
  auto mesh = std::make_shared<engine::Mesh>("Part");
  // The three remainders repeat together after 7 * 11 * 13 = 1001 vertices, so vertex 1001 lies
  // where vertex 0 does.
  for (int v = 0; v < vertices; ++v) mesh->vertices.emplace_back(float(v % 7), float(v % 11), float(v % 13));
  mesh->normals.assign(static_cast<std::size_t>(vertices), {0, 1, 0});
  mesh->tangents.assign(static_cast<std::size_t>(vertices), {1, 0, 0, 1});
  mesh->uv.assign(static_cast<std::size_t>(vertices), {0.5f, 0.5f});
  std::vector<int> triangles;
  // Triangles share no vertices, and the bound drops an incomplete last one: 5,000 vertices give
  // 1,666 triangles, and the last two vertices stay unused.
  for (int t = 0; t + 2 < vertices; t += 3) triangles.insert(triangles.end(), {t, t + 1, t + 2});
  mesh->SetTriangles(std::move(triangles), 0);
  // One bind pose per bone; the count has to match the bone list that the caller gives the
  // renderer.
  mesh->bindposes.assign(static_cast<std::size_t>(bones), engine::Matrix4x4{});
  // Each vertex hangs on two neighbouring bones with weights that add up to 1. The remainder wraps
  // at the end: with 20 bones, vertex 19 uses bones 19 and 0.
  for (int v = 0; v < vertices; ++v)
    mesh->boneWeights.push_back({v % bones, (v + 1) % bones, 0, 0, 0.7f, 0.3f, 0, 0});
  return mesh;
}

void BM_SkinnedBakeTenPartsOf5000(benchmark::State& state) {
  engine::Engine e;
  engine::SceneObject& body = e.CreateObject("Body");
  body.AddComponent<engine::Animator>();
  // The meshes' bone weights index into this list, so its 20 entries must agree with the 20 passed
  // to Part.
  std::vector<engine::Transform*> bones;
  for (int b = 0; b < 20; ++b)
    bones.push_back(&e.CreateObject("Bone" + std::to_string(b), &body).transform());
  engine::SceneObject& rig = e.CreateObject("Rig", &body);
  auto material = std::make_shared<engine::Material>("Skin");
  for (int p = 0; p < 10; ++p) {
    auto& r = e.CreateObject("Part" + std::to_string(p), &rig).AddComponent<engine::SkinnedMeshRenderer>();
    // Part is called for every renderer, so the bake reads ten separate meshes, 50,000 vertices
    // together, and not one mesh ten times.
    r.sharedMesh = Part(5000, 20);
    r.SetSharedMaterial(material);
    r.bones = bones;
    r.rootBone = bones.front();
  }
  auto& baker = rig.AddComponent<BAT_SkinnedMeshBaker>();
  baker.m_autoBake = false;
  for (auto _ : state) {
    baker.StartBake(&body.transform(), false, nullptr);
    state.PauseTiming();
    // Checked off the clock: any other number of merged meshes would mean the time belongs to a
    // different job, so the run is reported as an error.
    if (baker.BakedNodes.size() != 1) state.SkipWithError("expected one merged mesh");
    // The next iteration has to find the parts unmerged again; the undoing and the frame after it
    // are not timed.
    baker.Unbake();
    e.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SkinnedBakeTenPartsOf5000)->Unit(benchmark::kMillisecond);

struct Bodies {
  // Builds ten renderers and one Dissolve per body, 1,000 renderers for 100 bodies, then runs two
  // frames so that the first frames after creation are over before a caller measures.
  explicit Bodies(int count) {
    for (int b = 0; b < count; ++b) {
      engine::SceneObject& body = e.CreateObject("Body" + std::to_string(b));
      for (int r = 0; r < 10; ++r)
        e.CreateObject("Part" + std::to_string(r), &body).AddComponent<engine::SkinnedMeshRenderer>();
      auto& d = body.AddComponent<Dissolve>();
      d.DissolveTime = 1e9f;  // the fades run through every measured frame
      dissolves.push_back(&d);
    }
    e.RunFrames(2);
  }
  engine::Engine e;
  // Plain pointers to components that live in the engine above; they are of use only as long as
  // their bodies exist.
  std::vector<Dissolve*> dissolves;
};

// The counter is read on entry, so allocations from the caller's set-up are left out. The division
// waits until the loop has ended, when the iteration count is final: 300 allocations over 100
// frames give 3.
void MeasureFrames(benchmark::State& state, Bodies& bodies) {
  const long long before = g_allocations.load();
  for (auto _ : state) bodies.e.Frame();
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                          static_cast<double>(state.iterations()));
}

void BM_HundredBodiesDissolving(benchmark::State& state) {
  Bodies bodies(100);
  for (Dissolve* d : bodies.dissolves) d->DissolveMesh(nullptr, engine::Color{0, 1, 1, 1}, 0);
  bodies.e.RunFrames(5);  // past the set-up, into the per-frame fade
  MeasureFrames(state, bodies);
}
BENCHMARK(BM_HundredBodiesDissolving)->Unit(benchmark::kMicrosecond);

void BM_HundredBodiesStandingBaseline(benchmark::State& state) {
  // The number of bodies has to equal that of the dissolving run, or the two frame times cannot be
  // compared.
  Bodies bodies(100);
  MeasureFrames(state, bodies);
}
BENCHMARK(BM_HundredBodiesStandingBaseline)->Unit(benchmark::kMicrosecond);

// The marsh's baked scenery, once: what the pixel cache holds afterwards.
void BM_SampleSceneryBakes(benchmark::State& state) {
  for (auto _ : state) {
    engine::Engine e;
    WorldLayers::Register(e);
    engine::Scene& scene = e.CreateScene("Marsh");
    // Searching backwards from position 0 can match only at the start, so this picks the scenes
    // whose names begin with that prefix.
    for (const auto& split : SampleMapScenes::Descriptions()) {
      if (split.SceneName.rfind("SaltreedMarsh_Objects", 0) == 0) SplitSceneBuilder::Build(scene, split);
    }
    e.Frame();
  }
  // The engine was destroyed at the end of the loop body, so these figures show what the cache
  // still holds without it.
  state.counters["pixel_cache_textures"] =
      benchmark::Counter(static_cast<double>(BAT_GfxUtil::M_PixelsCache.size()));
  state.counters["pixel_cache_pixels"] =
      benchmark::Counter(static_cast<double>(BAT_GfxUtil::CachedPixelCount()));
  // Worked out from the pixel count and the size of one colour; the container's own overhead is
  // not in it.
  state.counters["pixel_cache_bytes"] =
      benchmark::Counter(static_cast<double>(BAT_GfxUtil::CachedPixelCount() * sizeof(engine::Color)));
}
// One pass only, since a second would start with whatever the first left in the cache.
BENCHMARK(BM_SampleSceneryBakes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
