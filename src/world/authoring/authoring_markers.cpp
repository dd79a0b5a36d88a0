/*
 * Supplies the working parts of the authoring components: the colours of tile types, the gathering
 * of a zone's boxes, and the JSON reading and writing of mesh combination assets.
 */
#include "world/authoring/authoring_markers.h"

#include <nlohmann/json.hpp>

#include "world/authoring/terrain_rule_graphs.h"

namespace varnhold {

std::optional<engine::Color> TileTypeZone::TileTypeColor(varnhold::TileType type) {
  using enum varnhold::TileType;
  switch (type) {
    case Walkable: return engine::Color{0, 1, 1, 1};
    case InsideBuilding: return engine::Color{0.5f, 0.5f, 0.5f, 1};
    case RedWilderness: return engine::Color{1, 0, 1, 1};
    case BlackWilderness: return engine::Color{0, 0, 0, 1};
    case OrangeWilderness: return engine::Color{1, 0.92156863f, 0.015686275f, 1};
    case SafeZone: return engine::Color{0, 1, 0, 1};
    case Arena: return engine::Color{0, 0, 1, 1};
    case Collision: break;
  }
  // Reached by Collision and by any value without a case of its own.
  return std::nullopt;
}

void TileTypeZone::OnEnable() {
  // Emptied first, so enabling the zone again does not list its boxes twice.
  BoxColliders.clear();
  for (engine::BoxCollider* box : object().GetComponents<engine::BoxCollider>()) BoxColliders.emplace_back(box);
  // A box that is already assigned is kept; otherwise the first one found is used.
  if (!BoxCollider && !BoxColliders.empty()) BoxCollider = BoxColliders.front();
}

void RegisterAuthoringAssets(engine::DataAssetRegistry& registry) {
  RegisterTerrainRuleGraphAssets(registry);
  registry.Register<MeshCombinationDefinitions>(
      "MeshCombinationDefinitions",
      [](const nlohmann::json& j, MeshCombinationDefinitions& a) {
        a.MeshCombinations.clear();
        // A missing list reads as empty, and an entry without Combinations still adds an empty
        // definition.
        for (const auto& entry : j.value("MeshCombinations", nlohmann::json::array())) {
          MeshCombinationDefinition d;
          d.Combinations = entry.value("Combinations", std::vector<std::string>{});
          a.MeshCombinations.push_back(std::move(d));
        }
      },
      [](const MeshCombinationDefinitions& a, nlohmann::json& j) {
        // Created as an array so that an empty list is written as one and not as null.
        nlohmann::json list = nlohmann::json::array();
        for (const auto& d : a.MeshCombinations) list.push_back({{"Combinations", d.Combinations}});
        j["MeshCombinations"] = std::move(list);
      });
}

}  // namespace varnhold
