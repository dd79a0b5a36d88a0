/*
 * Passes a text to the label, if one is set.
 */
#include "ui/framework/label_view.h"

namespace varnhold {

void LabelView::Set(const std::string& text) {
  if (Label) Label->SetText(text);
}

}  // namespace varnhold
