#include "ui/framework/popup_templates.h"

#include "core/assets/addressable_resources.h"
#include "engine/asset_system.h"
#include "engine/engine.h"

namespace varnhold {

namespace {
class InstanceHandle : public IPopupTemplateHandle {
 public:
  explicit InstanceHandle(std::shared_ptr<AsyncInstanceOperationWrapper> wrapper) : _wrapper(std::move(wrapper)) {}
  ~InstanceHandle() override {
    // A copy that was never shown goes with its scene; its wrapper must not report a leak.
    Release();
  }
  void Release() override {
    if (!_wrapper) return;
    _wrapper->Release();
    _wrapper.reset();
  }

 private:
  std::shared_ptr<AsyncInstanceOperationWrapper> _wrapper;
};
}  // namespace

IPopupTemplateSource::Instance AddressablePopupTemplates::InstantiatePopup(const std::string& address,
                                                                           engine::Transform* parent) {
  // The popup is asked for now: the load is waited for on the spot.
  auto wrapper = AddressableResources::InstantiateInstanceAsync(address, parent);
  engine::SceneObject* copy = wrapper->Wait();
  auto handle = std::make_shared<InstanceHandle>(wrapper);
  if (!copy || !wrapper->IsValid()) {
    handle->Release();
    return {};
  }
  return {copy, handle};
}

void RegisterPopupTemplate(engine::AssetSystem& assets, const std::string& address,
                           std::function<engine::SceneObject&(engine::SceneObject& parent)> build) {
  assets.RegisterPrefab(address, [build = std::move(build)](engine::Scene& scene,
                                                            engine::Transform* parent) -> engine::SceneObject& {
    if (parent) return build(parent->object());
    engine::SceneObject& holder = scene.CreateObject("Template");
    engine::RectOf(holder).Stretch();
    return build(holder);
  });
}

}  // namespace varnhold
