/*
 * Instantiates a popup prefab synchronously and returns the object together with a handle that
 * releases the operation behind it. An address that is not in the catalog or fails to load is
 * logged and gives an empty Instance.
 */
#include "ui/popup_templates.h"

#include "engine/asset_system.h"
#include "shared/logger.h"

namespace varnhold {

namespace {
class InstanceHandle : public IPopupTemplateHandle {
 public:
  explicit InstanceHandle(engine::AsyncOp<engine::SceneObject*> op) : _op(std::move(op)) {}
  ~InstanceHandle() override {
    // Released with its popup; one that never was (the manager went first) must not leak.
    Release();
  }
  void Release() override {
    if (_released) return;
    // Set before the release, so a second call, such as the destructor's after an explicit
    // Release, does nothing.
    _released = true;
    if (_op.IsValid()) _op.Release();
  }

 private:
  engine::AsyncOp<engine::SceneObject*> _op;
  bool _released = false;
};
}  // namespace

IPopupTemplateSource::Instance AddressablePopupTemplates::InstantiatePopup(const std::string& address,
                                                                           engine::Transform* parent) {
  engine::AsyncOp<engine::SceneObject*> op = _assets->InstantiateAsync(address, parent);
  if (!op.IsValid()) {
    Logger::Instance().LogError("Popup template " + address + " is not in the catalog");
    return {};
  }
  // Blocks until the operation ends, so the status and result read below are final.
  op.WaitForCompletion();
  if (op.Status() != engine::OpStatus::Succeeded || !op.Result()) {
    Logger::Instance().LogError("Popup template " + address + " failed to load");
    // No handle has taken over the operation on this path, so it is released here.
    op.Release();
    return {};
  }
  return {op.Result(), std::make_shared<InstanceHandle>(op)};
}

}  // namespace varnhold
