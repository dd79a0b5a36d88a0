#pragma once

#include <functional>
#include <string>

#include "core/scenes/scene_manager.h"
#include "engine/scene_object.h"

namespace varnhold {

// The loading view: a logo, a bar and the scene manager's loading text. The map-change view of the
// scene "LoadingSimple" registers itself with the scene manager; the start-up scene's own view does not.
class UILoadingStreamer : public ILoadingStreamer {
 public:
  static constexpr float kFullFill = 0.99f;

  bool RegisterWithSceneManager = true;
  engine::Ref<engine::SceneObject> CanvasObject;
  engine::Ref<engine::SceneObject> Logo;

  void Awake() override;
  void Update() override;

  void Show(bool showLogo, std::function<float()> loadingBarProgress) override;
  // Hides the view and raises onDone.
  void Hide();
  bool IsCanvasActive() const override { return CanvasObject ? CanvasObject->activeSelf() : _shown; }

  float Fill() const { return _fill; }
  bool LogoShown() const { return _logoShown; }
  const std::string& Text() const { return _text; }

 private:
  std::function<float()> _progress;
  float _fill = 0;
  bool _logoShown = false;
  bool _shown = false;
  std::string _text;
};

}  // namespace varnhold
