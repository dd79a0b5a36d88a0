#pragma once

#include <string>

#include "ui/framework/popup_manager.h"

namespace varnhold {

// Popup templates through the addressable loader: each copy is held by its instance wrapper, which the
// popup releases (destroying the copy) when it closes.
class AddressablePopupTemplates : public IPopupTemplateSource {
 public:
  Instance InstantiatePopup(const std::string& address, engine::Transform* parent) override;
};

}  // namespace varnhold
