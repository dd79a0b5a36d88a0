/*
 * Switches a button between its on and off looks; an image left null is skipped.
 */
#include "hud/combat/training_skill_button_view.h"

namespace varnhold {

void TrainingSkillButtonView::SetState(bool isOn) {
  if (_checkImage) _checkImage->sprite = isOn ? _onSprite : _offSprite;
  if (_recolorImage) _recolorImage->color = isOn ? _onColor : _offColor;
}

}  // namespace varnhold
