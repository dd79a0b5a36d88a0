#pragma once

#include <vector>

#include "engine/math_types.h"

namespace engine {

// The keys the client reads itself; text typing goes through the focused input field instead.
enum class KeyCode { Return, KeypadEnter };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  Vector2 position{};
  TouchPhase phase = TouchPhase::Began;
  int fingerId = 0;
};

// The pointer state of the current frame. Tests inject what a player does before a frame; injected
// presses and touches are seen during the next frame and cleared when it ends. The pointer position stays.
class Input {
 public:
  bool GetMouseButtonDown(int button) const { return button == 0 && _mouseDown; }
  bool GetMouseButton(int button) const { return button == 0 && _mouseHeld; }
  bool GetMouseButtonUp(int button) const { return button == 0 && _mouseUp; }
  Vector2 mousePosition() const { return _mousePosition; }
  const std::vector<Touch>& touches() const { return _touches; }
  int touchCount() const { return static_cast<int>(_touches.size()); }
  // The key was let go during this frame.
  bool GetKeyUp(KeyCode key) const;
  // A press began this frame by the mouse or a touch.
  bool AnyPressBegan() const;
  // Whether more than one finger is reported; the headless input reports whatever was injected.
  bool multiTouchEnabled = true;

  // A press and release at the position within the next frame (what a tap is).
  void InjectMouseDown(Vector2 position);
  void InjectMouseUp(Vector2 position);
  void InjectTouch(Touch touch);
  void SetMousePosition(Vector2 position) { _mousePosition = position; }
  // The key let go within the next frame.
  void InjectKeyUp(KeyCode key);

  // Presses that began this frame at these positions: the event system taps what lies there.
  const std::vector<Vector2>& PressesThisFrame() const { return _presses; }

  // Called by the engine at the end of every frame.
  void EndFrame();

 private:
  Vector2 _mousePosition{};
  bool _mouseDown = false, _mouseHeld = false, _mouseUp = false;
  std::vector<Touch> _touches;
  std::vector<Vector2> _presses;
  std::vector<KeyCode> _keysUp;
};

}  // namespace engine
