#pragma once

#include <string>

#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"

namespace varnhold {

// Builds widget trees the way authored scenes lay them out: every element is placed by its centre
// relative to its parent's centre.
class UiBuilder {
 public:
  static engine::Canvas& Canvas(engine::Scene& scene, const std::string& name, int sortingOrder);
  static engine::SceneObject& Rect(engine::SceneObject& parent, const std::string& name,
                                   engine::Vector2 offset, engine::Vector2 size);
  // Full size of the parent.
  static engine::SceneObject& Stretched(engine::SceneObject& parent, const std::string& name);
  // A panel with a backdrop image that catches taps.
  static engine::SceneObject& Panel(engine::SceneObject& parent, const std::string& name,
                                    engine::Vector2 offset, engine::Vector2 size);
  static engine::Label& Label(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                              engine::Vector2 size, const std::string& text = "",
                              engine::TextKind kind = engine::TextKind::Plain);
  // A button with a caption label on a child object named "Text".
  static engine::Button& Button(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                                engine::Vector2 size, const std::string& caption = "");
  static engine::Label* Caption(const engine::Button& button);
  static engine::InputField& InputField(engine::SceneObject& parent, const std::string& name,
                                        engine::Vector2 offset, engine::Vector2 size);
  static engine::Slider& Slider(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                                engine::Vector2 size);
  static engine::Image& Image(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                              engine::Vector2 size);
  // A vertical scroll viewport whose rows, made from the template, hang from the top of its content.
  static engine::RecyclingScrollList& RecyclingList(engine::SceneObject& parent, engine::Vector2 offset,
                                                    engine::Vector2 size, float rowHeight,
                                                    engine::RecyclingScrollList::RowTemplate rowTemplate);
};

}  // namespace varnhold
