#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "shared/util/guid.h"
#include "shared/combat/player_pvp_data.h"

namespace varnhold {

// What the definitions and their managers ask of neighbouring subsystems (local player, quest controllers,
// zones, renderer). Each owner installs its answer when it starts; an answer not installed behaves as
// "not there" (no local player, no controller, no zone), except that atlases, the update flag and the
// loading text fall back to the asset manager and the scene manager. Tests install their own.
struct DefinitionHooks {
  // The loaded sprite atlas of that name, or none.
  std::function<std::shared_ptr<engine::SpriteAtlas>(const std::string& atlasName)> FindSpriteAtlas;
  // The asset manager reports a newer content catalog.
  std::function<bool()> HasUpdate;
  // The loading screen's text (shown as "Loading " and the text).
  std::function<void(const std::string& text)> SetLoadingText;
  // The local player's id, PvP zone state and combat level; none without a local player.
  std::function<std::optional<Guid>()> LocalPlayerGuid;
  std::function<std::optional<PlayerPvpZoneType>()> LocalPlayerPvpZoneType;
  std::function<std::optional<int>()> LocalPlayerCombatLevel;
  // A zone's display name; none for an id the zone manager lacks.
  std::function<std::optional<std::string>(const std::string& zoneName)> ZoneDisplayName;
  // Global shader state of the renderer.
  std::function<void(const std::string& property, const std::string& textureAddress)> SetGlobalTexture;
  std::function<void(const std::string& property, float value)> SetGlobalFloat;
  std::function<void(const std::string& keyword, bool enabled)> SetShaderKeyword;
  // The engine's uniform random integer in [min, max).
  std::function<int(int minInclusive, int maxExclusive)> RandomRange;

  // Sees the loaders' info messages too (the logger discards the info level).
  std::function<void(const std::string& message)> InfoLog;

  static DefinitionHooks& Instance();
  // Back to "not there" (tests).
  static void Reset();

  std::shared_ptr<engine::Sprite> FindSprite(const std::string& atlasName,
                                             const std::string& spriteName) const;
  void Info(const std::string& message) const;
  // Not installed: the asset manager's update flag and the scene manager's loading text.
  bool UpdateAvailable() const;
  void LoadingText(const std::string& text) const;
};

}  // namespace varnhold
