#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "inventory/actionpanel/action_panel_view.h"

namespace varnhold {

class InformationView;
class InventorySlotView;
class RecipeItem;

// A selected recipe of a station: what it makes (with the units per craft), its requirements and the
// station's buttons. Other station screens put their own buttons below it.
class RecipeActionPanelContentView : public BaseActionPanelContentView {
 public:
  static constexpr const char* kCountColor = "#00FFFFFF";

  engine::Ref<InventorySlotView> PreviewSlot;
  engine::Ref<engine::Label> ItemName;
  engine::Ref<engine::SceneObject> AccountBound;
  engine::Ref<varnhold::InformationView> InformationView;

  void Set(std::shared_ptr<ActionButtonData> actionButtonData) override;

  // The recipe's name, with " x{n}" in the count colour when a craft makes more than one unit.
  static std::string RecipeName(const std::string& name, std::int32_t unitsPerCraft);
  // A recipe is bound when what it makes is not tradable; another item as the definitions say.
  static bool ShowsAccountBound(const IInventorySlot& slot);

  // A panel with its hint and this content (preview, name, marker, description and a button group
  // holding the primary action), under parent.
  static InventoryActionPanelView& Build(engine::SceneObject& parent, const std::string& primaryLabel);
};

}  // namespace varnhold
