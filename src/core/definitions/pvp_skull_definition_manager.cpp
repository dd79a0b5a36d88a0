/*
 * Fills the PvP level table from a bundle asset, then flattens the level thresholds into an array,
 * so that finding the level for a threat is an index and not a search. BuildTables fills
 * _definitions; BuildThreatKeys reads it to set the threat range, _threatKeys and InvaderSkull;
 * GetDefinition clamps a threat into that range and follows the key back into the table.
 * BuildThreatKeys must run again after each BuildTables, or the keys still describe the old table.
 */
#include "core/definitions/pvp_skull_definition_manager.h"

#include <algorithm>

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/data_assets.h"
#include "shared/util/logger.h"

namespace varnhold {

engine::Routine PvpSkullDefinitionManager::LoadItems() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "PvP Skulls";
  spec.StartInfo = "Loading PvP Data";
  spec.EndInfo = "Finished Loading PvP Data";
  auto nested = RunLoad(
      engine::Ref<engine::Object>(this), spec,
      [this](engine::DataAsset& asset) {
        // An asset of another type gives a null cast and is ignored.
        if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
      },
      [this] { BuildThreatKeys(); });
  co_yield nested;
}

void PvpSkullDefinitionManager::BuildTables(BundleGroupDataBase& group) {
  _definitions.Clear();
  for (auto& level : ConstantEntries<PvpSkullLevelDefinitionObject>(group, DataAssetPath)) {
    if (!_definitions.Add(level->ServerId(), level)) {
      Logger::Instance().LogError(std::string(DataAssetPath).append(": two PvP levels with server id ") +
                                      std::to_string(level->ServerId()) + "; the first is kept",
                                  false, false);
    }
  }
  Progress = 1.0f;
}

void PvpSkullDefinitionManager::BuildThreatKeys() {
  auto levels = PvpSkullLevels();
  _threatKeys.clear();
  InvaderSkull.reset();
  if (levels.empty()) {
    MinThreatValue = MaxThreatValue = 0;
    Logger::Instance().LogError(std::string(DataAssetPath).append(": no PvP skull levels"), false, false);
    return;
  }
  auto amount = [](const auto& l) { return l->PvpSkullLevelDefinitionData.ThreatAmountForLevel; };
  // This sorts a copy of the pointers, so the table keeps its order. The sort is stable, so levels
  // with equal thresholds stay in table order, which decides the winner below.
  std::stable_sort(levels.begin(), levels.end(),
                   [&](const auto& a, const auto& b) { return amount(a) < amount(b); });
  MinThreatValue = amount(levels.front());
  MaxThreatValue = amount(levels.back());
  // Widened to 64 bits first, as the difference of two int32 values can overflow. Both ends count:
  // 0 to 100 gives 101.
  const std::int64_t span = static_cast<std::int64_t>(MaxThreatValue) - MinThreatValue + 1;
  // The table holds one entry per threat value; authored thresholds stay small.
  constexpr std::int64_t kMaxSpan = 1 << 22;
  if (span > kMaxSpan) {
    Logger::Instance().LogError(std::string(DataAssetPath).append(": PvP threat thresholds span too wide"),
                                false, false);
    // With the range collapsed to one value, each threat clamps to index 0 and gets the lowest
    // level.
    MaxThreatValue = MinThreatValue;
    _threatKeys.assign(1, levels.front()->ServerId());
  } else {
    _threatKeys.assign(static_cast<std::size_t>(span), 0);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const auto d = static_cast<std::size_t>(static_cast<std::int64_t>(amount(levels[i])) - MinThreatValue);
      if (i + 1 < levels.size()) {
        const auto next =
            static_cast<std::size_t>(static_cast<std::int64_t>(amount(levels[i + 1])) - MinThreatValue);
        // With thresholds 0, 10 and 50, keys 0 to 9 hold the first level, 10 to 49 the second and
        // 50 the third. Equal thresholds make this range empty, so the last of them wins.
        for (std::size_t k = d; k < next; ++k) _threatKeys[k] = levels[i]->ServerId();
      } else {
        _threatKeys[d] = levels[i]->ServerId();
      }
    }
  }
  // Walks a fresh copy in table order, not the sorted one, so threshold plays no part in which
  // invader level is taken.
  for (const auto& level : PvpSkullLevels()) {
    if (level->PvpSkullLevelDefinitionData.PvpZoneType == PlayerPvpZoneType::Invader) {
      InvaderSkull = level;
      break;
    }
  }
  if (!InvaderSkull)
    Logger::Instance().LogError(std::string(DataAssetPath).append(": no invader PvP level"), false, false);
}

std::vector<std::shared_ptr<PvpSkullLevelDefinitionObject>> PvpSkullDefinitionManager::PvpSkullLevels()
    const {
  std::vector<std::shared_ptr<PvpSkullLevelDefinitionObject>> out;
  out.reserve(_definitions.Size());
  for (const auto& [id, level] : _definitions) out.push_back(level);
  return out;
}

std::shared_ptr<PvpSkullLevelDefinitionObject> PvpSkullDefinitionManager::GetDefinition(
    std::int32_t threat) const {
  if (_threatKeys.empty()) return nullptr;
  const std::int32_t clamped = std::clamp(threat, MinThreatValue, MaxThreatValue);
  const auto index = static_cast<std::size_t>(static_cast<std::int64_t>(clamped) - MinThreatValue);
  if (index >= _threatKeys.size()) return nullptr;
  return PvpSkullLevelDefinitionExtensions::GetDefinition(_definitions, _threatKeys[index]);
}

std::shared_ptr<PvpSkullLevelDefinitionObject> PvpSkullLevelDefinitionExtensions::GetDefinition(
    const PvpSkullLevelMap& definitions, std::int32_t serverId) {
  const auto* found = definitions.Find(serverId);
  return found ? *found : nullptr;
}

}  // namespace varnhold
