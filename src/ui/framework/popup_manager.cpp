/*
 * Finds or creates popups by class, tracks the shown ones on a stack and feeds short information
 * messages one at a time into a single popup. Windows placed in the scene and bundle entries are
 * registered first; GetPopup then returns the scene window or instantiates a template. The back of
 * the stack is the top popup, and the fill screen is hidden when the stack runs empty. Messages
 * wait in a queue that a timer and the InfoTick routine work off. PopulatePopupManager adds a
 * scene's popups to the manager and takes them out again when it is destroyed.
 */
#include "ui/framework/popup_manager.h"

#include <algorithm>
#include <mutex>

#include "core/events/packet_observer.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/ui/ui_inspector.h"
#include "shared/packets/server/info_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/draw_order.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_templates.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

namespace {
// Maps class names, as scene data gives them, to C++ types. It is shared by the whole process, and
// the mutex must be held for each access to byName.
struct ClassTable {
  std::mutex mutex;
  std::unordered_map<std::string, std::type_index> byName;
};
ClassTable& Classes() {
  // A local static is built on first use, so classes can register during static initialisation
  // whatever the order of the source files.
  static ClassTable table;
  return table;
}
}  // namespace

void PopupClasses::Register(const std::string& name, std::type_index type) {
  auto& t = Classes();
  std::lock_guard lock(t.mutex);
  // Registering a name again replaces its type instead of failing.
  t.byName.insert_or_assign(name, type);
}

std::optional<std::type_index> PopupClasses::Resolve(const std::string& name) {
  // The manager's own dialog is known before anything registers (the other dialogs register as they
  // are built or listed).
  static const bool ownClasses = (Register<PopupDialogView>(), true);
  (void)ownClasses;
  auto& t = Classes();
  // Taken only after the static above has done its registering: Register locks this same mutex,
  // and std::mutex cannot be locked twice by one thread.
  std::lock_guard lock(t.mutex);
  auto it = t.byName.find(name);
  if (it == t.byName.end()) return std::nullopt;
  return it->second;
}

// ---- InfoPopupView -----------------------------------------------------------------------------

void InfoPopupView::ShowPopup(const std::string& message) {
  if (_message) _message->SetText(message);
}

void InfoPopupView::Disable() { object().SetActive(false); }

// ---- PopupManager: start-up and registry -------------------------------------------------------

void PopupManager::Awake() {
  SceneSingleton<PopupManager>::Awake();
  // A second manager stops here, so it gets no timer and does not take the dialog slot.
  if (Instance() != this) return;
  engine::SingletonSlots& slots = engine().singletons();
  // A presenter that is already set keeps the slot.
  if (!slots.Get(typeid(IConfirmDialogPresenter))) {
    slots.Set(typeid(IConfirmDialogPresenter), engine::Ref<engine::Component>(this));
  }
  // The timer gets no callback yet; ArmInfoTimer supplies it when a message has to wait.
  _processInfoTimer = std::make_unique<MainThreadTimer>(kInfoPeriodMs, nullptr, engine().timerService());
}

void PopupManager::Start() {
  if (Instance() != this) return;
  _started = true;
  AddPopups(PopupWindows, PopupBundleLoad);
  if (PacketObserver::Instance().IsInitialized()) {
    // The observer is remembered so that OnDestroy can tell whether the current one is still the
    // one subscribed to.
    _clientPacketInstanceObserver = &PacketObserver::Instance().GenericObserver();
    _clientPacketInstanceObserver->Subscribe<ServerInfoPacket>(
        PacketAction(this, &PopupManager::OnServerInfoPacket));
  } else {
    Logger::Instance().LogWarn("PopupManager started without a packet observer; server info messages are not shown");
  }
}

void PopupManager::OnDestroy() {
  // The stored pointer is only compared until it proves to be the current observer, since the one
  // subscribed to may have been replaced in the meantime.
  if (_clientPacketInstanceObserver && PacketObserver::Instance().IsInitialized() &&
      &PacketObserver::Instance().GenericObserver() == _clientPacketInstanceObserver) {
    _clientPacketInstanceObserver->Unsubscribe<ServerInfoPacket>(
        PacketAction(this, &PopupManager::OnServerInfoPacket));
  }
  _clientPacketInstanceObserver = nullptr;
  if (_processInfoTimer) {
    DisarmInfoTimer();
    _processInfoTimer->Dispose();
    // The empty pointer also serves as a signal: an InfoTick still waiting sees it and ends.
    _processInfoTimer.reset();
  }
}

void PopupManager::AddPopups(const std::vector<engine::Ref<PopupWindow>>& popupWindows,
                             const std::vector<PopupBundleLoadEntry>& bundleLoad) {
  for (const auto& ref : popupWindows) {
    PopupWindow* w = ref.get();
    if (!w) continue;
    // The dereference gives the window's actual class, so each derived popup has its own entry.
    std::type_index type(typeid(*w));
    auto it = _popupDictionary.find(type);
    // The first live window of a class wins. Adding the same window again is accepted, and an
    // entry whose window has been destroyed is simply overwritten.
    if (it != _popupDictionary.end() && it->second && it->second.get() != w) {
      Logger::Instance().LogError("Popup " + ShortTypeName(typeid(*w)) + " is registered twice");
      continue;
    }
    _popupDictionary[type] = w;
  }
  for (const auto& entry : bundleLoad) {
    auto type = PopupClasses::Resolve(entry.Type);
    if (!type) {
      Logger::Instance().LogError("Popup type " + entry.Type + " of " + entry.Asset + " is unknown");
      continue;
    }
    // A class has either a scene window or a bundle entry. The scene windows of the same call were
    // added above, so they win over a bundle entry for their class.
    if (_popupBundleLoadDictionary.count(*type) || _popupDictionary.count(*type)) {
      Logger::Instance().LogError("Popup " + entry.Type + " is registered twice");
      continue;
    }
    _popupBundleLoadDictionary.emplace(*type, entry.Asset);
  }
}

void PopupManager::RemovePopups(const std::vector<engine::Ref<PopupWindow>>& popupWindows,
                                const std::vector<PopupBundleLoadEntry>& bundleLoad) {
  std::vector<std::type_index> types;
  for (const auto& w : popupWindows) {
    // The class can be read only from a live window; destroyed ones are skipped. A caller that
    // outlives its windows should record the classes and use RemovePopupClasses.
    if (const PopupWindow* window = w.get()) types.emplace_back(typeid(*window));
  }
  RemovePopupClasses(types, bundleLoad);
}

void PopupManager::RemovePopupClasses(const std::vector<std::type_index>& popupClasses,
                                      const std::vector<PopupBundleLoadEntry>& bundleLoad) {
  for (const auto& type : popupClasses) _popupDictionary.erase(type);
  for (const auto& entry : bundleLoad) {
    if (auto type = PopupClasses::Resolve(entry.Type)) _popupBundleLoadDictionary.erase(*type);
  }
}

bool PopupManager::IsRegistered(std::type_index type) const {
  auto it = _popupDictionary.find(type);
  // A scene entry counts only while its window is alive, whereas a bundle entry counts as soon as
  // it is listed.
  return (it != _popupDictionary.end() && it->second) || _popupBundleLoadDictionary.count(type);
}

// Returns the registered scene window if it is alive, otherwise a new copy of the bundle's
// template on each call. The result is null when the class is unknown, the template cannot be
// instantiated or it holds no popup of that class, so callers must check it.
PopupWindow* PopupManager::GetPopup(std::type_index type) {
  if (auto it = _popupDictionary.find(type); it != _popupDictionary.end() && it->second) return it->second.get();
  std::string shortName = ShortTypeName(type);
  auto bundle = _popupBundleLoadDictionary.find(type);
  if (bundle == _popupBundleLoadDictionary.end()) {
    engine().log().Error("Popup " + shortName + " not registered");
    return nullptr;
  }
  // The default source is made only when needed, so one set earlier stays in use.
  if (!_templateSource) _templateSource = std::make_shared<AddressablePopupTemplates>();
  IPopupTemplateSource::Instance copy = _templateSource->InstantiatePopup(bundle->second, _popupParentTransform);
  if (!copy.object) {
    // A handle can come back without an object and has to be released here, as no popup will take
    // it over.
    if (copy.handle) copy.handle->Release();
    return nullptr;
  }
  PopupWindow* popup = nullptr;
  for (PopupWindow* w : copy.object->GetComponentsInChildren<PopupWindow>(true)) {
    // The class must match exactly; a popup derived from the wanted class is not taken.
    if (std::type_index(typeid(*w)) == type) {
      popup = w;
      break;
    }
  }
  if (!popup) {
    engine().log().Error("Template " + bundle->second + " holds no popup " + shortName);
    // The copy is destroyed before the handle to the asset it was made from is released.
    engine().Destroy(copy.object);
    if (copy.handle) copy.handle->Release();
    return nullptr;
  }
  // A copy comes up only through Show.
  if (popup->object().activeSelf()) popup->object().SetActive(false);
  // Ownership of the handle passes to the popup, which is marked to be destroyed on closing, so
  // nothing is released here on success.
  popup->MarkAsDestroyOnClose(std::move(copy.handle));
  return popup;
}

std::string PopupManager::Describe() const {
  std::string out = "Popup stack:";
  if (_activePopupStack.empty()) out += " empty";
  // Listed from the top of the stack down, with hidden entries marked as inactive.
  for (auto it = _activePopupStack.rbegin(); it != _activePopupStack.rend(); ++it) {
    if (!*it) continue;
    const PopupWindow* window = it->get();
    out += " " + ShortTypeName(typeid(*window)) + (Active(*it) ? "" : " (inactive)");
  }
  out += "\nWaiting messages:";
  if (_infoMessages.empty()) out += " none";
  for (const auto& m : _infoMessages) out += " \"" + engine::StripRichText(m) + "\"";
  return out + "\n";
}

std::string DumpUi(engine::Engine& engine) {
  std::string out;
  // A manager is included only if it belongs to the engine being dumped, because Instance may
  // return one from another engine.
  if (auto* manager = PopupManager::Instance(); manager && &manager->engine() == &engine) out = manager->Describe();
  if (auto* menus = MenuManager::Instance(); menus && &menus->engine() == &engine) out += menus->Describe();
  if (auto* hud = HudManager::Instance(); hud && &hud->engine() == &engine) out += hud->Describe();
  return out + engine::UiInspector::Dump(engine);
}

void PopupManager::ShowConfirmDialog(const ConfirmDialogRequest& request) {
  auto* dialog = GetPopup<PopupDialogView>();
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = request.title;
  data->Message = request.text;
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{request.confirmButton, request.onConfirm};
  // Either a label or a callback is enough for a Cancel button. A request with neither gets a
  // dialog with OK alone, since Initialize hides a button that has no properties.
  if (!request.cancelButton.empty() || request.onCancel) {
    data->CancelButton = PopupDialogViewPopupData::ButtonProperties{request.cancelButton, request.onCancel};
  }
  data->EnableContextClose = request.enableContextClose;
  if (PopupWindow* p = dialog->Initialize(data)) p->Show();
}

// ---- Stack -------------------------------------------------------------------------------------

bool PopupManager::Active(const engine::Ref<PopupWindow>& w) { return w && w->object().activeInHierarchy(); }

void PopupManager::RegisterPopup(PopupWindow* window) {
  if (window) _activePopupStack.emplace_back(window);
}

void PopupManager::PopInactive() {
  while (!_activePopupStack.empty() && !Active(_activePopupStack.back())) _activePopupStack.pop_back();
}

void PopupManager::UnRegisterPopup(PopupWindow* window) {
  // Only the closed popup's own entry goes; a popup above it keeps its place.
  for (auto it = _activePopupStack.rbegin(); it != _activePopupStack.rend(); ++it) {
    if (it->RawPointer() == window) {
      // A reverse iterator's base lies one element past it, hence the std::next: with A, B, C on
      // the stack and B closing, this erases B. The loop must end here, as the erase invalidates
      // its iterators.
      _activePopupStack.erase(std::next(it).base());
      break;
    }
  }
  // Hidden entries that now lie on top go too. With A shown, B hidden and C closing, C is erased
  // above and B here, which leaves A on top.
  PopInactive();
  if (_activePopupStack.empty()) HideFillScreen();
}

std::vector<PopupWindow*> PopupManager::ActivePopupStack() const {
  std::vector<PopupWindow*> out;
  for (const auto& w : _activePopupStack) {
    // Bottom to top, leaving out destroyed windows but keeping inactive ones.
    if (w) out.push_back(w.get());
  }
  return out;
}

bool PopupManager::IsShowingPopup() const {
  return std::any_of(_activePopupStack.begin(), _activePopupStack.end(), Active);
}

bool PopupManager::IsShowingPopup(const PopupWindow* popupWindow) const {
  return std::any_of(_activePopupStack.begin(), _activePopupStack.end(),
                     [popupWindow](const auto& w) { return w.get() == popupWindow && Active(w); });
}

bool PopupManager::IsShowingPopupOfClass(std::type_index type) const {
  for (auto it = _activePopupStack.rbegin(); it != _activePopupStack.rend(); ++it) {
    const PopupWindow* window = it->get();
    // The entry of this class nearest the top decides, even when it is inactive and another one
    // lies further down.
    if (window && std::type_index(typeid(*window)) == type) return Active(*it);
  }
  return false;
}

PopupManager& PopupManager::ReplacePopup(PopupWindow* newWindow) {
  // Nothing is closed when the new window is itself already showing. Otherwise only the top entry
  // is asked to close, without force, and those below stay. The stack cannot be empty here,
  // because IsShowingPopup found an active entry.
  if (IsShowingPopup() && !IsShowingPopup(newWindow)) {
    // The copied Ref stays valid while closing changes the stack.
    engine::Ref<PopupWindow> top = _activePopupStack.back();
    if (top) top->CheckAndClose(false);
  }
  return *this;
}

void PopupManager::CloseAllPopups() {
  // Works on a copy, top first, with the stack already emptied, so popups that unregister
  // themselves while closing do not disturb the loop.
  std::vector<engine::Ref<PopupWindow>> closing(_activePopupStack.rbegin(), _activePopupStack.rend());
  _activePopupStack.clear();
  for (auto& w : closing) {
    if (w) w->CheckAndClose(true);
  }
  // A popup that stays up (one that closes only by its own buttons) keeps its place on the stack, so that it
  // stays the modal top and is not left shown over what opens next while the stack says nothing is up.
  for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
    // A popup may have registered itself again while the others closed; this check avoids a second
    // entry for it.
    const bool kept =
        std::any_of(_activePopupStack.begin(), _activePopupStack.end(),
                    [&](const engine::Ref<PopupWindow>& w) { return w.RawPointer() == it->RawPointer(); });
    if (Active(*it) && !kept) _activePopupStack.push_back(*it);
  }
  HideFillScreen();
  HideLoading();
}

void PopupManager::OnFillScreenClicked() {
  // A click closes no popup by itself. It clears hidden entries off the top and hides the fill
  // screen if nothing is left.
  PopInactive();
  if (_activePopupStack.empty()) HideFillScreen();
}

PopupManager& PopupManager::ShowFillScreen() {
  if (_fillScreen) _fillScreen->SetActive(true);
  return *this;
}

void PopupManager::HideFillScreen() {
  if (_fillScreen) _fillScreen->SetActive(false);
}

void PopupManager::ShowLoading() {
  if (_fillLoadingScreen) _fillLoadingScreen->SetActive(true);
}

PopupManager& PopupManager::HideLoading() {
  if (_fillLoadingScreen) _fillLoadingScreen->SetActive(false);
  return *this;
}

// ---- Information messages ----------------------------------------------------------------------

void PopupManager::OnServerInfoPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto info = PacketAs<ServerInfoPacket>(packet);
  if (!info) return;
  // Arguments are other players' names and the like: shown as text, never as tags.
  std::vector<std::string> arguments;
  arguments.reserve(info->Arguments.size());
  for (const auto& a : info->Arguments) arguments.push_back(engine::EscapeRichText(a));
  // One packet can yield several texts; each is queued as its own message.
  for (const std::string& text : InfoPopupTexts(info->Informations, info->Information, arguments)) {
    ShowInfoPopup(text);
  }
  // The hook may be unset, so it is tested before the call.
  if (auto& allow = UiHooks::AllowMovement()) allow();
  HideLoading();
}

void PopupManager::ShowInfoPopup(const std::string& message, bool interrupt) {
  // Only the next waiting message is compared. With A and B waiting, another A is dropped, but
  // another B is added behind the first.
  if (!_infoMessages.empty() && _infoMessages.front() == message) return;
  _infoMessages.push_back(message);
  // With the popup free, the front message is shown at once, and if that empties the queue no tick
  // is started below.
  ProcessInfoQueue();
  if (!_infoMessages.empty()) {
    if (interrupt) {
      // An interrupt starts a tick right away, which hides the message on show without waiting for
      // the timer.
      MainThreadDispatcher::EnqueueOnInstance(InfoTick(engine::Ref<PopupManager>(this)));
    } else {
      ArmInfoTimer();
    }
  }
  HideLoading();
}

void PopupManager::ProcessInfoQueue() {
  // A message leaves the queue only when the popup is there and hidden, so none is lost while
  // another is showing.
  if (!_infoPopup || _infoMessages.empty() || _infoPopup->object().activeSelf()) return;
  std::string message = std::move(_infoMessages.front());
  _infoMessages.pop_front();
  _infoPopup->object().SetActive(true);
  _infoPopup->ShowPopup(message);
}

void PopupManager::ArmInfoTimer() {
  // A timer already running is left alone, so messages that keep arriving do not push the next
  // tick back.
  if (!_processInfoTimer || _infoTimerArmed) return;
  _infoTimerArmed = true;
  // The timer callback holds a Ref instead of this, so an elapse after the manager is destroyed
  // does nothing.
  engine::Ref<PopupManager> self(this);
  _processInfoTimer->EnableTimer(true, [self](engine::ThreadTimer*, const engine::ElapsedArgs&) {
    if (self) self->OnInfoTimerElapsed();
  });
}

void PopupManager::DisarmInfoTimer() {
  if (!_processInfoTimer) return;
  _infoTimerArmed = false;
  _processInfoTimer->EnableTimer(false, nullptr);
}

void PopupManager::OnInfoTimerElapsed() {
  MainThreadDispatcher::EnqueueOnInstance(InfoTick(engine::Ref<PopupManager>(this)));
}

// Hides the current message, waits a short gap and shows the next. For A, B and C sent in a row, A
// shows at once, the first tick replaces it with B and the next with C, and the one after hides C
// and disarms the timer. The Ref is taken by value so that it lives in the routine's frame across
// the wait.
engine::Routine PopupManager::InfoTick(engine::Ref<PopupManager> self) {
  if (!self || !self->_processInfoTimer) co_return;
  if (self->_infoPopup) {
    self->_infoPopup->object().SetActive(false);
    co_yield engine::WaitSeconds{kInfoGapSeconds};
    // Tested again because the manager may have been destroyed, or its timer disposed, during the
    // wait.
    if (!self || !self->_processInfoTimer) co_return;
  }
  if (self->_infoPopup && !self->_infoMessages.empty()) {
    self->ProcessInfoQueue();
    // The timer stays armed although the queue may now be empty, since a later tick has to hide
    // the message just shown.
    co_return;
  }
  self->DisarmInfoTimer();
}

void PopupManager::ShowFadeInfoPopup(const std::string& message) {
  // These messages skip the queue, so a new one replaces the text of the one before at once.
  if (!_fadeInfoPopup) return;
  _fadeInfoPopup->object().SetActive(true);
  if (auto* animator = _fadeInfoPopup->object().GetComponent<engine::Animator>()) animator->Play("FadeInfoPopup");
  _fadeInfoPopup->ShowPopup(message);
}

void PopupManager::ShowAchievementPopup(std::shared_ptr<IPopupData> data) {
  if (!_achievementPopup) return;
  _achievementPopup->object().SetActive(true);
  _achievementPopup->ShowAchievement(std::move(data));
}

void PopupManager::ShowItemStatsPopup(const IInventorySlot* slot, engine::Vector2 position, float scale) {
  engine::Ref<IItemStatsPanel> panel = ItemStatsPopup;
  if (!panel) return;
  // A null slot is the way to hide the panel.
  if (!slot) {
    panel->object().SetActive(false);
    return;
  }
  panel->Fill(*slot);
  // Whether there is anything to show is known only after Fill, so an empty slot hides the panel
  // as well.
  if (!panel->HasItem()) {
    panel->object().SetActive(false);
    return;
  }
  panel->transform().SetLocalScale({scale, scale, scale});
  // Over the popup that asked for it, which is placed where the preview goes.
  if (!panel->object().activeSelf()) BringToFront(panel->object());
  // BringToFront runs only while the panel is still hidden, so it has to come before this; moving
  // the preview to another item leaves the order as it is.
  panel->object().SetActive(true);
  panel->transform().SetPosition({position.x, position.y, 0});
  HideLoading();
}

void PopupManager::ShowReviewPopup() {
  // Checked before ReplacePopup, so a review that may not be shown does not close the popup on
  // top.
  if (!_simpleReviewPopup || !_simpleReviewPopup->CanBeDisplayed()) return;
  ReplacePopup(_simpleReviewPopup.get());
  _simpleReviewPopup->object().SetActive(true);
  _simpleReviewPopup->StartReviewFlow(false, nullptr);
  ShowFillScreen();
  HideLoading();
}

// Unlike ShowReviewPopup this does not ask CanBeDisplayed, and it can lead on to the new player
// guide when the review flow calls back.
void PopupManager::ShowSimpleReviewPopup(bool showNewPlayerGuide, bool directToGoogle,
                                         std::function<void()> onCloseAction) {
  if (!_simpleReviewPopup) return;
  ReplacePopup(_simpleReviewPopup.get());
  _simpleReviewPopup->object().SetActive(true);
  engine::Ref<PopupManager> self(this);
  _simpleReviewPopup->StartReviewFlow(directToGoogle, [self, showNewPlayerGuide, onCloseAction] {
    if (showNewPlayerGuide && self) {
      // The guide is one of the game's dialogs: known here by its class name, as scene data names it.
      constexpr const char* kGuide = "NewPlayerHelpPopup";
      if (auto type = PopupClasses::Resolve(kGuide); !type) {
        self->engine().log().Error(std::string("Popup ") + kGuide + " not registered");
      } else if (PopupWindow* help = self->GetPopup(*type)) {
        // The guide needs no data, and the window to show is the one that Initialize returns,
        // which may be null.
        if (PopupWindow* p = help->Initialize(nullptr)) p->Show();
      }
    }
    // Runs even when the guide was not wanted, is unknown or the manager is gone, so the caller's
    // follow-up does not depend on the guide.
    if (onCloseAction) onCloseAction();
  });
  ShowFillScreen();
  HideLoading();
}

// ---- PopulatePopupManager, PopupHandler --------------------------------------------------------

void PopulatePopupManager::Start() {
  // The manager must exist before this Start. Without one _added stays false and OnDestroy has
  // nothing to undo.
  auto* manager = PopupManager::Instance();
  if (!manager) {
    Logger::Instance().LogError("PopulatePopupManager started without a PopupManager");
    return;
  }
  manager->AddPopups(PopupWindows, PopupBundleLoad);
  manager->ItemStatsPopup = ItemStatsPopup;
  for (const auto& w : PopupWindows) {
    // Classes are recorded while the windows are alive, because at OnDestroy they may already be
    // destroyed and their types unreadable.
    if (const PopupWindow* window = w.get()) _addedClasses.emplace_back(typeid(*window));
  }
  _added = true;
}

void PopulatePopupManager::OnDestroy() {
  auto* manager = PopupManager::Instance();
  if (!_added || !manager) return;
  // Removes by recorded class, so entries go even if their windows have been destroyed.
  manager->RemovePopupClasses(_addedClasses, PopupBundleLoad);
  manager->ItemStatsPopup = nullptr;
}

void PopupHandler::OpenPopup(ContextWindow* contextWindow) {
  if (!contextWindow) return;
  if (FillScreen) FillScreen->SetActive(true);
  // The close handler keeps a Ref, as the fill screen may be destroyed before the window closes.
  engine::Ref<engine::SceneObject> fill(FillScreen);
  contextWindow->OnWindowClose += [fill] {
    if (fill) fill->SetActive(false);
  };
  contextWindow->object().SetActive(true);
}

}  // namespace varnhold
