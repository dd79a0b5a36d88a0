#pragma once

#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "hud/world/world_object_action_button_ui.h"
#include "quests/helper/helper_types.h"
#include "ui/framework/highlights.h"

namespace engine {
class RectTransform;
}

namespace varnhold {

class HelperStep;

// Runs one helper's steps: every action of a step starts together, and the first completable action to
// report ends the step for all of them.
class PlayerHelper : public engine::Component, public IHelper {
 public:
  varnhold::HelperType HelperType = HelperType::CameraControls;

  // The steps that are active in the hierarchy now, in hierarchy order; later activations do not count.
  void Awake() override;

  void SetOnComplete(HelperCallback onComplete) override;
  const HelperCallback& GetOnComplete() const { return OnComplete; }
  varnhold::HelperType GetHelperType() const override { return HelperType; }
  void ShowHelper() override;
  void StopHelper() override;

  void StartStep();
  void CompleteStep();

  int CurrentStep() const { return _currentStep; }
  const std::vector<HelperStep*>& Steps() const { return _helperSteps; }

 private:
  // Calls the completion once per run: a stop and the last step's own end never both report.
  void FinishRun();

  std::vector<HelperStep*> _helperSteps;
  int _currentStep = 0;
  HelperCallback OnComplete;
  bool _completionReported = false;
  std::uint64_t _stepStarts = 0;
};

// One step of a helper: the actions on its own object, in component order.
class HelperStep : public engine::Component {
 public:
  std::vector<HelperAction*> StepActions;
  void Awake() override;
};

// Makes a UI element available to the helper's highlight while it exists.
class Highlightable : public engine::Component {
 public:
  HighlightableType _highlightableType = HighlightableType::None;
  HighlightArrowType _highlightArrowType = HighlightArrowType::Below;
  HighlightShape _highlightShape = HighlightShape::Circle;
  engine::RectTransform* _tapAreaRectTransform = nullptr;

  // For elements given their target after creation: registers again when enabled.
  void SetTarget(HighlightableType type, HighlightArrowType arrow, HighlightShape shape);

  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Register();
  void OnRectChanged();
  engine::Ref<engine::RectTransform> _watched;
};

// Reports a tap on its button to the helper manager, where a waiting step may be listening.
class ButtonTapListener : public engine::Component, public IButtonTapListener {
 public:
  varnhold::ButtonType ButtonType = ButtonType::OpenBagInventoryButton;
  void OnClick() override;
};

// The ground marker's trigger: the local player's body (on the marker's layer) entering it.
class TargetAreaHighlight : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace varnhold
