#pragma once

#include <string_view>

#include "core/services/iplayer_manager.h"
#include "core/services/local_player_subscription.h"
#include "core/scenes/scene_singleton.h"
#include "engine/event.h"
#include "engine/render/quality_detector.h"
#include "engine/render/render.h"

namespace varnhold {

using FloatEvent = engine::Event<float>;
using BoolEvent = engine::Event<bool>;

// The player's device-local choices: read from the stored settings with defaults, applied to the engine,
// the renderer and the other parts, saved on every change. Main thread only.
class SettingsManager : public SceneSingleton<SettingsManager> {
 public:
  // One member per setting; the member's name is its storage key.
  enum class SettingsType {
    MusicVolume = 0,
    SfxVolume = 1,
    TaskNotification = 2,
    AuctionNotification = 3,
    ShowHelmet = 4,
    ShowGrass = 5,
    ScreenTimeout = 6,
    ShowNames = 7,
    RotateMiniMap = 8,
    ViewDistance = 9,
    TextureQuality = 10,
    LimitFps = 11,
    ShowCombatStyleSelection = 12,
    ShowTargetBar = 13,
    FilterChat = 14,
    TransparentWindows = 15,
    PerPixelLighting = 16,
    CellDistance = 17,
    HudScale = 18,
    MaxFps = 19,
    PostProcessing = 20,
    AntiAliasing = 21,
    AmbientOcclusion = 22,
  };

  static std::string_view Key(SettingsType type);
  // The default as text: a float, "true"/"false", or empty (automatic).
  static std::string_view DefaultText(SettingsType type);

  // Quiet time after the last quality change before the engine's level follows.
  static constexpr float kQualityChangeDelaySeconds = 4.f;
  // Devices with less memory stream one cell around the player.
  static constexpr int kLowMemoryMB = 2560;

  // The stored value, else the default (-1 for an empty default).
  static float GetPrefFloat(SettingsType type);
  static bool GetPrefBool(SettingsType type);
  // Writes and flushes the store.
  static void SetPref(SettingsType type, float value);
  static void SetPref(SettingsType type, bool value);

  float MusicVolume = 0;
  float SfxVolume = 0;
  float TextureQuality = -1;
  float ViewDistance = -1;
  float CellDistance = 1;
  float HudScale = 1;
  float MaxFps = 60;
  bool TaskNotification = true;
  bool AuctionNotification = true;
  bool ShowGrass = true;
  bool ScreenTimeout = false;
  bool ShowNames = true;
  bool RotateMap = true;
  bool LimitFps = false;
  bool ShowTargetBar = true;
  bool FilterChat = true;
  bool TransparentWindows = true;
  bool PerPixelLighting = false;
  bool PostProcessing = false;
  bool AntiAliasing = false;
  bool AmbientOcclusion = false;

  // Set in the scene.
  engine::RenderPass* SSAO = nullptr;
  engine::RenderPass* FXAA = nullptr;
  engine::Ref<engine::QualityDetector> qualityDetector;

  FloatEvent OnViewDistanceUpdated;
  FloatEvent OnHudScaleUpdated;
  BoolEvent OnRotateMinimapUpdated;
  BoolEvent OnShowTargetBarUpdated;
  BoolEvent OnTransparentWindowsUpdated;
  BoolEvent OnPostProcessingUpdated;

  // The local player's setting; false before the local player has spawned.
  bool ShowHelmet() const;
  // Ignored before the local player has spawned.
  void SetShowHelmet(bool value);

  void SetMusicVolume(float value);
  void SetSfxVolume(float value);
  void SetTextureQuality(float value);
  void SetViewDistance(float value);
  void SetCellDistance(float value);
  void SetHudScale(float value);
  void SetMaxFps(float value);
  void SetTaskNotification(bool value);
  void SetAuctionNotification(bool value);
  void SetShowGrass(bool value);
  void SetShowTargetBar(bool value);
  void SetTransparentWindows(bool value);
  void SetScreenTimeout(bool value);
  void SetShowNames(bool value);
  void SetRotateMap(bool value);
  void SetFilterChat(bool value);
  void SetLimitFps(bool value);
  void SetPostProcessing(bool value);
  void SetAntiAliasing(bool value);
  void SetAmbientOcclusion(bool value);
  void SetPerPixelLighting(bool value);

  // The main camera renders shadows only at high quality.
  void SetupShadows();
  void RefreshViewDistance();

  // The whole engine quality level that every quality rule reads.
  int QualityLevel() const;
  bool QualityChangePending() const { return _qualityDirty; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnQualityRated();
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void UpdateShaderKeywords();
  void UpdatePixelLightingKeyword();
  void ApplyFrameRate();
  void ApplyScreenSleep();

  bool _qualityDirty = false;
  float _qualityTimer = 0;
  // The local player's, from its spawn to its destroy (the local-player hook sets and clears it).
  ICombatSettingsController* _combatSettingsController = nullptr;
  engine::Ref<engine::QualityDetector> _listenedDetector;
  LocalPlayerSubscription _localPlayer;
};

}  // namespace varnhold
