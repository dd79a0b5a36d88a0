// Loading the whole sample content pack (catalog, every data asset with its schema checks, the map grid)
// against parsing the same JSON files with nlohmann-json alone, in one binary. Counters: "definitions"
// per load, "us_per_1000_definitions", and "ratio" = full load / bare parse (the goal is at most 3).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/definitions/data_assets.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "protocol/client/map_file_codec.h"

namespace varnhold {
namespace {

std::filesystem::path Pack() { return std::filesystem::path(VH_SOURCE_DIR) / "data"; }

std::vector<std::string> PackFiles() {
  std::vector<std::string> texts;
  std::vector<std::filesystem::path> paths{Pack() / "catalog.json"};
  for (const auto& f : std::filesystem::directory_iterator(Pack() / "bundles")) paths.push_back(f.path());
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

// Reads the files and parses them, nothing more.
std::size_t BareParse() {
  std::size_t nodes = 0;
  for (const auto& text : PackFiles()) {
    auto j = nlohmann::json::parse(text);
    nodes += j.size();
  }
  return nodes;
}

std::size_t CountDefinitions(const engine::DataAsset& asset) {
  if (const auto* group = dynamic_cast<const BundleGroupDataBase*>(&asset)) return group->Count();
  return dynamic_cast<const ServerObject*>(&asset) ? 1 : 0;
}

// A fresh engine reads the catalog, loads every data asset of the pack and decodes the map grid.
std::size_t FullLoad() {
  engine::Engine e;
  RegisterDefinitionAssets(e.dataAssets());
  if (!e.assets().LoadContentPack(Pack())) std::abort();
  std::size_t definitions = 0;
  for (const auto& entry : e.assets().catalog().entries) {
    if (entry.kind != engine::AssetKind::Data) continue;
    auto op = e.assets().LoadAssetAsync<engine::DataAsset>(entry.address);
    op.WaitForCompletion();
    auto asset = op.Result();
    if (!asset) continue;  // classes of other modules are not registered here
    definitions += CountDefinitions(*asset);
    if (auto* files = dynamic_cast<MapFileAsset*>(asset.get()); files && entry.address.find("JpsData") != std::string::npos) {
      auto grid = MapFileCodec::LoadGrid(entry.address, files->Files.at(0));
      if (!grid) std::abort();
      benchmark::DoNotOptimize(grid->Width);
    }
    e.assets().Release(op);
  }
  return definitions;
}

void BM_BareParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BareParse());
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMicrosecond);

void BM_FullLoad(benchmark::State& state) {
  std::size_t definitions = 0;
  for (auto _ : state) definitions = FullLoad();
  state.counters["definitions"] = static_cast<double>(definitions);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * definitions));
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMicrosecond);

void BM_LoadVsParseRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double load = 0, parse = 0;
  std::size_t definitions = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    definitions = FullLoad();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(BareParse());
    auto t2 = Clock::now();
    load += std::chrono::duration<double, std::micro>(t1 - t0).count();
    parse += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = parse > 0 ? load / parse : 0;
  state.counters["us_per_1000_definitions"] = definitions ? load / n / static_cast<double>(definitions) * 1000 : 0;
}
BENCHMARK(BM_LoadVsParseRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
