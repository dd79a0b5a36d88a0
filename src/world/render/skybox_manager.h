#pragma once

#include <memory>

#include "core/scenes/scene_singleton.h"
#include "core/services/iskybox_manager.h"
#include "engine/math_types.h"
#include "engine/render/material.h"

namespace varnhold {

// Owns the sky: the skybox material, fog, the reflection source and the global sky-ambient colour that
// the scenery shaders read. Walking into another zone cross-fades the sky over one second through a
// temporary blend material; a map load or a teleport changes it at once. Main thread.
class SkyboxManager : public SceneSingleton<SkyboxManager>, public ISkyboxManager {
 public:
  static constexpr const char* FadeAmountProperty = "_FadeAmount";
  static constexpr const char* FadeTintProperty = "_Tint2";
  static constexpr const char* FadeTextureProperty = "_Tex2";
  static constexpr const char* MainTintProperty = "_Tint";
  static constexpr const char* MainTextureProperty = "_Tex";
  static constexpr const char* SkyAmbientProperty = "_SkyAmbient";

  static SkyboxManager* Instance() { return SceneSingleton<SkyboxManager>::Instance(); }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void SetupFogAndSkybox(std::shared_ptr<engine::Material> skybox, engine::Color skyAmbient,
                         bool immediate) override;
  void SetupFogAndReflectionMap();
  void OnFadeComplete();
  void ClearTempSkybox();

  bool Fading() const { return _fading; }
  const std::shared_ptr<engine::Material>& TempSkybox() const { return _tempSkybox; }

 private:
  // Fog is on exactly at texture qualities above 2.
  bool FogEnabled() const;

  float _fadeTimeTotalSecs = 1;
  bool _fading = false;
  float _fadeTimeRemaining = 0;
  engine::Color _mainFogColor{};
  engine::Color _fadeFogColor{};
  std::shared_ptr<engine::Material> _tempSkybox;
  std::shared_ptr<engine::Material> _newSkybox;
  engine::Color _oldAmbientColor{};
  engine::Color _newAmbientColor{};
  bool _registered = false;
};

}  // namespace varnhold
