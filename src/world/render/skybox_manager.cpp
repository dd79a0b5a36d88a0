/*
 * Changes the sky either at once or through a timed fade. A fade puts a blend copy of the new
 * material in the sky, Update lowers its fade weight from 1 to 0, and OnFadeComplete then repeats
 * the request as an immediate one to install the real material. The ambient colour and, when fog
 * is on, the fog colour follow the same weight.
 */
#include "world/render/skybox_manager.h"

#include <algorithm>

#include "core/settings/settings_manager.h"
#include "engine/render/render.h"

namespace varnhold {
namespace {

// a + (b - a) * t per channel, in single precision as the shaders blend.
engine::Color Blend(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void SkyboxManager::Awake() {
  SceneSingleton<SkyboxManager>::Awake();
  // A duplicate that did not become the instance must not take over the service entry; _registered
  // remembers who did.
  if (SceneSingleton<SkyboxManager>::Instance() != this) return;
  _registered = true;
  engine().singletons().Set(typeid(ISkyboxManager), engine::Ref<engine::Component>(this));
}

void SkyboxManager::OnDestroy() {
  ClearTempSkybox();
  // The entry may belong to another object by now, and is then left alone.
  if (_registered && engine().singletons().Get(typeid(ISkyboxManager)).get() == this) {
    engine().singletons().Set(typeid(ISkyboxManager), {});
  }
}

bool SkyboxManager::FogEnabled() const {
  const SettingsManager* settings = SettingsManager::Instance();
  return settings && settings->TextureQuality > 2;
}

void SkyboxManager::SetupFogAndSkybox(std::shared_ptr<engine::Material> skybox, engine::Color skyAmbient,
                                      bool immediate) {
  engine::Render& render = engine().render();
  engine::RenderSettings& sky = render.settings();
  _oldAmbientColor = render.GetGlobalColor(SkyAmbientProperty);
  _newAmbientColor = skyAmbient;

  if (!skybox) {
    // A null skybox means keep the current sky and change only the ambient colour. A running fade
    // is finished first, so the sky ends on its real material and not on the blend copy.
    if (_fading) {
      OnFadeComplete();
    } else {
      ClearTempSkybox();
    }
    SetupFogAndReflectionMap();
    return;
  }
  // With no reflection source set yet, even the same material goes on, so that fog and reflection
  // get their first set-up.
  if (sky.customReflection && sky.skybox == skybox) return;
  if (!immediate) {
    // A fade already running keeps its sky; it now blends towards this request's ambient colour.
    if (_fading) return;
    _newSkybox = skybox;
    sky.fog = FogEnabled();
    // The fade values go into a copy, which leaves the caller's material unchanged. Its main slots
    // hold the incoming sky, and its fade slots take the tint and texture of the outgoing one.
    _tempSkybox = skybox->Copy();
    _tempSkybox->SetFloat(FadeAmountProperty, 1);
    _tempSkybox->SetColor(FadeTintProperty,
                          sky.skybox ? sky.skybox->GetColor(MainTintProperty) : engine::Color{});
    _tempSkybox->SetTexture(FadeTextureProperty,
                            sky.skybox ? sky.skybox->GetTexture(MainTextureProperty) : nullptr);
    sky.skybox = _tempSkybox;
    _fading = true;
    _fadeTimeRemaining = _fadeTimeTotalSecs;
    _mainFogColor = _tempSkybox->GetColor(MainTintProperty);
    _fadeFogColor = _tempSkybox->GetColor(FadeTintProperty);
    sky.defaultReflectionMode = engine::DefaultReflectionMode::Custom;
    // The reflection is not blended: it switches to the incoming sky's texture as the fade starts.
    sky.customReflection = _tempSkybox->GetTexture(MainTextureProperty);
    return;
  }
  ClearTempSkybox();
  sky.skybox = std::move(skybox);
  SetupFogAndReflectionMap();
}

// Reads sky.skybox and _newAmbientColor, so both must be in place before the call.
void SkyboxManager::SetupFogAndReflectionMap() {
  engine::Render& render = engine().render();
  engine::RenderSettings& sky = render.settings();
  sky.defaultReflectionMode = engine::DefaultReflectionMode::Custom;
  sky.customReflection = sky.skybox ? sky.skybox->GetTexture(MainTextureProperty) : nullptr;
  sky.fog = FogEnabled();
  if (sky.fog) sky.fogColor = sky.skybox ? sky.skybox->GetColor(MainTintProperty) : engine::Color{};
  render.SetGlobalColor(SkyAmbientProperty, _newAmbientColor);
}

void SkyboxManager::Update() {
  if (!_fading) return;
  engine::Render& render = engine().render();
  engine::RenderSettings& sky = render.settings();
  _fadeTimeRemaining = std::max(_fadeTimeRemaining - engine().time().deltaTime, 0.f);
  // With a total of 1 second and 0.25 seconds gone, the weight is 0.75: three quarters old colour,
  // one quarter new.
  const float w = _fadeTimeRemaining / _fadeTimeTotalSecs;
  if (sky.skybox) sky.skybox->SetFloat(FadeAmountProperty, w);
  const float c = std::clamp(w, 0.f, 1.f);
  render.SetGlobalColor(SkyAmbientProperty, Blend(_newAmbientColor, _oldAmbientColor, c));
  if (sky.fog) sky.fogColor = Blend(_mainFogColor, _fadeFogColor, c);
  // The remaining time is clamped at zero, so the end is an exact zero.
  if (w == 0) OnFadeComplete();
}

void SkyboxManager::OnFadeComplete() {
  // The material is passed by value, so it survives the ClearTempSkybox inside that call, which
  // resets _newSkybox before the sky is assigned.
  SetupFogAndSkybox(_newSkybox, _newAmbientColor, true);
  // Still needed when that call returns early because the sky already holds this material; the
  // fade would otherwise never end.
  ClearTempSkybox();
}

void SkyboxManager::ClearTempSkybox() {
  _tempSkybox.reset();
  _fading = false;
  _newSkybox.reset();
}

}  // namespace varnhold
