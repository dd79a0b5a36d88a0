#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/event.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_inspector.h"

namespace varnhold {

// A window that closes when the player taps outside it.
class ContextWindow : public engine::Component, public engine::IInspectable {
 public:
  // Raised when the window closes; its listeners are removed afterwards.
  engine::Event<> OnWindowClose;

  // Every frame in which a press begins, the window checks whether it was outside.
  void Update() override;
  // Unless forced, a pointer inside the window keeps it open (false); otherwise it closes (true).
  virtual bool CheckAndClose(bool forceClose = false);
  // Deactivates the window, raises OnWindowClose and removes its listeners.
  virtual void Close();

  std::string InspectorNote() const override;

 protected:
  // Whether the per-frame outside-tap rule applies now.
  virtual bool ClosesOnOutsideTaps() const { return true; }
  bool PointerInside() const;
};

// The handle of the addressable template a popup copy was made from; released once, when the copy goes.
class IPopupTemplateHandle {
 public:
  virtual ~IPopupTemplateHandle() = default;
  virtual void Release() = 0;
};

// Marker base of the records each popup class is initialised with.
class IPopupData {
 public:
  virtual ~IPopupData() = default;
};

// A popup: registered with the popup manager's stack while it is active.
class PopupWindow : public ContextWindow {
 public:
  // Brings the popup up (activates it) and returns it.
  virtual PopupWindow* Show();
  // Copies the data into the widgets and returns the popup.
  virtual PopupWindow* Initialize(std::shared_ptr<IPopupData> data);

  void OnEnable() override;
  void OnDisable() override;

  void MarkAsDestroyOnClose(std::shared_ptr<IPopupTemplateHandle> handle);
  bool destroyOnClose() const { return _destroyOnClose; }

  std::string InspectorNote() const override;

 protected:
  bool ClosesOnOutsideTaps() const override;
  // The data as the class expects it; a record of another class is logged and gives null.
  template <class D>
  std::shared_ptr<D> DataAs(const std::shared_ptr<IPopupData>& data) const {
    auto d = std::dynamic_pointer_cast<D>(data);
    if (data && !d) LogWrongData();
    return d;
  }

 private:
  void LogWrongData() const;
  bool _destroyOnClose = false;
  std::shared_ptr<IPopupTemplateHandle> _releaseHandle;
};

// The class name as written, without its namespace.
std::string ShortTypeName(const std::type_info& type);
std::string ShortTypeName(std::type_index type);

}  // namespace varnhold
