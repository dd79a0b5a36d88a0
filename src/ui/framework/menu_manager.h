#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scenes/scene_manager.h"
#include "core/scenes/scene_singleton.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// The scene names of the screens, which are also their keys.
struct ScreenKeys {
  static constexpr const char* BagInventory = "BagInventory";
  static constexpr const char* ChangeAvatarWindow = "ChangeAvatarWindow";
  static constexpr const char* ChatWindow = "ChatWindow";
  static constexpr const char* CollectionsWindow = "CollectionsWindow";
  static constexpr const char* EnhancementWindow = "EnhancementWindow";
  static constexpr const char* Equipment = "Equipment";
  static constexpr const char* GemArtisanWindow = "GemArtisanWindow";
  static constexpr const char* GuildInfoWindow = "GuildInfoWindow";
  static constexpr const char* GuildSearchWindow = "GuildSearchWindow";
  static constexpr const char* Leaderboard = "Leaderboard";
  static constexpr const char* MapWindow = "MapWindow";
  static constexpr const char* Marketplace = "Marketplace";
  static constexpr const char* NewsWindow = "NewsWindow";
  static constexpr const char* NpcBankInventory = "NpcBankInventory";
  static constexpr const char* NpcMerchantInventory = "NpcMerchantInventory";
  static constexpr const char* NpcTaskQuestWindow = "NpcTaskQuestWindow";
  static constexpr const char* PlayerGuideWindow = "PlayerGuideWindow";
  static constexpr const char* PlayerInfoWindow = "PlayerInfoWindow";
  static constexpr const char* RecipeWindow = "RecipeWindow";
  static constexpr const char* SettingsWindow = "SettingsWindow";
  static constexpr const char* ShopWindow = "ShopWindow";
  static constexpr const char* WardrobeWindow = "WardrobeWindow";
  // The scene-manager layer that screen scenes load on.
  static constexpr const char* MenuLayer = "Menu";

  static const std::vector<std::string>& All();
};

// One entry of the screen stack: the key, what the opener passed and, once loaded, the view.
class ScreenViewData : public std::enable_shared_from_this<ScreenViewData> {
 public:
  engine::Ref<varnhold::ScreenView> ScreenView;
  std::shared_ptr<IScreenData> ScreenData;
  std::string SceneName;

  // Makes sure the view is there (loading its scene when needed), then runs onShow, shows the view and
  // sends the screen-shown event. A load that fails, or a scene without a view, runs onFailed instead.
  void Show(std::function<void()> onShow);
  // Unless softHide, the scene is also unloaded from the screens' layer.
  void Hide(bool softHide);
  varnhold::ScreenView* GetScreenView() const;
  bool IsLoading() const { return _loading; }

  static void SendScreenShownEvent(varnhold::ScreenView* screen);

  // Value equality: same screen data (two empty ones are equal) and same key.
  bool Equals(const ScreenViewData& other) const;
  std::size_t Hash() const;

  std::function<void()> onFailed;
  // Whether the entry is still stacked; a load that completes after it left shows nothing.
  std::function<bool()> isStacked;

 private:
  void ShowLoaded(const std::function<void()>& onShow);
  void Fail(bool unloadScene);
  bool _loading = false;
  bool _abandoned = false;
};

// Keeps every open screen on a stack, switches the world and HUD rendering while one is shown, and holds
// the canvases and views that other parts register.
class MenuManager : public SceneSingleton<MenuManager> {
 public:
  engine::Ref<engine::Object> MarkerCanvas;
  engine::Ref<engine::Object> MarkerSystem;
  std::vector<engine::Ref<engine::Object>> MarkerSystems;
  std::vector<engine::Ref<engine::Component>> ScrollRectTouchs;

  void Awake() override;

  void ShowScreen(const std::string& sceneName, std::shared_ptr<IScreenData> screenData = nullptr);
  // Removes the top entry and shows the one below; its view, or null.
  ScreenView* PreviousScreen();
  bool HasPreviousScreen() const { return _screenStack.size() > 1; }
  void CloseScreens();
  bool IsScreenOpen() const { return !_screenStack.empty(); }
  bool IsScreenOpen(const std::string& sceneName) const;
  bool TryGetScreen(const std::string& sceneName, ScreenView*& screenView) const;

  void Render3D(bool render, bool transparentWindows);
  void RenderHud(bool render);

  engine::Canvas* HudCanvas() const { return _hudCanvas.get(); }
  void SetHudCanvas(engine::Canvas* canvas);
  const std::vector<engine::Ref<engine::Canvas>>& AllHudCanvas() const { return _allHudCanvas; }

  std::int32_t UiLayerMask() const { return _uiLayer; }
  std::int32_t GameLayers() const { return _gameLayers; }
  std::size_t StackSize() const { return _screenStack.size(); }
  // The stack from the top down, for the printed view.
  std::string Describe() const;

  // A screen scene whose layer record a newer screen scene took over; it stays loaded for the entries
  // below and is unloaded when the screens close.
  void KeepDisplacedScene(std::shared_ptr<SceneManager::SceneData> record);
  std::size_t DisplacedSceneCount() const { return _displacedScenes.size(); }
  // A screen scene whose unload was asked for: until it is gone, a screen opened on it waits and then loads
  // it anew (the view of the leaving scene goes with it).
  void NoteSceneLeaving(const std::string& sceneName);
  void Update() override;
  void OnDestroy() override;

 private:
  void EnsureCamera();
  bool TransparentWindows() const;
  void Remove(const std::shared_ptr<ScreenViewData>& entry);
  bool SceneLeaving(const std::string& sceneName);
  // Shows the entry, or keeps it waiting while the scene it needs is still leaving.
  void ShowEntry(const std::shared_ptr<ScreenViewData>& entry, std::function<void()> onShow);
  void ShowWaitingEntries();

  engine::Ref<engine::Canvas> _hudCanvas;
  std::vector<engine::Ref<engine::Canvas>> _allHudCanvas;
  bool _allHudCanvasComputed = false;
  void ReleaseDisplacedScenes();
  std::vector<std::shared_ptr<ScreenViewData>> _screenStack;  // back is the top
  std::vector<std::shared_ptr<SceneManager::SceneData>> _displacedScenes;
  std::vector<std::shared_ptr<SceneManager::SceneData>> _pendingRelease;
  struct WaitingEntry {
    std::shared_ptr<ScreenViewData> entry;
    std::function<void()> onShow;
    int frames = 0;
  };
  std::vector<std::string> _leavingScenes;
  std::vector<WaitingEntry> _waitingEntries;
  engine::Ref<engine::Camera> _camera;
  std::int32_t _gameLayers = -1;
  std::int32_t _uiLayer = 0;
};

}  // namespace varnhold
