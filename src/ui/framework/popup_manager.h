#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/services/confirm_dialog.h"
#include "core/threading/main_thread_timer.h"
#include "core/scenes/scene_singleton.h"
#include "engine/math_types.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/server_packet.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class IPacketInstanceObserver;

// The information popup: one rich-text line.
class InfoPopupView : public engine::Component {
 public:
  engine::Label* _message = nullptr;
  void ShowPopup(const std::string& message);
  void Disable();
};

// An addressable popup template and the class name of the popup it holds.
struct PopupBundleLoadEntry {
  std::string Asset;
  std::string Type;
};

// Makes copies of popup templates by address (the addressable loader implements it).
class IPopupTemplateSource {
 public:
  struct Instance {
    engine::SceneObject* object = nullptr;
    std::shared_ptr<IPopupTemplateHandle> handle;
  };
  virtual ~IPopupTemplateSource() = default;
  // Loads the template, waiting for the load, and places a copy under parent. An empty object means
  // the load failed (the source logs why).
  virtual Instance InstantiatePopup(const std::string& address, engine::Transform* parent) = 0;
};

// Popup class names as scene data writes them, resolved to classes.
class PopupClasses {
 public:
  template <class T>
  static void Register() {
    Register(ShortTypeName(typeid(T)), typeid(T));
  }
  static void Register(const std::string& name, std::type_index type);
  static std::optional<std::type_index> Resolve(const std::string& name);
};

// Views of the subsystems above this one that the manager drives.
class IReviewPrompt : public PopupWindow {
 public:
  virtual bool CanBeDisplayed() const = 0;
  virtual void StartReviewFlow(bool directToGoogle, std::function<void()> onCloseAction) = 0;
};
class IAchievementToast : public engine::Component {
 public:
  virtual void ShowAchievement(std::shared_ptr<IPopupData> data) = 0;
};
class IItemStatsPanel : public engine::Component {
 public:
  virtual void Fill(const IInventorySlot& slot) = 0;
  // False when the last filled stack had nothing to show; the popup then stays closed.
  virtual bool HasItem() const { return true; }
  // Windows whose taps leave the panel open (the window it was opened from).
  std::vector<engine::Ref<engine::RectTransform>> IgnoreCloseTransforms;
};
// A window that places the item stats panel over itself for a tapped item cell; the cells find it among
// their parents (null clears the panel).
class IItemStatsPopupAnchor {
 public:
  virtual ~IItemStatsPopupAnchor() = default;
  virtual void OnItemSelected(const IInventorySlot* slot) = 0;
};

// Finds popups by class, keeps the open ones on a stack, dims the game behind them, blocks input while a
// request is pending, and shows the information messages one after another.
class PopupManager : public SceneSingleton<PopupManager>, public IConfirmDialogPresenter {
 public:
  using SceneSingleton<PopupManager>::Instance;
  static constexpr double kInfoPeriodMs = 2500;
  static constexpr float kInfoGapSeconds = 0.1f;

  // Scene data.
  std::vector<engine::Ref<PopupWindow>> PopupWindows;
  std::vector<PopupBundleLoadEntry> PopupBundleLoad;
  engine::Ref<IItemStatsPanel> ItemStatsPopup;
  bool CloseIfClickedOutside = true;
  void SetPopupParent(engine::Transform* parent) { _popupParentTransform = parent; }
  void SetInfoPopup(InfoPopupView* view) { _infoPopup = view; }
  void SetFadeInfoPopup(InfoPopupView* view) { _fadeInfoPopup = view; }
  void SetReviewPopup(IReviewPrompt* view) { _simpleReviewPopup = view; }
  IReviewPrompt* ReviewPopup() const { return _simpleReviewPopup.get(); }
  void SetAchievementPopup(IAchievementToast* view) { _achievementPopup = view; }
  void SetFillScreen(engine::SceneObject* o) { _fillScreen = o; }
  void SetFillLoadingScreen(engine::SceneObject* o) { _fillLoadingScreen = o; }
  void SetTemplateSource(std::shared_ptr<IPopupTemplateSource> source) { _templateSource = std::move(source); }

  template <class T>
  T* GetPopup() {
    static_assert(std::is_base_of_v<PopupWindow, T>);
    PopupWindow* w = GetPopup(typeid(T));
    return w ? dynamic_cast<T*>(w) : nullptr;
  }
  PopupWindow* GetPopup(std::type_index type);

  PopupManager& ReplacePopup(PopupWindow* newWindow);
  PopupManager& ShowFillScreen();
  void HideFillScreen();
  void ShowLoading();
  PopupManager& HideLoading();

  void RegisterPopup(PopupWindow* window);
  void UnRegisterPopup(PopupWindow* window);

  bool IsShowingPopup() const;
  bool IsShowingPopup(const PopupWindow* popupWindow) const;
  template <class T>
  bool IsShowingPopup() const {
    return IsShowingPopupOfClass(typeid(T));
  }
  bool IsShowingPopupOfClass(std::type_index type) const;

  void CloseAllPopups();
  // The OK/Cancel dialog as the client core asks for it (a Cancel button only when one is described).
  void ShowConfirmDialog(const ConfirmDialogRequest& request) override;
  void ShowInfoPopup(const std::string& message, bool interrupt = false);
  void ShowFadeInfoPopup(const std::string& message);
  void ShowAchievementPopup(std::shared_ptr<IPopupData> data);
  void ShowItemStatsPopup(const IInventorySlot* slot, engine::Vector2 position, float scale);
  void ShowReviewPopup();
  void ShowSimpleReviewPopup(bool showNewPlayerGuide, bool directToGoogle, std::function<void()> onCloseAction);

  void AddPopups(const std::vector<engine::Ref<PopupWindow>>& popupWindows,
                 const std::vector<PopupBundleLoadEntry>& bundleLoad);
  void RemovePopups(const std::vector<engine::Ref<PopupWindow>>& popupWindows,
                    const std::vector<PopupBundleLoadEntry>& bundleLoad);
  void RemovePopupClasses(const std::vector<std::type_index>& popupClasses,
                          const std::vector<PopupBundleLoadEntry>& bundleLoad);
  void OnFillScreenClicked();

  // Inspection.
  std::vector<PopupWindow*> ActivePopupStack() const;  // bottom first
  const std::deque<std::string>& InfoMessages() const { return _infoMessages; }
  bool IsInfoTimerArmed() const { return _infoTimerArmed; }
  bool IsLoadingShown() const { return _fillLoadingScreen && _fillLoadingScreen->activeSelf(); }
  bool IsRegistered(std::type_index type) const;
  // The stack (top first) and the waiting messages, one line each.
  std::string Describe() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnServerInfoPacket(const std::shared_ptr<ServerPacket>& packet);
  void ProcessInfoQueue();
  void ArmInfoTimer();
  void DisarmInfoTimer();
  void OnInfoTimerElapsed();
  static engine::Routine InfoTick(engine::Ref<PopupManager> self);
  void PopInactive();
  static bool Active(const engine::Ref<PopupWindow>& w);

  engine::Transform* _popupParentTransform = nullptr;
  engine::Ref<InfoPopupView> _infoPopup;
  engine::Ref<InfoPopupView> _fadeInfoPopup;
  engine::Ref<IReviewPrompt> _simpleReviewPopup;
  engine::Ref<IAchievementToast> _achievementPopup;
  engine::Ref<engine::SceneObject> _fillScreen;
  engine::Ref<engine::SceneObject> _fillLoadingScreen;
  std::deque<std::string> _infoMessages;
  IPacketInstanceObserver* _clientPacketInstanceObserver = nullptr;
  std::unique_ptr<MainThreadTimer> _processInfoTimer;
  bool _infoTimerArmed = false;
  std::vector<engine::Ref<PopupWindow>> _activePopupStack;  // top last
  std::unordered_map<std::type_index, engine::Ref<PopupWindow>> _popupDictionary;
  std::unordered_map<std::type_index, std::string> _popupBundleLoadDictionary;
  std::shared_ptr<IPopupTemplateSource> _templateSource;
  bool _started = false;
};

// What a player would see: the popup manager's state, then every visible canvas (see UiInspector).
std::string DumpUi(engine::Engine& engine);

// Adds the popups of its own scene to the manager while it lives.
class PopulatePopupManager : public engine::Component {
 public:
  std::vector<engine::Ref<PopupWindow>> PopupWindows;
  std::vector<PopupBundleLoadEntry> PopupBundleLoad;
  engine::Ref<IItemStatsPanel> ItemStatsPopup;
  void Start() override;
  void OnDestroy() override;

 private:
  bool _added = false;
  std::vector<std::type_index> _addedClasses;
};

// Opens windows outside the manager's stack with a backdrop of its own.
class PopupHandler : public engine::Component {
 public:
  engine::SceneObject* FillScreen = nullptr;
  void OpenPopup(ContextWindow* contextWindow);
};

}  // namespace varnhold
