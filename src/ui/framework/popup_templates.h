#pragma once

#include <functional>
#include <string>

#include "ui/framework/popup_manager.h"

namespace engine {
class AssetSystem;
}

namespace varnhold {

// Popup templates through the addressable loader: each copy is held by its instance wrapper, which the
// popup releases (destroying the copy) when it closes.
class AddressablePopupTemplates : public IPopupTemplateSource {
 public:
  Instance InstantiatePopup(const std::string& address, engine::Transform* parent) override;
};

// Registers a popup's template under its address: built under the parent it is instantiated under, or on
// a full-screen holder of its own.
void RegisterPopupTemplate(engine::AssetSystem& assets, const std::string& address,
                           std::function<engine::SceneObject&(engine::SceneObject& parent)> build);

// The same for a popup class with `TemplateAddress()` and `Build(parent)`, whose class name resolves too.
template <class T>
void RegisterPopupTemplate(engine::AssetSystem& assets) {
  PopupClasses::Register<T>();
  RegisterPopupTemplate(assets, T::TemplateAddress(),
                        [](engine::SceneObject& parent) -> engine::SceneObject& { return T::Build(parent).object(); });
}

}  // namespace varnhold
