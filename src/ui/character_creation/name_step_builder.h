#pragma once

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/character_creation/character_name_validator_view.h"

namespace varnhold {

// The authored name step of the creation screen: the field with its images, waiting indicator and reason
// text, the random-name button and the create button, bound to their views.
struct CharacterNameStep {
  engine::SceneObject* root = nullptr;
  CharacterNameValidatorView* view = nullptr;
  engine::InputField* field = nullptr;
  engine::Button* randomName = nullptr;
  engine::Button* create = nullptr;
};

class CharacterNameStepBuilder {
 public:
  static CharacterNameStep Build(engine::SceneObject& parent);
};

}  // namespace varnhold
