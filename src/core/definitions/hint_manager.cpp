/*
 * Loads the hint list and picks one entry among those that fit the local player's combat level.
 * GetHint reads the level through a hook, filters the list with IsValidHint and then draws an
 * index.
 */
#include "core/definitions/hint_manager.h"

namespace varnhold {

engine::Routine HintManager::Load() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.SkipsWhenLoaded = false;
  spec.LoadingText = "Hints";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* data = dynamic_cast<HintData*>(&asset)) _hints = data->Hints;
  });
  co_yield nested;
}

bool HintManager::IsValidHint(int playerCombatLevel, const HintAsset& hint) {
  if (!hint.HasLevelRange) return true;
  // Both ends count: a range of 10 to 20 admits 10 and 20 but not 21. The level -1 of a missing
  // player fails a range that starts at 0 or higher.
  return playerCombatLevel >= hint.MinCombatLevel && playerCombatLevel <= hint.MaxCombatLevel;
}

int HintManager::GetPlayerCombatLevel() {
  const auto& hooks = DefinitionHooks::Instance();
  auto level = hooks.LocalPlayerCombatLevel ? hooks.LocalPlayerCombatLevel() : std::nullopt;
  return level ? *level : -1;
}

std::string HintManager::GetHint() const {
  const int level = GetPlayerCombatLevel();
  std::vector<const HintAsset*> candidates;
  for (const auto& hint : _hints) {
    if (IsValidHint(level, hint)) candidates.push_back(&hint);
  }
  // An empty range would index an empty list.
  if (candidates.empty()) return std::string();
  const auto& hooks = DefinitionHooks::Instance();
  const int count = static_cast<int>(candidates.size());
  int index = hooks.RandomRange ? hooks.RandomRange(0, count) : 0;
  // The hook's result becomes a vector index, so a value outside the list falls back to the first
  // candidate.
  if (index < 0 || index >= count) index = 0;
  return candidates[static_cast<std::size_t>(index)]->Hint;
}

}  // namespace varnhold
