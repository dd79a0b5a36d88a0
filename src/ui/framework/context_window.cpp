#include "ui/framework/context_window.h"

#include "engine/engine.h"
#include "engine/type_name.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "shared/util/logger.h"
#include "ui/framework/draw_order.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

std::string ShortTypeName(const std::type_info& type) { return ShortTypeName(std::type_index(type)); }

std::string ShortTypeName(std::type_index type) {
  std::string name = engine::DemangledName(type.name());
  auto template_at = name.find('<');
  std::string head = template_at == std::string::npos ? name : name.substr(0, template_at);
  auto colon = head.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

// ---- ContextWindow -----------------------------------------------------------------------------

bool ContextWindow::PointerInside() const {
  auto* rect = object().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  return engine::UiGeometry::RectangleContainsScreenPoint(*rect, engine().input().mousePosition());
}

void ContextWindow::Update() {
  if (!ClosesOnOutsideTaps()) return;
  if (engine().input().AnyPressBegan()) CheckAndClose(false);
}

bool ContextWindow::CheckAndClose(bool forceClose) {
  if (!forceClose && PointerInside()) return false;
  Close();
  return true;
}

void ContextWindow::Close() {
  object().SetActive(false);
  OnWindowClose.Invoke();
  OnWindowClose.RemoveAllListeners();
}

std::string ContextWindow::InspectorNote() const { return "window " + ShortTypeName(typeid(*this)); }

// ---- PopupWindow -------------------------------------------------------------------------------

void BringToFront(engine::SceneObject& object) {
  engine::SceneObject* parent = object.parent();
  if (!parent || parent->children().back() == &object) return;
  object.SetParent(static_cast<engine::SceneObject*>(nullptr), false);
  object.SetParent(parent, false);
}

PopupWindow* PopupWindow::Show() {
  // The popup shown last is drawn over those already up (a confirmation over the dialog that asked it).
  if (!object().activeSelf()) BringToFront(object());
  object().SetActive(true);
  return this;
}

PopupWindow* PopupWindow::Initialize(std::shared_ptr<IPopupData>) { return this; }

void PopupWindow::OnEnable() {
  if (auto* manager = PopupManager::Instance()) manager->RegisterPopup(this);
}

void PopupWindow::OnDisable() {
  if (auto* manager = PopupManager::Instance()) manager->UnRegisterPopup(this);
  if (_destroyOnClose) {
    engine().Destroy(&object());
    if (_releaseHandle) _releaseHandle->Release();
    _releaseHandle.reset();
    _destroyOnClose = false;
  }
}

void PopupWindow::MarkAsDestroyOnClose(std::shared_ptr<IPopupTemplateHandle> handle) {
  _releaseHandle = std::move(handle);
  _destroyOnClose = true;
}

bool PopupWindow::ClosesOnOutsideTaps() const {
  auto* manager = PopupManager::Instance();
  return manager && manager->CloseIfClickedOutside;
}

std::string PopupWindow::InspectorNote() const { return "popup " + ShortTypeName(typeid(*this)); }

void PopupWindow::LogWrongData() const {
  Logger::Instance().LogError("Popup " + ShortTypeName(typeid(*this)) + " was given data of another popup");
}

}  // namespace varnhold
