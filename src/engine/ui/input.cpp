/*
 * Collects the pointer, touch and key input injected for a frame: the Inject methods fill flags
 * and lists, the queries read them, and EndFrame empties them so that no event carries over.
 */
#include "engine/ui/input.h"

#include <algorithm>

namespace engine {

bool Input::AnyPressBegan() const {
  if (_mouseDown) return true;
  return std::any_of(_touches.begin(), _touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

bool Input::GetKeyUp(KeyCode key) const {
  return std::find(_keysUp.begin(), _keysUp.end(), key) != _keysUp.end();
}

void Input::InjectKeyUp(KeyCode key) { _keysUp.push_back(key); }

void Input::InjectMouseDown(Vector2 position) {
  _mousePosition = position;
  _mouseDown = true;
  _mouseHeld = true;
  _presses.push_back(position);
}

void Input::InjectMouseUp(Vector2 position) {
  _mousePosition = position;
  _mouseHeld = false;
  _mouseUp = true;
}

void Input::InjectTouch(Touch touch) {
  _touches.push_back(touch);
  // The first touch drives the pointer position, as on a phone.
  if (_touches.size() == 1) _mousePosition = touch.position;
  if (touch.phase == TouchPhase::Began) _presses.push_back(touch.position);
}

// The held flag and the pointer position are left alone, since a press may last over many frames
// until InjectMouseUp.
void Input::EndFrame() {
  _mouseDown = false;
  _mouseUp = false;
  _touches.clear();
  _presses.clear();
  _keysUp.clear();
}

}  // namespace engine
