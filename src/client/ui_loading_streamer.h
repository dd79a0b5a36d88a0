#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/scenes/scene_manager.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace varnhold {

using ProgressDelegate = std::function<float()>;

// The full-screen loading overlay: a bar with an effect riding on its end, the scene manager's loading
// text, a rotating hint and an optional logo. It draws what its progress function returns; whoever
// showed it hides it. The start-up scene's own overlay does not register with the scene manager.
class UILoadingStreamer : public ILoadingStreamer {
 public:
  static constexpr float HintChangeTime = 10;
  static constexpr float kFrozenFill = 0.99f;
  static constexpr int kHintAttempts = 10;

  bool RegisterWithSceneManager = true;
  engine::Ref<engine::SceneObject> CanvasObject;
  engine::Ref<engine::Image> progressImg;
  engine::Ref<engine::RectTransform> EndBarEffect;
  engine::Ref<engine::RectTransform> StartPoint;
  engine::Ref<engine::RectTransform> EndPoint;
  engine::Ref<engine::Label> LoadingText;
  engine::Ref<engine::Label> _hintText;
  engine::Ref<engine::SceneObject> _logo;
  std::vector<engine::Ref<engine::SceneObject>> _hideWhenLogoShown;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Show(bool showLogo, std::function<float()> loadingBarProgress) override;
  // Runs the onDone listeners once, then hides; ends a frame later.
  engine::Routine Hide() override;
  // The same at once, for callers outside a routine.
  void HideNow();
  bool IsCanvasActive() const override { return CanvasObject ? CanvasObject->activeSelf() : _shown; }
  // The pools are filled and every entity stands on a ready tile.
  static bool IsMapReady();

  float Fill() const { return progressImg ? progressImg->fillAmount() : _fill; }
  bool LogoShown() const { return _logo ? _logo->activeSelf() : _logoShown; }
  bool Refreshing() const { return _checkStatus; }
  const std::string& Text() const { return _text; }
  std::string Hint() const { return _hintText ? _hintText->text : std::string(); }
  // One pick of the rotation: the first of up to ten answers that differs from the hint on display.
  void PickHint();

 private:
  engine::Routine HintRotation();
  void SetFill(float fill);
  void PlaceEffect(engine::Vector2 position);

  ProgressDelegate _loadingBarProgress;
  engine::RoutineHandle _hintUpdateRoutine;
  bool _checkStatus = false;
  float _fill = 0;
  bool _logoShown = false;
  bool _shown = false;
  std::string _text;
};

}  // namespace varnhold
