/*
 * Runs a stack of screens whose views live in scenes: opening pushes an entry, going back pops
 * one, and closing empties the stack. An entry loads its scene unless it is already there, finds
 * the view in it, runs the manager's onShow step and then shows the view. That step hides the
 * screen being left, so the old one stays until its successor is ready. Because loading and
 * unloading take time, leaving scenes, waiting entries and displaced scene records are kept in
 * lists, which Update and later openings work through.
 */
#include "ui/framework/menu_manager.h"

#include <algorithm>

#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/services/iplayer_manager.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// Built once, on the first call. A new key in ScreenKeys has to be added here by hand; MenuLayer
// is left out because it names a layer, not a screen.
const std::vector<std::string>& ScreenKeys::All() {
  static const std::vector<std::string> keys{
      BagInventory,     ChangeAvatarWindow, ChatWindow,           CollectionsWindow,  EnhancementWindow, Equipment,
      GemArtisanWindow, GuildInfoWindow,    GuildSearchWindow,    Leaderboard,        MapWindow,         Marketplace,
      NewsWindow,       NpcBankInventory,   NpcMerchantInventory, NpcTaskQuestWindow, PlayerGuideWindow, PlayerInfoWindow,
      RecipeWindow,     SettingsWindow,     ShopWindow,           WardrobeWindow};
  return keys;
}

namespace {

void ShowLoadingIndicator(bool show) {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  if (show) {
    popups->ShowLoading();
  } else {
    popups->HideLoading();
  }
}

}  // namespace

// ---- ScreenViewData --------------------------------------------------------------------------------

bool ScreenViewData::Equals(const ScreenViewData& other) const {
  if (this == &other) return true;
  const bool sameData = (!ScreenData && !other.ScreenData) ||
                        (ScreenData && other.ScreenData && ScreenData->Equals(*other.ScreenData));
  return sameData && SceneName == other.SceneName;
}

std::size_t ScreenViewData::Hash() const {
  const auto dataHash = static_cast<std::uint32_t>(ScreenData ? ScreenData->Hash() : 0);
  // Unsigned 32-bit arithmetic lets the product wrap. A data hash of 2 gives 794, which is then
  // mixed with the name's hash; without data the name's hash stands alone.
  return static_cast<std::size_t>((dataHash * 397u) ^ static_cast<std::uint32_t>(std::hash<std::string>()(SceneName)));
}

// Null without a log entry means the scene is absent or still loading; the error is logged only
// for a loaded scene that has no view.
ScreenView* ScreenViewData::GetScreenView() const {
  engine::Engine* e = engine::Engine::TryCurrent();
  engine::Scene* scene = e ? e->scenes().GetByName(SceneName) : nullptr;
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* root : scene->RootObjects()) {
    if (auto* view = root->GetComponentInChildren<varnhold::ScreenView>(true)) return view;
  }
  Logger::Instance().LogError("Couldn't find the ScreenView '" + SceneName + "'", true, false);
  return nullptr;
}

void ScreenViewData::Fail(bool unloadScene) {
  _loading = false;
  ShowLoadingIndicator(false);
  if (unloadScene) {
    // Asked for only after this entry started a load of its own, so a scene that others brought in
    // is left alone.
    if (SceneManager* scenes = SceneManager::Instance()) scenes->UnloadSceneByNameOnLayer(SceneName, ScreenKeys::MenuLayer);
  }
  if (onFailed) onFailed();
}

void ScreenViewData::Show(std::function<void()> onShow) {
  // One entry does not start two loads: a call made while the first is running returns at once.
  if (_loading) return;
  _abandoned = false;
  // An entry that shares the view of the one below, or still has its own, goes straight to
  // ShowLoaded.
  if (!ScreenView) {
    _loading = true;
    SceneManager* scenes = SceneManager::Instance();
    bool load = false;
    std::string layer;
    // A scene a deeper entry still holds is used as it is, never loaded twice.
    engine::Engine* e = engine::Engine::TryCurrent();
    const bool loadedAlready = e && e->scenes().IsLoaded(SceneName);
    if (scenes && !loadedAlready && !scenes->IsSceneLoaded(SceneName)) {
      try {
        const SceneDefinition* definition = nullptr;
        load = scenes->CanLoadScene(SceneName, definition, layer);
      } catch (const std::exception& ex) {
        Logger::Instance().LogError(ex);
        Fail(false);
        return;
      }
    }
    if (load) {
      // A layer holds one scene record. With BagInventory recorded there and ShopWindow about to
      // load, the BagInventory record is handed to the menu manager first, so that its handle can
      // still be released later.
      if (scenes->LoadedScenes && scenes->LoadedScenes->Contains(layer)) {
        const SceneManager::SceneDataPtr& current = (*scenes->LoadedScenes)[layer];
        if (current && current->SceneName != SceneName) {
          if (MenuManager* menus = MenuManager::Instance()) menus->KeepDisplacedScene(current);
        }
      }
      ShowLoadingIndicator(true);
      SceneManager::SceneDataPtr data = scenes->LoadScene(SceneName, false);
      if (!data || !data->SceneHandle) {
        Fail(false);
        return;
      }
      // Held until the load completes, also when the entry has left the stack by then.
      std::shared_ptr<ScreenViewData> self = shared_from_this();
      data->SceneHandle->OnCallback([self, onShow](AsyncOperationWrapper<engine::Scene*>& wrapper) {
        // Tested before the load's result, so a screen closed in the meantime neither reports a
        // failure nor appears; a scene that did arrive is unloaded again.
        if (self->_abandoned || (self->isStacked && !self->isStacked())) {  // left the stack while loading
          self->_loading = false;
          ShowLoadingIndicator(false);
          if (wrapper.State() == AsyncOperationState::Ready) {
            if (SceneManager* sm = SceneManager::Instance()) sm->UnloadSceneByNameOnLayer(self->SceneName, ScreenKeys::MenuLayer);
          }
          return;
        }
        if (wrapper.State() != AsyncOperationState::Ready) {
          Logger::Instance().LogError("The screen '" + self->SceneName + "' could not be loaded", true, false);
          self->Fail(true);
          return;
        }
        self->ScreenView = self->GetScreenView();
        self->_loading = false;
        if (!self->ScreenView) {
          self->Fail(true);
          return;
        }
        ShowLoadingIndicator(false);
        self->ShowLoaded(onShow);
      });
      return;
    }
    // Reached when no load was started, for instance because the scene is already there. The view
    // must then be found at once, or the entry fails without unloading anything.
    ScreenView = GetScreenView();
    _loading = false;
    if (!ScreenView) {
      Fail(false);
      return;
    }
  }
  ShowLoaded(onShow);
}

void ScreenViewData::ShowLoaded(const std::function<void()>& onShow) {
  // The order matters when two entries share one view: onShow hides the previous entry, and
  // showing afterwards leaves the view visible. The other way round it would end up hidden.
  if (onShow) onShow();
  if (auto* view = ScreenView.get()) {
    view->Show(ScreenData);
    SendScreenShownEvent(view);
  }
}

void ScreenViewData::Hide(bool softHide) {
  // There is no view to hide during a load, so the flag tells the load's callback to drop the
  // scene when it arrives.
  if (_loading && !softHide) _abandoned = true;
  auto* view = ScreenView.get();
  if (!view) return;
  view->Hide();
  if (!softHide) {
    if (SceneManager* scenes = SceneManager::Instance()) {
      const bool recorded = scenes->IsSceneLoaded(SceneName);
      scenes->UnloadSceneByNameOnLayer(SceneName, ScreenKeys::MenuLayer);
      // Noted as leaving only if this call removed the manager's record; a scene that was not
      // recorded, or still is, does not hold up later openings.
      if (recorded && !scenes->IsSceneLoaded(SceneName)) {
        if (MenuManager* menus = MenuManager::Instance()) menus->NoteSceneLeaving(SceneName);
      }
    }
  }
}

void ScreenViewData::SendScreenShownEvent(varnhold::ScreenView* screen) {
  IPlayerManager* players = IPlayerManager::Instance();
  INetworkEntity* player = players ? players->LocalPlayerEntity() : nullptr;
  if (!player) return;
  auto data = std::make_shared<ScreenShownEventData>();
  data->Screen = screen;
  EntityEventSystem::SendEvent(EventType::ScreenShown, player, data);
}

// ---- MenuManager -----------------------------------------------------------------------------------

void MenuManager::Awake() {
  SceneSingleton<MenuManager>::Awake();
  const int layer = engine().render().LayerNameToNumber("UI");
  // Turns the layer number into a one-bit mask. Layer 5 gives 32; a result of -1 wraps to bit 31,
  // so the shift stays within range.
  _uiLayer = static_cast<std::int32_t>(1u << static_cast<unsigned>(((layer % 32) + 32) % 32));
}

// Has to run before the culling mask is first changed, because the mask saved here is what
// Render3D restores.
void MenuManager::EnsureCamera() {
  if (_camera) return;
  _camera = engine::Camera::Main();
  if (_camera) _gameLayers = _camera->cullingMask;
}

bool MenuManager::TransparentWindows() const {
  SettingsManager* settings = SettingsManager::Instance();
  return settings && settings->TransparentWindows;
}

void MenuManager::Remove(const std::shared_ptr<ScreenViewData>& entry) {
  auto it = std::find(_screenStack.begin(), _screenStack.end(), entry);
  if (it != _screenStack.end()) _screenStack.erase(it);
}

void MenuManager::ShowScreen(const std::string& sceneName, std::shared_ptr<IScreenData> screenData) {
  auto entry = std::make_shared<ScreenViewData>();
  entry->SceneName = sceneName;
  entry->ScreenData = std::move(screenData);
  EnsureCamera();
  std::shared_ptr<ScreenViewData> previous = _screenStack.empty() ? nullptr : _screenStack.back();
  // Pushed before the view exists, so that isStacked finds the entry when the load completes and
  // IsScreenOpen already counts it.
  _screenStack.push_back(entry);
  const bool sameKey = previous && previous->SceneName == sceneName;
  // Opening ShopWindow over ShopWindow reuses the loaded view with the new data; the previous
  // entry is then hidden softly, which keeps the shared scene.
  if (sameKey) entry->ScreenView = previous->ScreenView;
  engine::Ref<MenuManager> self(this);
  // The entry stores the callbacks below, so a shared pointer captured in them would keep it alive
  // for good.
  std::weak_ptr<ScreenViewData> weakEntry = entry;
  // A screen that cannot be shown leaves the stack; the one below stays as it was.
  entry->onFailed = [self, weakEntry] {
    if (auto e = weakEntry.lock(); e && self) self->Remove(e);
  };
  entry->isStacked = [self, weakEntry] {
    auto e = weakEntry.lock();
    return self && e && std::find(self->_screenStack.begin(), self->_screenStack.end(), e) != self->_screenStack.end();
  };
  ShowEntry(entry, [self, previous, sameKey] {
    if (!self) return;
    if (previous) previous->Hide(sameKey);
    self->Render3D(false, self->TransparentWindows());
    self->RenderHud(false);
  });
}

void MenuManager::NoteSceneLeaving(const std::string& sceneName) {
  if (std::find(_leavingScenes.begin(), _leavingScenes.end(), sceneName) == _leavingScenes.end())
    _leavingScenes.push_back(sceneName);
}

bool MenuManager::SceneLeaving(const std::string& sceneName) {
  // Names whose scenes have gone are dropped first, so the answer fits the present state and the
  // list does not grow.
  std::erase_if(_leavingScenes,
                [this](const std::string& name) { return !engine().scenes().IsLoaded(name); });
  return std::find(_leavingScenes.begin(), _leavingScenes.end(), sceneName) != _leavingScenes.end();
}

void MenuManager::ShowEntry(const std::shared_ptr<ScreenViewData>& entry, std::function<void()> onShow) {
  // An entry that already has its view needs no load and does not wait.
  if (!entry->ScreenView && SceneLeaving(entry->SceneName)) {
    _waitingEntries.push_back({entry, std::move(onShow)});
    return;
  }
  entry->Show(std::move(onShow));
}

void MenuManager::ShowWaitingEntries() {
  // A scene that is still there after this many frames is not going: it is used as it is.
  constexpr int kMostFrames = 60;
  // Moved out first, because the loop puts entries back into the member list while it walks this
  // one.
  auto waiting = std::move(_waitingEntries);
  _waitingEntries.clear();
  for (WaitingEntry& w : waiting) {
    // An entry that left the stack shows nothing; one covered by a newer screen is shown when it is back
    // on top.
    if (_screenStack.empty() || _screenStack.back() != w.entry) continue;
    // Counts one check per frame: checks 1 to 59 put the entry back, and the 60th goes on even if
    // the scene is still there.
    if (SceneLeaving(w.entry->SceneName) && ++w.frames < kMostFrames) {
      _waitingEntries.push_back(std::move(w));
      continue;
    }
    // After a timeout the name is still listed; removing it keeps the next opening from waiting
    // all over again.
    std::erase(_leavingScenes, w.entry->SceneName);
    w.entry->Show(std::move(w.onShow));
  }
}

ScreenView* MenuManager::PreviousScreen() {
  if (_screenStack.empty()) return nullptr;
  std::shared_ptr<ScreenViewData> popped = _screenStack.back();
  _screenStack.pop_back();
  if (_screenStack.empty()) return nullptr;
  std::shared_ptr<ScreenViewData> top = _screenStack.back();
  const bool sameKey = popped->SceneName == top->SceneName;
  engine::Ref<MenuManager> self(this);
  // The popped entry is captured, which keeps it alive and its screen visible until the one below
  // can be shown.
  ShowEntry(top, [self, popped, sameKey] {
    if (!self) return;
    popped->Hide(sameKey);
    self->Render3D(false, self->TransparentWindows());
    self->RenderHud(false);
  });
  // Null while the view below is still loading or waiting, although its screen may yet appear.
  return top->ScreenView.get();
}

void MenuManager::CloseScreens() {
  if (_screenStack.empty()) return;
  // A copy: hiding may not change what is walked.
  auto stack = _screenStack;
  // A hard hide from the top down: loaded screens unload their scenes, and those still loading are
  // marked as abandoned.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) (*it)->Hide(false);
  Render3D(true, TransparentWindows());
  RenderHud(true);
  _screenStack.clear();
  // Comes last, since the displaced scenes were kept for entries that are now gone.
  ReleaseDisplacedScenes();
}

void MenuManager::KeepDisplacedScene(std::shared_ptr<SceneManager::SceneData> record) {
  // Null and already kept records are ignored, so a handle is not released twice from this list.
  if (record && std::find(_displacedScenes.begin(), _displacedScenes.end(), record) == _displacedScenes.end()) {
    _displacedScenes.push_back(std::move(record));
  }
}

void MenuManager::ReleaseDisplacedScenes() {
  auto displaced = std::move(_displacedScenes);
  _displacedScenes.clear();
  for (auto& record : displaced) {
    if (!record->SceneHandle) continue;
    // A scene still loading can only be let go once it is there.
    if (record->SceneHandle->State() == AsyncOperationState::Loading) {
      _pendingRelease.push_back(std::move(record));
    } else {
      NoteSceneLeaving(record->SceneName);
      record->SceneHandle->Release();
    }
  }
}

void MenuManager::Update() {
  if (!_waitingEntries.empty()) ShowWaitingEntries();
  if (_pendingRelease.empty()) return;
  // Records still loading go back into the emptied member list and are looked at again next frame.
  // Those without a handle were left out when the list was filled.
  auto pending = std::move(_pendingRelease);
  _pendingRelease.clear();
  for (auto& record : pending) {
    if (record->SceneHandle->State() == AsyncOperationState::Loading) {
      _pendingRelease.push_back(std::move(record));
    } else {
      NoteSceneLeaving(record->SceneName);
      record->SceneHandle->Release();
    }
  }
}

void MenuManager::OnDestroy() {
  // Runs first because it can add to _pendingRelease, which the loop below empties.
  ReleaseDisplacedScenes();
  for (auto& record : _pendingRelease) {
    // No further Update will come to poll the load, so this blocks until it is finished.
    if (record->SceneHandle->State() == AsyncOperationState::Loading) record->SceneHandle->Wait();
    record->SceneHandle->Release();
  }
  _pendingRelease.clear();
}

bool MenuManager::IsScreenOpen(const std::string& sceneName) const {
  return std::any_of(_screenStack.begin(), _screenStack.end(),
                     [&](const auto& entry) { return entry->SceneName == sceneName; });
}

// Searches from the top, so the newest entry with the key decides. It returns false while that
// entry's view is not there yet, even though IsScreenOpen is already true.
bool MenuManager::TryGetScreen(const std::string& sceneName, ScreenView*& screenView) const {
  screenView = nullptr;
  for (auto it = _screenStack.rbegin(); it != _screenStack.rend(); ++it) {
    if ((*it)->SceneName == sceneName) {
      screenView = (*it)->ScreenView.get();
      break;
    }
  }
  return screenView != nullptr;
}

void MenuManager::Render3D(bool render, bool transparentWindows) {
  EnsureCamera();
  engine::Camera* camera = _camera.get();
  if (!camera) return;
  // With transparent windows the world stays visible behind a screen, so the camera is set up just
  // as if no screen were open.
  if (render || transparentWindows) {
    camera->cullingMask = _gameLayers;
    camera->clearFlags = engine::ClearFlags::Skybox;
  } else {
    camera->cullingMask = _uiLayer;
    camera->clearFlags = engine::ClearFlags::DepthOnly;
  }
}

void MenuManager::RenderHud(bool render) {
  if (auto* canvas = _hudCanvas.get()) canvas->SetEnabled(render);
  for (const auto& c : _allHudCanvas) {
    if (auto* canvas = c.get()) canvas->SetEnabled(render);
  }
}

void MenuManager::SetHudCanvas(engine::Canvas* canvas) {
  _hudCanvas = canvas;
  // The list is collected once, from the first canvas that is not null; later calls replace only
  // _hudCanvas.
  if (_allHudCanvasComputed || !canvas) return;
  _allHudCanvasComputed = true;
  for (engine::Canvas* c : canvas->object().GetComponentsInChildren<engine::Canvas>(true)) {
    // Takes canvases that set their own sorting with an order below 2: order 1 is switched along
    // with the HUD, order 2 is not.
    if (c->overrideSorting && c->sortingOrder < 2) _allHudCanvas.emplace_back(c);
  }
}

// With ShopWindow loading above BagInventory the line reads "Screen stack: ShopWindow (loading)
// BagInventory".
std::string MenuManager::Describe() const {
  std::string out = "Screen stack:";
  if (_screenStack.empty()) out += " empty";
  for (auto it = _screenStack.rbegin(); it != _screenStack.rend(); ++it) {
    out += " " + (*it)->SceneName;
    if ((*it)->IsLoading()) out += " (loading)";
  }
  return out + "\n";
}

}  // namespace varnhold
