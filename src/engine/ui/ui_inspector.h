#pragma once

#include <string>

namespace engine {

class Engine;
class SceneObject;

// A component that has something to say about itself in the inspector (a popup, a screen).
class IInspectable {
 public:
  virtual ~IInspectable() = default;
  virtual std::string InspectorNote() const = 0;
};

// What a player would see, as text: every enabled canvas in drawing order and the active objects
// below it, one per line, indented by depth, with their labels' visible text, controls and states.
//   Canvas "Popups" [canvas order=10]
//     Dialog [popup PopupDialogView]
//       Title: "Sell?"
//       Ok [button] "OK"
class UiInspector {
 public:
  static std::string Dump(Engine& engine);
  static std::string Dump(const SceneObject& root);
};

}  // namespace engine
