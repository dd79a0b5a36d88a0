#pragma once

#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/ui/gestures.h"
#include "engine/ui/input.h"

namespace engine {

class Canvas;
class Graphic;
class InputField;
class RectTransform;
class SceneObject;

// The engine's UI service: the screen, the pointer input, the enabled canvases, and the event system
// that turns each press of a frame into a tap on the control drawn topmost under it.
class UiSystem {
 public:
  int screenWidth = 1920;
  int screenHeight = 1080;

  Input& input() { return _input; }
  const Input& input() const { return _input; }
  GestureHost& gestures() { return _gestures; }

  // Enabled canvases in the order they were enabled.
  std::vector<Canvas*> Canvases() const;
  // Canvases with no canvas above them, in drawing order (sorting order, then enabling order).
  std::vector<Canvas*> RootCanvases() const;

  // The tap target drawn topmost at the screen point, or null.
  Graphic* Raycast(Vector2 screen) const;

  // The screen point at the centre of a rectangle (where a player taps it).
  static Vector2 CenterOnScreen(const RectTransform& rect);

  InputField* focusedInput() const { return _focused.get(); }

  // Engine frame steps.
  // Lays out every enabled screen-space root canvas by its canvas scaler (see CanvasScaler).
  void LayoutCanvases();
  void DispatchPointer();
  void EndFrame() {
    _input.EndFrame();
    _gestures.EndFrame();
  }

 private:
  friend class Canvas;
  friend class InputField;
  void Add(Canvas* canvas);
  void Remove(Canvas* canvas);
  void SetFocused(InputField* field);

  Input _input;
  GestureHost _gestures;
  std::vector<Ref<Canvas>> _canvases;
  Ref<InputField> _focused;
};

}  // namespace engine
