/*
 * Owns the on-screen parts of the player helpers and runs one helper at a time. Awake collects the
 * helpers by type and hides everything, StartHelper clears the previous helper's visuals before
 * showing the next, and helper steps call the Enable and Disable methods in between. UI elements
 * register themselves under a type, and a highlight requested before its element exists waits in
 * _highlightToEnable until registration. Taps and area entries go out through events and a stored
 * callback, so the manager does not decide when a step is complete.
 */
#include "quests/helper/helper_manager.h"

#include "engine/anim/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/widgets.h"
#include "quests/helper/player_helper.h"
#include "ui/dialogs/common_dialogs.h"

namespace varnhold {

void HelperManager::Awake() {
  SceneSingleton<HelperManager>::Awake();
  // Only the instance that won the singleton slot publishes itself, so a duplicate does not take
  // over the two interfaces.
  if (Instance() == this) {
    engine().singletons().Set(typeid(IHelperHudText), engine::Ref<engine::Component>(this));
    engine().singletons().Set(typeid(INewPlayerHelpers), engine::Ref<engine::Component>(this));
  }
  _helpersDictionary.clear();
  for (PlayerHelper* helper : object().GetComponentsInChildren<PlayerHelper>(false)) {
    // The first helper found for a type keeps the entry, and later ones are logged and skipped.
    if (_helpersDictionary.count(helper->GetHelperType())) {
      Logger::Instance().LogError("A helper of that type is registered already: " +
                                  std::to_string(static_cast<int>(helper->GetHelperType())) + " - " +
                                  helper->object().name);
      continue;
    }
    _helpersDictionary[helper->GetHelperType()] = engine::Ref<engine::SceneObject>(&helper->object());
    helper->object().SetActive(false);
  }
  if (_helperFigure) _helperFigure->object().SetActive(false);
  if (_uiHighlight) {
    _uiHighlight->object().SetActive(false);
    // EnableUiHighlight switches just the inner object, which can show only while its parent is
    // active.
    if (auto* holder = _uiHighlight->object().parent()) holder->SetActive(true);
  }
  if (_fillScreen) _fillScreen->SetActive(false);
  if (_targetAreaHighlight) _targetAreaHighlight->SetActive(false);
  if (_helperTextPopup) {
    _helperTextPopup->object().SetActive(false);
    // A fading popup must stay active until the fade ends, so it is deactivated from this event
    // and not in DisableTextPopup.
    _helperTextPopup->FadeOutCompleted +=
        engine::Delegate<void()>(this, &HelperManager::OnTextPopupFadeOutComplete);
  }
}

IHelper* HelperManager::HelperOf(engine::SceneObject& object) const {
  return object.GetComponent<PlayerHelper>();
}

void HelperManager::StartHelper(HelperType helperType, HelperCallback onComplete) {
  KillCurrentHelper();
  auto found = _helpersDictionary.find(helperType);
  if (found == _helpersDictionary.end() || !found->second) {
    // Forgets the old helper, so a later CompleteHelper cannot stop it. The new callback is
    // dropped without being called.
    _currentHelper = nullptr;
    return;
  }
  _currentHelper = found->second;
  _currentHelper->SetActive(true);
  IHelper* helper = HelperOf(*_currentHelper);
  if (!helper) return;
  // Handed over before ShowHelper, so a helper that finishes straight away already has its
  // callback.
  helper->SetOnComplete(std::move(onComplete));
  helper->ShowHelper();
}

void HelperManager::CompleteHelper(HelperType helperType) {
  if (!_currentHelper) return;
  IHelper* helper = HelperOf(*_currentHelper);
  // The type check makes a late completion for a helper that has since been replaced do nothing.
  if (helper && helper->GetHelperType() == helperType) helper->StopHelper();
}

// Hides the helper and its visuals without calling StopHelper or the completion callback.
// _currentHelper keeps its value, and StartHelper then overwrites it.
void HelperManager::KillCurrentHelper() {
  if (_currentHelper) _currentHelper->SetActive(false);
  DisableHelperAnimation();
  DisableUiHighlight();
  DisableWorldAreaHighlight();
  DisableTextPopup(true);
}

void HelperManager::OnDestroy() {
  // Each entry is cleared only if it still points here, so another manager that has registered
  // since keeps its place.
  if (engine().singletons().Get(typeid(IHelperHudText)).get() == this)
    engine().singletons().Set(typeid(IHelperHudText), {});
  if (engine().singletons().Get(typeid(INewPlayerHelpers)).get() == this)
    engine().singletons().Set(typeid(INewPlayerHelpers), {});
}

bool HelperManager::IsShowingOnHud() const {
  // Needs every parent to be active too, so this can be false right after ShowHideOnHud(true).
  return _helperTextPopup && _helperTextPopup->object().activeInHierarchy();
}

void HelperManager::ShowHideOnHud(bool show) {
  if (_helperTextPopup) _helperTextPopup->object().SetActive(show);
}

void HelperManager::EnableUiHighlight(HighlightableType highlightableType) {
  if (highlightableType == HighlightableType::None || !_uiHighlight) return;
  auto found = _highlightablesDictionary.find(highlightableType);
  if (found == _highlightablesDictionary.end()) {
    // Remembers one request only: a later one for another missing element replaces it.
    // RegisterHighlightable picks it up.
    _highlightToEnable = highlightableType;
    return;
  }
  _uiHighlight->InitHighlight(found->second);
  _uiHighlight->object().SetActive(true);
  _highlightToEnable = HighlightableType::None;
  _currentHighlightable = highlightableType;
}

void HelperManager::DisableUiHighlight() {
  if (!_uiHighlight) return;
  _uiHighlight->object().SetActive(false);
  // Clears the waiting request as well, otherwise an element registered later would bring back a
  // highlight that was already called off.
  _highlightToEnable = HighlightableType::None;
  _currentHighlightable = HighlightableType::None;
}

void HelperManager::Update() {
  if (_currentHighlightable == HighlightableType::None || !_uiHighlight) return;
  auto found = _highlightablesDictionary.find(_currentHighlightable);
  if (found == _highlightablesDictionary.end()) {
    // The element went away while highlighted: the mask would point at nothing. It waits for the
    // element to come back instead, as a request made before registration does.
    HighlightableType gone = _currentHighlightable;
    _uiHighlight->object().SetActive(false);
    _currentHighlightable = HighlightableType::None;
    _highlightToEnable = gone;
    return;
  }
  // Repeated every frame, so the mask follows data that was registered anew for the same type.
  _uiHighlight->InitHighlight(found->second);
}

void HelperManager::RegisterHighlightable(HighlightableType highlightable, const HighlightableData& data) {
  if (highlightable == HighlightableType::None) return;
  // Registering a type again replaces its data, so the newest element wins.
  _highlightablesDictionary[highlightable] = data;
  if (highlightable == _highlightToEnable) {
    EnableUiHighlight(highlightable);
    _highlightToEnable = HighlightableType::None;
  }
}

void HelperManager::HighlightableRectChange(HighlightableType highlightable) {
  if (highlightable != HighlightableType::None && highlightable == _currentHighlightable) {
    // Refreshes the mask at once instead of leaving it to the next Update. Changes to elements
    // that are not highlighted are ignored.
    EnableUiHighlight(highlightable);
  }
}

void HelperManager::UnRegisterHighlightable(HighlightableType highlightable) {
  if (highlightable == HighlightableType::None) return;
  // Leaves the mask to Update, which hides it and queues the type again. An element that is
  // unregistered and registered anew before the next Update keeps its highlight without a break.
  _highlightablesDictionary.erase(highlightable);
}

void HelperManager::EnableWorldAreaHighlight(engine::Vector3 worldPosition, float size,
                                             HelperCallback onPlayerEnterArea) {
  // Stored before the null check, so the enter callback works even without a highlight object. A
  // new call replaces the previous callback.
  _onPlayerEnterArea = std::move(onPlayerEnterArea);
  if (!_targetAreaHighlight) return;
  _targetAreaHighlight->transform().SetPosition(worldPosition);
  _targetAreaHighlight->transform().SetLocalScale({size, size, size});
  if (auto* marker = _targetAreaHighlight->GetChild(0)) {
    if (auto* particles = marker->GetComponent<engine::ParticleSystem>()) particles->Play();
  }
  _targetAreaHighlight->SetActive(true);
}

void HelperManager::DisableWorldAreaHighlight() {
  if (_targetAreaHighlight) _targetAreaHighlight->SetActive(false);
  _onPlayerEnterArea = nullptr;
}

void HelperManager::WorldAreaHighlightOnPlayerEnter() {
  // Works on a copy because the callback may complete the step, whose StopAction reaches
  // DisableWorldAreaHighlight and clears the member. Calling the member directly would destroy the
  // function while it runs.
  HelperCallback callback = _onPlayerEnterArea;
  if (callback) callback();
}

void HelperManager::EnableTextPopup(const std::string& text, bool showAboveWindows) {
  if (!_helperTextPopup) return;
  _textPopupSortOrder = showAboveWindows ? TextPopupAboveAllSortOrder : TextPopupNormalSortOrder;
  if (auto* canvas = _helperTextPopup->object().GetComponentInParent<engine::Canvas>(true)) {
    // Set on the canvas above the popup, so everything else drawn by that canvas changes order
    // with it.
    canvas->sortingOrder = _textPopupSortOrder;
  }
  _helperTextPopup->SetText(text);
  _helperTextPopup->object().SetActive(true);
  _helperTextPopup->FadeIn();
}

void HelperManager::DisableTextPopup(bool instant) {
  // An inactive popup has nothing to fade, so the call ends here and can be repeated freely.
  if (!_helperTextPopup || !_helperTextPopup->object().activeSelf()) return;
  if (instant) {
    // The instant way ends in the same method as a finished fade, so both leave the popup in the
    // same state.
    OnTextPopupFadeOutComplete();
  } else {
    _helperTextPopup->FadeOut();
  }
}

void HelperManager::OnTextPopupFadeOutComplete() {
  if (_helperTextPopup) _helperTextPopup->object().SetActive(false);
}

void HelperManager::EnableHelperAnimation(const std::string& helperRuntimeAnimation) {
  if (!_helperFigure) return;
  // The controller is chosen while the figure may still be hidden, so it does not appear with the
  // previous animation.
  _helperFigure->controllerName = helperRuntimeAnimation;
  _helperFigure->object().SetActive(true);
}

void HelperManager::DisableHelperAnimation() {
  if (_helperFigure) _helperFigure->object().SetActive(false);
}

void HelperManager::EnableFillScreen() {
  if (_fillScreen) _fillScreen->SetActive(true);
}

void HelperManager::DisableFillScreen() {
  if (_fillScreen) _fillScreen->SetActive(false);
}

// Only passes the tap on. Hiding the cover is left to the listener, so with no listener it stays
// up.
void HelperManager::FillScreenTapped() { OnFillScreenTapped.Invoke(); }

// Sends the type along because all listeners hear every tap and compare it with their own.
void HelperManager::ButtonTapped(ButtonType buttonType) { OnButtonTapped.Invoke(buttonType); }

}  // namespace varnhold
