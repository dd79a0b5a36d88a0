#pragma once

#include <memory>
#include <string>

#include "ui/popup_manager.h"

namespace engine {
class AssetSystem;
}

namespace varnhold {

// Popup templates from the engine's asset system: a prefab per address, each copy held by its
// instance handle.
class AddressablePopupTemplates : public IPopupTemplateSource {
 public:
  explicit AddressablePopupTemplates(engine::AssetSystem& assets) : _assets(&assets) {}
  Instance InstantiatePopup(const std::string& address, engine::Transform* parent) override;

 private:
  engine::AssetSystem* _assets;
};

}  // namespace varnhold
