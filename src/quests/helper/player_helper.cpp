#include "quests/helper/player_helper.h"

#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "quests/helper/helper_manager.h"

namespace varnhold {

void PlayerHelper::Awake() { _helperSteps = object().GetComponentsInChildren<HelperStep>(false); }

void PlayerHelper::SetOnComplete(HelperCallback onComplete) { OnComplete = std::move(onComplete); }

void PlayerHelper::ShowHelper() {
  _currentStep = 0;
  _completionReported = false;
  if (_helperSteps.empty()) return;
  StartStep();
}

void PlayerHelper::StartStep() {
  if (_currentStep < 0 || _currentStep >= static_cast<int>(_helperSteps.size())) return;
  const std::uint64_t started = ++_stepStarts;
  for (HelperAction* action : _helperSteps[static_cast<std::size_t>(_currentStep)]->StepActions) {
    if (auto* completable = dynamic_cast<ICompletableHelperAction*>(action)) {
      completable->SetOnComplete([this] { CompleteStep(); });
    }
    action->StartAction();
    // An action that finishes while starting (a cinematic with nothing to show) has ended this step and
    // begun the next: the rest of this step's actions must not start after their stop.
    if (_stepStarts != started) return;
  }
}

void PlayerHelper::CompleteStep() {
  // A killed helper's object is hidden with its step's actions still attached; their late reports belong
  // to a run that is over, and killing never completes a helper.
  if (!object().activeInHierarchy()) return;
  if (_currentStep < 0 || _currentStep >= static_cast<int>(_helperSteps.size())) return;
  const std::vector<HelperAction*>& actions =
      _helperSteps[static_cast<std::size_t>(_currentStep)]->StepActions;
  // Every callback is detached before any action stops, so a second report of this step goes nowhere.
  for (HelperAction* action : actions) {
    if (auto* completable = dynamic_cast<ICompletableHelperAction*>(action))
      completable->SetOnComplete(nullptr);
  }
  for (HelperAction* action : actions) action->StopAction();
  ++_currentStep;
  if (_currentStep < static_cast<int>(_helperSteps.size())) {
    StartStep();
  } else {
    FinishRun();
  }
}

void PlayerHelper::StopHelper() { FinishRun(); }

void PlayerHelper::FinishRun() {
  if (_completionReported) return;
  _completionReported = true;
  HelperCallback callback = OnComplete;
  if (callback) callback();
}

void HelperStep::Awake() { StepActions = object().GetComponents<HelperAction>(); }

void Highlightable::OnEnable() {
  auto* rect = object().GetComponent<engine::RectTransform>();
  if (rect && rect != _watched.get()) {
    if (_watched)
      _watched.get()->OnDimensionsChanged -= engine::Delegate<void()>(this, &Highlightable::OnRectChanged);
    _watched = rect;
    _watched.get()->OnDimensionsChanged += engine::Delegate<void()>(this, &Highlightable::OnRectChanged);
  }
  Register();
}

void Highlightable::SetTarget(HighlightableType type, HighlightArrowType arrow, HighlightShape shape) {
  _highlightableType = type;
  _highlightArrowType = arrow;
  _highlightShape = shape;
  if (isActiveAndEnabled()) Register();
}

void Highlightable::Register() {
  HelperManager* manager = HelperManager::Instance();
  if (!manager) return;
  HighlightableData data;
  data.RectTransform = _watched.get();
  data.HighlightArrowType = _highlightArrowType;
  data.HighlightShape = _highlightShape;
  data.TapAreaRectTransform = _tapAreaRectTransform;
  manager->RegisterHighlightable(_highlightableType, data);
}

void Highlightable::OnRectChanged() {
  if (HelperManager* manager = HelperManager::Instance())
    manager->HighlightableRectChange(_highlightableType);
}

void Highlightable::OnDestroy() {
  engine::RectTransform* rect = _watched.get();
  if (rect) rect->OnDimensionsChanged -= engine::Delegate<void()>(this, &Highlightable::OnRectChanged);
  _watched = nullptr;
  if (HelperManager* manager = HelperManager::Instance())
    manager->UnRegisterHighlightable(_highlightableType);
}

void ButtonTapListener::OnClick() {
  if (HelperManager* manager = HelperManager::Instance()) manager->ButtonTapped(ButtonType);
}

void TargetAreaHighlight::OnTriggerEnter(engine::Collider& other) {
  if (other.object().layer != object().layer) return;
  if (HelperManager* manager = HelperManager::Instance()) manager->WorldAreaHighlightOnPlayerEnter();
}

}  // namespace varnhold
