#pragma once

#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "meta/review/simple_review_popup.h"

namespace varnhold {

// The authored star prompt: its panel with the question, the five stars, submit and close.
struct SimpleReviewPopupLayout {
  SimpleReviewPopup* popup = nullptr;
  std::vector<engine::Button*> stars;
  engine::Button* submit = nullptr;
  engine::Button* close = nullptr;

  static SimpleReviewPopupLayout Build(engine::SceneObject& parent);
};

}  // namespace varnhold
