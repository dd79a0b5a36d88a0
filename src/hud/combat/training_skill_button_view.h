#pragma once

#include <memory>

#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/ui/widgets.h"

namespace varnhold {

// A two-state toggle: a check sprite and a tint. It knows nothing of what it toggles, so that any
// on/off list (the training skills, the chat's feed filters) can use it.
class TrainingSkillButtonView : public engine::Component {
 public:
  engine::Image* _checkImage = nullptr;
  engine::Image* _recolorImage = nullptr;
  std::shared_ptr<engine::Sprite> _onSprite;
  std::shared_ptr<engine::Sprite> _offSprite;
  engine::Color _onColor = engine::Color::white();
  engine::Color _offColor = engine::Color::white();

  void SetState(bool isOn);
};

}  // namespace varnhold
