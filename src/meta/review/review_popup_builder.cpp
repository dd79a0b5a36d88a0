/*
 * Builds the star prompt's objects in code, hands the popup the parts it switches at run time and
 * wires the buttons to its methods. The returned layout holds plain pointers to objects owned by
 * the scene.
 */
#include "meta/review/review_popup_builder.h"

#include <string>

#include "engine/sprite.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

SimpleReviewPopupLayout SimpleReviewPopupLayout::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  SimpleReviewPopupLayout built;
  engine::SceneObject& root = B::Rect(parent, "SimpleReviewPopup", {0, 0}, {900, 600});
  root.SetActive(false);
  auto& popup = root.AddComponent<SimpleReviewPopup>();
  built.popup = &popup;
  // The panel has to be the root's first child, since the popup shows and hides child 0.
  engine::SceneObject& panel = B::Panel(root, "Panel", {0, 0}, {900, 600});
  popup._offStar = std::make_shared<engine::Sprite>("StarOff", engine::Vector2{80, 80});
  popup._onStar = std::make_shared<engine::Sprite>("StarOn", engine::Vector2{80, 80});
  popup._questionItems.emplace_back(&B::Label(panel, "Question", {0, 200}, {800, 80}, "How do you like Varnhold?").object());
  popup._noneQuestionItems.emplace_back(
      &B::Label(panel, "Ask", {0, 200}, {800, 80}, "Would you rate Varnhold in the store?").object());
  // The handlers capture this reference and test it, so a click after the popup is gone does
  // nothing.
  engine::Ref<SimpleReviewPopup> ref(&popup);
  for (int i = 0; i < 5; ++i) {
    // Star centres run from -240 to 240 in steps of 120, which centres the row. The index passed
    // on is zero-based.
    engine::Button& star = B::Button(panel, "Star" + std::to_string(i), {-240 + 120.f * static_cast<float>(i), 40}, {100, 100});
    popup.Stars.emplace_back(&star.object().AddComponent<engine::Image>());
    star.onClick += [ref, i] {
      if (ref) ref->OnStarPressed(i);
    };
    built.stars.push_back(&star);
  }
  built.submit = &B::Button(panel, "Submit", {0, -180}, {300, 80}, "Submit");
  popup._submitRatingButton = engine::Ref<engine::Button>(built.submit);
  built.submit->onClick += [ref] {
    // ShowPopup and OnStarPressed control this flag, which blocks submitting before a star is
    // chosen when the rating question is on.
    if (ref && ref->_submitRatingButton && ref->_submitRatingButton->interactable) ref->SubmitRating();
  };
  built.close = &B::Button(panel, "Close", {400, 260}, {80, 60}, "X");
  built.close->onClick += [ref] {
    if (ref) ref->Close();
  };
  return built;
}

}  // namespace varnhold
