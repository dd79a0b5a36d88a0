#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/ui/widgets.h"
#include "hud/actions/item_action_data.h"
#include "inventory/views/inventory_view_records.h"
#include "ui/framework/button_view.h"

namespace varnhold {

class InformationView;
class InventorySlotView;
class Item;

class IActionButton {
 public:
  virtual ~IActionButton() = default;
};

// A button of an item panel. It decides from the selection whether it applies; the base applies always and
// only tells the owning screen that it was pressed.
class ActionButton : public engine::Component, public IActionButton {
 public:
  engine::Ref<varnhold::ButtonView> ButtonView;
  SlotAction OnActionPerformed;

  // Keeps the selection; whether the button's group in the panel stays visible.
  virtual bool Set(std::shared_ptr<ActionButtonData> actionButtonData);
  virtual bool IsVisible() const;
  virtual void PerformAction();
  const std::shared_ptr<ActionButtonData>& actionButtonData() const { return _actionButtonData; }

 protected:
  std::shared_ptr<ActionButtonData> _actionButtonData;
};

// The panel's hint while nothing is selected.
class InstructionsView : public engine::Component {
 public:
  engine::Ref<engine::Image> InstructionIcon;
  engine::Ref<engine::Label> Instructions;
  // An absent sprite or an empty text keeps the one shown before.
  void SetInstructionIcon(std::shared_ptr<engine::Sprite> sprite, const std::string& text);
};

class BaseActionPanelContentView : public engine::Component {
 public:
  // The button whose presses the owning screen listens to for its own main action.
  engine::Ref<ActionButton> PrimaryAction;
  virtual void Set(std::shared_ptr<ActionButtonData> actionButtonData);

 protected:
  // Every button below the content, inactive ones included, collected on first need.
  const std::vector<ActionButton*>& ChildrenButtons();
  std::vector<ActionButton*> _childrenButtons;
};

// The selected stack of an inventory screen: name, account-bound marker, durability line, preview cell,
// description and the buttons, grouped under their parents.
class ActionPanelContentView : public BaseActionPanelContentView {
 public:
  engine::Ref<InventorySlotView> PreviewSlot;
  engine::Ref<engine::Label> ItemName;
  engine::Ref<engine::SceneObject> AccountBound;
  engine::Ref<engine::Label> DurabilityInfo;
  engine::Ref<varnhold::InformationView> InformationView;

  void Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
  const std::shared_ptr<Item>& item() const { return _item; }

  // The durability line of a stack and the damage fraction handed to the description.
  struct DurabilityLine {
    std::string text;  // empty: the line is hidden
    float effect = 0;
  };
  static DurabilityLine Durability(const Item* item, const InventorySlot* stack, float damagedFraction);

 private:
  std::shared_ptr<Item> _item;
};

// A chest's selected stack: name, preview and description; every button is handed the selection.
class ChestActionPanelContentView : public BaseActionPanelContentView {
 public:
  engine::Ref<InventorySlotView> PreviewSlot;
  engine::Ref<engine::Label> ItemName;
  engine::Ref<varnhold::InformationView> InformationView;
  void Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
  const std::shared_ptr<Item>& item() const { return _item; }

 private:
  std::shared_ptr<Item> _item;
};

// The side panel of an item screen: the hint while nothing is selected, the content for a selection.
class ActionPanelView : public engine::Component {
 public:
  engine::Ref<varnhold::InstructionsView> InstructionsContent;
  engine::Ref<BaseActionPanelContentView> ActionContent;

  void Awake() override;
  virtual void Select(std::shared_ptr<ActionButtonData> actionButtonData);
  void ClearSelection() { ShowActionPanel(false); }
  void ShowActionPanel(bool show);
  void SetInstructionIcon(std::shared_ptr<engine::Sprite> sprite, const std::string& text);
  void SetInstructionIcon(std::shared_ptr<engine::Sprite> sprite) { SetInstructionIcon(std::move(sprite), ""); }
  bool showsContent() const;
};

// The inventory screens' panel: an empty cell, or a stack without a definition, shows the hint.
class InventoryActionPanelView : public ActionPanelView {
 public:
  void Select(std::shared_ptr<ActionButtonData> actionButtonData) override;

  // A panel with its hint, an inventory content view with a preview cell, a description and one button
  // group, under parent.
  static InventoryActionPanelView& Build(engine::SceneObject& parent);
};

}  // namespace varnhold
