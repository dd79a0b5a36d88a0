#pragma once

#include <array>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "entities/appearance/customisation_type.h"

namespace varnhold {

// The option rows that the character creator and the appearance screen lay out alike: the eight options
// in table order with their captions, and one row per option with a caption and its two step buttons.
struct CustomisationSteppers {
  struct Option {
    CustomisationType type;
    const char* caption;
  };
  struct Row {
    engine::SceneObject* row = nullptr;
    engine::Button* previous = nullptr;
    engine::Button* next = nullptr;
  };
  static constexpr std::size_t kCount = 8;
  static constexpr float kRowSpacing = 75;

  static const std::array<Option, kCount>& Options();
  // A row named after its caption, centred at height y of the parent; the buttons are not wired.
  static Row BuildRow(engine::SceneObject& parent, const Option& option, float y);
};

}  // namespace varnhold
