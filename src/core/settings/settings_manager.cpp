/*
 * Holds the player's settings, keeps them in the engine's stored preferences and applies them to
 * rendering, sound, frame rate and screen sleep. Awake reads the volumes and Start most of the
 * rest, while texture quality and view distance wait for the quality detector's rating, since
 * their defaults depend on it. Setters save through Keep and then apply the effect or raise an
 * event. A texture quality change is the exception: Update applies the new level after a delay.
 * The helmet switch is passed on to the local player's combat settings controller.
 */
#include "core/settings/settings_manager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/services/iskybox_manager.h"
#include "core/audio/sound_manager.h"
#include "engine/render/camera.h"
#include "shared/text/text_utils.h"

namespace varnhold {

namespace {

using ST = SettingsManager::SettingsType;

// The stored preference's name and the text that stands in when nothing is stored. An empty text
// means that the default is worked out at run time.
struct Setting {
  std::string_view key;
  std::string_view defaultText;
};

// Find uses the SettingsType number as the index, so the rows must stay in the order of that enum;
// a row moved or inserted alone would give settings each other's keys.
constexpr std::array<Setting, 23> kSettings{{
    {"MusicVolume", "0.8"},
    {"SfxVolume", "1.0"},
    {"TaskNotification", "true"},
    {"AuctionNotification", "true"},
    {"ShowHelmet", "true"},
    {"ShowGrass", "true"},
    {"ScreenTimeout", "false"},
    {"ShowNames", "true"},
    {"RotateMiniMap", "true"},
    {"ViewDistance", ""},
    {"TextureQuality", ""},
    {"LimitFps", "false"},
    {"ShowCombatStyleSelection", "true"},
    {"ShowTargetBar", "true"},
    {"FilterChat", "true"},
    {"TransparentWindows", "true"},
    {"PerPixelLighting", "false"},
    {"CellDistance", "1"},
    {"HudScale", "1.0"},
    {"MaxFps", "60.0"},
    {"PostProcessing", "false"},
    {"AntiAliasing", "false"},
    {"AmbientOcclusion", "false"},
}};

const Setting& Find(ST type) {
  const auto i = static_cast<std::size_t>(type);
  // A number outside the table falls back to row 0, MusicVolume, so at() does not throw.
  return kSettings.at(i < kSettings.size() ? i : 0);
}

float ParseFloat(std::string_view text) {
  // -1 marks "no default"; OnQualityRated tests for a negative value and fills in its own.
  if (text.empty()) return -1;
  float v = 0;
  // Reads with a decimal point whatever the locale, so "0.8" is 0.8 everywhere. Text that is no
  // number leaves v at 0.
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// Everything except "true" is false, an empty text included.
bool ParseBool(std::string_view text) { return EqualsOrdinalIgnoreCase(Trim(text), "true"); }

engine::Engine& Eng() { return engine::Engine::Current(); }

// A stored value from a damaged file must not reach the integer conversions.
float Finite(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

// Every setter: the member takes the value and the store keeps it at once, before anything hears of the
// change (the event given, then the setter's own effects).
template <class T>
void Keep(T& member, ST type, T value, engine::Event<T>* changed = nullptr) {
  member = value;
  SettingsManager::SetPref(type, value);
  if (changed) changed->Invoke(value);
}

}  // namespace

std::string_view SettingsManager::Key(SettingsType type) { return Find(type).key; }

std::string_view SettingsManager::DefaultText(SettingsType type) { return Find(type).defaultText; }

float SettingsManager::GetPrefFloat(SettingsType type) {
  const std::string key(Key(type));
  auto& prefs = Eng().prefs();
  // A stored value wins over the table, so changing a default text affects only players who never
  // saved that setting.
  if (prefs.HasKey(key)) return prefs.GetFloat(key);
  return ParseFloat(DefaultText(type));
}

bool SettingsManager::GetPrefBool(SettingsType type) {
  const std::string key(Key(type));
  auto& prefs = Eng().prefs();
  // Bools are stored as integers, matching SetPref, so they must be read with GetInt.
  if (prefs.HasKey(key)) return prefs.GetInt(key) != 0;
  return ParseBool(DefaultText(type));
}

void SettingsManager::SetPref(SettingsType type, float value) {
  auto& prefs = Eng().prefs();
  prefs.SetFloat(std::string(Key(type)), value);
  prefs.Save();
}

void SettingsManager::SetPref(SettingsType type, bool value) {
  auto& prefs = Eng().prefs();
  prefs.SetInt(std::string(Key(type)), value ? 1 : 0);
  prefs.Save();
}

void SettingsManager::Awake() {
  SceneSingleton<SettingsManager>::Awake();
  MusicVolume = GetPrefFloat(ST::MusicVolume);
  SfxVolume = GetPrefFloat(ST::SfxVolume);
}

// The members are assigned directly, not through the setters, so loading neither saves anything
// nor raises change events.
void SettingsManager::Start() {
  ShowGrass = GetPrefBool(ST::ShowGrass);
  PerPixelLighting = GetPrefBool(ST::PerPixelLighting);
  ShowTargetBar = GetPrefBool(ST::ShowTargetBar);
  TransparentWindows = GetPrefBool(ST::TransparentWindows);
  ShowNames = GetPrefBool(ST::ShowNames);
  RotateMap = GetPrefBool(ST::RotateMiniMap);
  FilterChat = GetPrefBool(ST::FilterChat);
  const engine::Platform& platform = engine().platform();
  // On a machine with little memory the stored cell distance is ignored for this run but stays in
  // the store.
  CellDistance = platform.systemMemoryMB < kLowMemoryMB ? 1.f : GetPrefFloat(ST::CellDistance);
  HudScale = GetPrefFloat(ST::HudScale);
  PostProcessing = GetPrefBool(ST::PostProcessing);
  AntiAliasing = GetPrefBool(ST::AntiAliasing);
  AmbientOcclusion = GetPrefBool(ST::AmbientOcclusion);
  LimitFps = GetPrefBool(ST::LimitFps);
  // Only Windows has a free frame limit; elsewhere the value is fixed at 60.
  MaxFps = platform.platform == engine::RuntimePlatform::Windows ? GetPrefFloat(ST::MaxFps) : 60.f;
  TaskNotification = GetPrefBool(ST::TaskNotification);
  AuctionNotification = GetPrefBool(ST::AuctionNotification);
  ScreenTimeout = GetPrefBool(ST::ScreenTimeout);
  ApplyScreenSleep();
  if (SSAO) SSAO->SetActive(AmbientOcclusion);
  if (FXAA) FXAA->SetActive(AntiAliasing);
  if (engine::QualityDetector* detector = qualityDetector.get()) {
    // Remembered so that OnDestroy detaches from this same detector even if qualityDetector is
    // changed later.
    _listenedDetector = detector;
    detector->Rated += engine::Delegate<void()>(this, &SettingsManager::OnQualityRated);
    // A rating that finished before this start would otherwise never be heard.
    if (detector->rated()) OnQualityRated();
  }
  _localPlayer.Subscribe({this, &SettingsManager::OnLocalPlayerSpawned},
                         {this, &SettingsManager::OnLocalPlayerDestroyed});
}

void SettingsManager::OnDestroy() {
  // The detector may outlive this object, and its event must not call into a destroyed one.
  if (engine::QualityDetector* detector = _listenedDetector.get()) {
    detector->Rated -= engine::Delegate<void()>(this, &SettingsManager::OnQualityRated);
  }
  _listenedDetector.Reset();
  _localPlayer.Unsubscribe();
  _combatSettingsController = nullptr;
}

// Settles the values that need the rating. TextureQuality comes first because the quality level
// and the shader keywords are derived from it.
void SettingsManager::OnQualityRated() {
  engine::QualityDetector* detector = _listenedDetector.get();
  TextureQuality = GetPrefFloat(ST::TextureQuality);
  // With no stored choice the engine's current level is taken. It is not saved, so the next start
  // works it out again.
  if (TextureQuality < 0) TextureQuality = static_cast<float>(engine().render().quality().Level());
  engine().render().quality().SetLevel(QualityLevel());
  UpdateShaderKeywords();
  ViewDistance = GetPrefFloat(ST::ViewDistance);
  // Without a stored choice the distance is the rated band plus one: band 0 gives 1, band 2 gives
  // 3, and no detector gives 1.
  if (ViewDistance < 0) ViewDistance = static_cast<float>((detector ? detector->bandIndex() : 0) + 1);
  MaxFps = engine().platform().platform == engine::RuntimePlatform::Windows ? GetPrefFloat(ST::MaxFps) : 60.f;
  LimitFps = GetPrefBool(ST::LimitFps);
  // Comes after MaxFps and LimitFps are read, as it uses one or the other depending on the
  // platform.
  ApplyFrameRate();
}

// Turns the float setting into a whole level: 2.5 gives 2, 2.6 gives 3 and 3.5 gives 4. A value
// that is not finite gives -1, which fails every threshold test in this class and so counts as the
// lowest quality.
int SettingsManager::QualityLevel() const {
  // Ties go to the even level, so that 2.5 and 3.5 do not both round up.
  return static_cast<int>(std::nearbyint(Finite(TextureQuality, -1.f, 1000.f)));
}

// Applies a changed texture quality once no further change has come for the delay.
// SetTextureQuality restarts the timer, so a run of quick changes leads to one level switch, not
// one for each.
void SettingsManager::Update() {
  if (!_qualityDirty) return;
  _qualityTimer += engine().time().deltaTime;
  if (_qualityTimer <= kQualityChangeDelaySeconds) return;
  // Cleared before the work, so a quality change made during it stays pending for a later frame.
  _qualityDirty = false;
  engine().render().quality().SetLevel(QualityLevel());
  if (ISkyboxManager* sky = ISkyboxManager::Instance())
    sky->SetupFogAndSkybox(nullptr, engine::Color::white(), false);
  UpdateShaderKeywords();
  ApplyFrameRate();
}

void SettingsManager::UpdatePixelLightingKeyword() {
  engine::Render& r = engine().render();
  // Needs both the player's switch and a level above 2: with the switch on, level 3 enables the
  // keyword and level 2 does not.
  if (PerPixelLighting && QualityLevel() > 2) {
    r.EnableKeyword("_PIXEL_LIGHTING_ENABLED");
  } else {
    r.DisableKeyword("_PIXEL_LIGHTING_ENABLED");
  }
}

// Sets the global shader state for the current level. Level 0 or below has neither quality
// keyword, level 1 has _QUALITY_SETTINGS_1, and level 2 or above has _QUALITY_SETTINGS_2 and
// blended water. Realtime shadows start at level 3.
void SettingsManager::UpdateShaderKeywords() {
  engine::Render& r = engine().render();
  const int q = QualityLevel();
  UpdatePixelLightingKeyword();
  if (q > 2) {
    r.EnableKeyword("_REALTIME_SHADOWS_ON");
  } else {
    r.DisableKeyword("_REALTIME_SHADOWS_ON");
  }
  SetupShadows();
  if (q > 1) {
    // Every branch sets both quality keywords, because they are global and one left from the
    // previous level would stay on beside the new one.
    r.DisableKeyword("_QUALITY_SETTINGS_1");
    r.EnableKeyword("_QUALITY_SETTINGS_2");
    r.SetGlobalInt("_SrcBlendForWater", 5);   // source alpha
    r.SetGlobalInt("_DstBlendForWater", 10);  // one minus source alpha
  } else {
    if (q > 0) {
      r.EnableKeyword("_QUALITY_SETTINGS_1");
    } else {
      r.DisableKeyword("_QUALITY_SETTINGS_1");
    }
    r.DisableKeyword("_QUALITY_SETTINGS_2");
    r.SetGlobalInt("_SrcBlendForWater", 1);  // one
    r.SetGlobalInt("_DstBlendForWater", 0);  // zero: opaque
  }
}

void SettingsManager::SetupShadows() {
  // Uses the same threshold as _REALTIME_SHADOWS_ON, so camera and shaders agree; the two must
  // change together.
  if (engine::Camera* cam = engine::Camera::Main()) cam->renderShadows = QualityLevel() > 2;
}

void SettingsManager::ApplyFrameRate() {
  engine::Platform& p = engine().platform();
  if (p.platform == engine::RuntimePlatform::Windows) {
    // The cast drops the fraction, so 59.9 becomes 59. The clamp comes first because converting a
    // NaN or a value too large for int is undefined.
    p.targetFrameRate = static_cast<int>(Finite(MaxFps, -1.f, 1000.f));
  } else {
    p.targetFrameRate = LimitFps ? 30 : 60;
  }
}

void SettingsManager::ApplyScreenSleep() {
  // With ScreenTimeout off, the screen is kept awake; with it on, the device's own setting
  // decides.
  engine().platform().sleepTimeout =
      ScreenTimeout ? engine::SleepTimeout::SystemSetting : engine::SleepTimeout::NeverSleep;
}

// Sends the current distance again without changing or saving it.
void SettingsManager::RefreshViewDistance() { OnViewDistanceUpdated.Invoke(ViewDistance); }

// The value lives in the local player's controller, so without a local player this is false and
// SetShowHelmet has no effect.
bool SettingsManager::ShowHelmet() const {
  return _combatSettingsController ? _combatSettingsController->ShowHelmet() : false;
}

void SettingsManager::SetShowHelmet(bool value) {
  if (_combatSettingsController) _combatSettingsController->SetShowHelmet(value);
}

void SettingsManager::OnLocalPlayerSpawned(INetworkEntity& player) {
  IPlayerManager* players = IPlayerManager::Instance();
  // Without a player manager the pointer becomes null, so no controller of an earlier player stays
  // in use.
  _combatSettingsController = players ? players->CombatSettingsControllerOf(player) : nullptr;
}

// The controller belongs to the player that is going, so the pointer must not be used after this.
void SettingsManager::OnLocalPlayerDestroyed(INetworkEntity&) { _combatSettingsController = nullptr; }

void SettingsManager::SetMusicVolume(float value) {
  Keep(MusicVolume, ST::MusicVolume, value);
  // Without a sound manager the volume is still saved, only not passed on.
  if (SoundManager* sound = SoundManager::Instance()) sound->SetMusicVolume(value);
}

void SettingsManager::SetSfxVolume(float value) {
  Keep(SfxVolume, ST::SfxVolume, value);
  if (SoundManager* sound = SoundManager::Instance()) sound->SetSfxVolume(value);
}

void SettingsManager::SetTextureQuality(float value) {
  Keep(TextureQuality, ST::TextureQuality, value);
  // The lighting keyword follows the new level at once, while the costlier level switch waits for
  // Update.
  UpdatePixelLightingKeyword();
  _qualityDirty = true;
  _qualityTimer = 0;
}

void SettingsManager::SetViewDistance(float value) {
  Keep(ViewDistance, ST::ViewDistance, value, &OnViewDistanceUpdated);
}

void SettingsManager::SetCellDistance(float value) {
  Keep(CellDistance, ST::CellDistance, value);
  // Cell distance has no event of its own: listeners of the view distance are told, and they
  // receive ViewDistance, not the new cell distance.
  OnViewDistanceUpdated.Invoke(ViewDistance);
}

void SettingsManager::SetHudScale(float value) { Keep(HudScale, ST::HudScale, value, &OnHudScaleUpdated); }

void SettingsManager::SetMaxFps(float value) {
  Keep(MaxFps, ST::MaxFps, value);
  engine().platform().targetFrameRate = static_cast<int>(Finite(MaxFps, -1.f, 1000.f));
}

void SettingsManager::SetTaskNotification(bool value) { Keep(TaskNotification, ST::TaskNotification, value); }

void SettingsManager::SetAuctionNotification(bool value) {
  Keep(AuctionNotification, ST::AuctionNotification, value);
}

void SettingsManager::SetShowGrass(bool value) {
  Keep(ShowGrass, ST::ShowGrass, value);
  // Reaches only the terrains active at this moment.
  for (engine::Terrain* t : engine::Terrain::Active()) t->drawTreesAndFoliage = value;
}

void SettingsManager::SetShowTargetBar(bool value) {
  Keep(ShowTargetBar, ST::ShowTargetBar, value, &OnShowTargetBarUpdated);
}

void SettingsManager::SetTransparentWindows(bool value) {
  Keep(TransparentWindows, ST::TransparentWindows, value, &OnTransparentWindowsUpdated);
}

void SettingsManager::SetScreenTimeout(bool value) {
  Keep(ScreenTimeout, ST::ScreenTimeout, value);
  ApplyScreenSleep();
}

// Raises no event, so a change is noticed only by code that reads ShowNames again.
void SettingsManager::SetShowNames(bool value) { Keep(ShowNames, ST::ShowNames, value); }

void SettingsManager::SetRotateMap(bool value) {
  // The member is called RotateMap, but its stored key is "RotateMiniMap".
  Keep(RotateMap, ST::RotateMiniMap, value, &OnRotateMinimapUpdated);
}

void SettingsManager::SetFilterChat(bool value) { Keep(FilterChat, ST::FilterChat, value); }

void SettingsManager::SetLimitFps(bool value) {
  Keep(LimitFps, ST::LimitFps, value);
  engine().platform().targetFrameRate = value ? 30 : 60;
}

void SettingsManager::SetPostProcessing(bool value) {
  // Nothing is switched here; the effect is left to the listeners of the event.
  Keep(PostProcessing, ST::PostProcessing, value, &OnPostProcessingUpdated);
}

void SettingsManager::SetAntiAliasing(bool value) {
  Keep(AntiAliasing, ST::AntiAliasing, value);
  // Without the effect object the choice is still saved, and Start applies it when there is one.
  if (FXAA) FXAA->SetActive(value);
}

void SettingsManager::SetAmbientOcclusion(bool value) {
  Keep(AmbientOcclusion, ST::AmbientOcclusion, value);
  if (SSAO) SSAO->SetActive(value);
}

void SettingsManager::SetPerPixelLighting(bool value) {
  Keep(PerPixelLighting, ST::PerPixelLighting, value);
  // Takes effect at once, but at level 2 or below the keyword stays off although the choice is
  // saved.
  UpdatePixelLightingKeyword();
}

}  // namespace varnhold
