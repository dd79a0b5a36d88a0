/*
 * Holds the table of editable options and builds the caption and two arrow buttons for one of
 * them. The table's order is the order of the rows on screen, and the caller attaches the click
 * handlers.
 */
#include "hud/appearance/customisation_steppers.h"

#include "ui/framework/ui_builder.h"

namespace varnhold {

const std::array<CustomisationSteppers::Option, CustomisationSteppers::kCount>&
CustomisationSteppers::Options() {
  // Built once, on the first call. The entries must number kCount: more would not compile, and
  // fewer would leave entries with no caption set.
  static const std::array<Option, kCount> options{{
      {CustomisationType::ClothesUpper, "Top"},
      {CustomisationType::ClothesUpperColour, "Top Colour"},
      {CustomisationType::ClothesLower, "Trousers"},
      {CustomisationType::ClothesLowerColour, "Trousers Colour"},
      {CustomisationType::HairType, "Hair"},
      {CustomisationType::HairColour, "Hair Colour"},
      {CustomisationType::Skin, "Skin"},
      {CustomisationType::Body, "Body"},
  }};
  return options;
}

CustomisationSteppers::Row CustomisationSteppers::BuildRow(engine::SceneObject& parent, const Option& option,
                                                           float y) {
  using B = UiBuilder;
  Row built;
  // The caption also serves as the row object's name.
  built.row = &B::Rect(parent, option.caption, {0, y}, {460, 60});
  B::Label(*built.row, "Caption", {-150, 0}, {160, 50}, option.caption);
  built.previous = &B::Button(*built.row, "Previous", {10, 0}, {50, 50}, "<");
  built.next = &B::Button(*built.row, "Next", {190, 0}, {50, 50}, ">");
  return built;
}

}  // namespace varnhold
