#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/asset_system.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class IEventData;
class PlayerTasksView;

// Shown while the player has no job at its static object (none: no job at all).
class NoWorkersBannerView : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> _banner;

  void SetStaticObject(std::int32_t staticObjectId);
  std::int32_t StaticObjectId() const { return _staticObjectId; }
  void UpdateView();
  // Follows the job list while shown.
  void Update() override;

  static NoWorkersBannerView& Build(engine::SceneObject& parent, const std::string& text);

 private:
  std::int32_t _staticObjectId = 0;
};

// Every job of the player, the used and total slots, and the way to the store for more slots.
class WorkersPopupView : public PopupWindow {
 public:
  engine::Ref<engine::Label> _slotsText;
  engine::Ref<engine::SceneObject> _goToStoreButton;
  engine::Ref<PlayerTasksView> _tasks;
  engine::Ref<NoWorkersBannerView> _banner;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void OnEnable() override;
  void OnDisable() override;
  // "{used}/{total}"; the store button only without an active membership.
  void RefreshSlots();

  static WorkersPopupView& Build(engine::SceneObject& parent);
  static void RegisterTemplate(engine::AssetSystem& assets);
  static const char* TemplateAddress() { return "Popups/WorkersPopupView"; }

 private:
  void OnTasksModified(const std::shared_ptr<IEventData>& data);
  bool _subscribed = false;
};

}  // namespace varnhold
