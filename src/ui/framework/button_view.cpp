#include "ui/framework/button_view.h"

namespace varnhold {

void ButtonView::Set(const std::string& text) {
  if (Text) Text->SetText(text);
}

}  // namespace varnhold
