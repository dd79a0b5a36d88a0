/*
 * Fills and switches the side panel of an item screen. A selection reaches the panel's Select,
 * which hands it to the content view and then swaps the hint for the content; the inventory panel
 * first turns away selections without a resolvable item and shows the hint instead. The content
 * view resolves the stack's definition, writes the texts, preview and description, and passes the
 * selection on to the buttons below it. In the inventory content the buttons' answers also decide
 * which groups stay on screen; the chest content ignores them.
 */
#include "inventory/actionpanel/action_panel_view.h"

#include <cmath>
#include <map>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// Null stands for a missing slot, for item id 0 and for a definition that is not an Item, so
// callers need one test for all three.
std::shared_ptr<Item> PanelItemOf(IInventorySlot* slot) {
  if (!slot || slot->GetItemId() == 0) return nullptr;
  return std::dynamic_pointer_cast<Item>(InventorySlotExtensions::GetItemDefinition(*slot));
}

// Without an inventory manager the name falls back to the plain one from the item data.
std::string PanelItemName(const Item& item) {
  InventoryManager* look = InventoryManager::Instance();
  return look ? look->GetNameInColour(item) : item.ItemData().Name;
}

}  // namespace

bool ActionButton::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  // The button shares ownership of the selection until the next Set replaces it, so a later press
  // can still report it.
  _actionButtonData = std::move(actionButtonData);
  return true;
}

// A button without a view counts as not visible.
bool ActionButton::IsVisible() const { return ButtonView && ButtonView->object().activeSelf(); }

// Listeners get whatever the last Set stored, which is a null pointer if no Set has come before.
void ActionButton::PerformAction() { OnActionPerformed.Invoke(_actionButtonData); }

void InstructionsView::SetInstructionIcon(std::shared_ptr<engine::Sprite> sprite, const std::string& text) {
  if (sprite && InstructionIcon) InstructionIcon->sprite = std::move(sprite);
  if (!text.empty() && Instructions) Instructions->SetText(text);
}

void BaseActionPanelContentView::Set(std::shared_ptr<ActionButtonData>) {}

const std::vector<ActionButton*>& BaseActionPanelContentView::ChildrenButtons() {
  // An empty list doubles as the mark for "not collected yet". Once buttons have been found the
  // search is not repeated, so they must exist below the content before the first Set; a content
  // without buttons searches again on every call.
  if (_childrenButtons.empty()) _childrenButtons = object().GetComponentsInChildren<ActionButton>(true);
  return _childrenButtons;
}

// damagedFraction is a fraction of 1, not a percentage. Broken is tested first and leaves effect
// at 0; only a stack that is damaged but not broken passes the fraction on.
ActionPanelContentView::DurabilityLine ActionPanelContentView::Durability(const Item* item, const InventorySlot* stack,
                                                                          float damagedFraction) {
  DurabilityLine line;
  const auto* equipment = dynamic_cast<const EquipableItem*>(item);
  if (!equipment || !equipment->EquipableItemDataValue.HasDurability || !stack || !stack->Item) return line;
  if (stack->IsBroken()) {
    line.text = "<color=red>Broken</color>";
  } else if (stack->IsDamaged()) {
    line.effect = damagedFraction;
    // A fraction of 0.25 becomes 25 and reads "25% less effective". A fraction of 0.005 floors to
    // 0, so the text stays empty and the line is hidden, yet effect still carries 0.005 to the
    // description.
    const auto p = static_cast<std::int32_t>(std::floor(damagedFraction * 100));
    if (p >= 1) line.text = "<color=orange>Damaged (" + std::to_string(p) + "% less effective)</color>";
  }
  return line;
}

void ActionPanelContentView::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  auto data = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  // Selection data of another kind leaves the panel as it was.
  if (!data) return;
  _item = PanelItemOf(data->InventorySlot.get());
  if (ItemName) ItemName->SetText(_item ? PanelItemName(*_item) : "");
  // Null for other kinds of slot as well as for no slot; Durability answers both with an empty
  // line.
  auto* stack = dynamic_cast<InventorySlot*>(data->InventorySlot.get());
  if (AccountBound) {
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    const bool recipe = _item && _item->ItemData().Type == ItemTypes::RecipeItem;
    // Recipes do not show the marker. The slot is passed on only when _item is set, which also
    // proves that the slot exists.
    AccountBound->SetActive(!recipe && items && _item && items->IsAccountBound(data->InventorySlot.get()));
  }
  PlayerEntity* player = PlayerManager::LocalPlayer();
  auto* equipment = player ? player->GetController<EquipmentInventoryController>() : nullptr;
  // Without a player or an equipment controller the fraction is 0, so a damaged stack gets no text
  // while a broken one is still marked.
  const DurabilityLine line =
      Durability(_item.get(), stack, equipment ? equipment->DamagedEquipmentEffectPercentage() : 0.f);
  if (DurabilityInfo) {
    DurabilityInfo->object().SetActive(!line.text.empty());
    if (!line.text.empty()) DurabilityInfo->SetText(line.text);
  }
  if (InformationView && _item) InformationView->Set(*_item, data->InventorySlot, line.effect);
  if (PreviewSlot) {
    PreviewSlot->InventorySlotDisplayType = InventorySlotDisplayType::None;
    PreviewSlot->SetInventorySlot(data->InventorySlot, data->Equipped, data->IsOnCooldown, false, false, false);
  }
  // A parent holds alternative buttons: it stays while any of them applies.
  std::vector<engine::SceneObject*> order;
  // The map iterates by pointer value, so order keeps the parents as they were first met. Two
  // buttons under one parent answering false and true leave it active; two answering false hide
  // it.
  std::map<engine::SceneObject*, bool> anyVisible;
  for (ActionButton* button : ChildrenButtons()) {
    // Set runs for every button, even when its parent is already known to stay, because it also
    // stores the selection in the button.
    const bool visible = button->Set(data);
    engine::SceneObject* parent = button->object().parent();
    if (!anyVisible.count(parent)) order.push_back(parent);
    anyVisible[parent] = anyVisible[parent] || visible;
  }
  for (engine::SceneObject* parent : order)
    if (parent) parent->SetActive(anyVisible[parent]);
}

// The chest variant has no durability line, so the description gets an effect of 0, and the
// preview is told that the stack is neither equipped nor on cooldown.
void ChestActionPanelContentView::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  auto data = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  if (!data) return;
  _item = PanelItemOf(data->InventorySlot.get());
  if (ItemName) ItemName->SetText(_item ? PanelItemName(*_item) : "");
  if (InformationView && _item) InformationView->Set(*_item, data->InventorySlot, 0);
  if (PreviewSlot) {
    PreviewSlot->InventorySlotDisplayType = InventorySlotDisplayType::None;
    PreviewSlot->SetInventorySlot(data->InventorySlot, false, false, false, false, false);
  }
  for (ActionButton* button : ChildrenButtons()) button->Set(data);
}

void ActionPanelView::Awake() { ShowActionPanel(false); }

void ActionPanelView::Select(std::shared_ptr<ActionButtonData> actionButtonData) {
  // The content is filled before it is shown, so the previous stack does not appear first.
  if (ActionContent) ActionContent->Set(actionButtonData);
  ShowActionPanel(true);
}

// Hint and content are switched in opposite directions in one place, which keeps them from being
// shown together.
void ActionPanelView::ShowActionPanel(bool show) {
  if (InstructionsContent) InstructionsContent->object().SetActive(!show);
  if (ActionContent) ActionContent->object().SetActive(show);
}

void ActionPanelView::SetInstructionIcon(std::shared_ptr<engine::Sprite> sprite, const std::string& text) {
  if (InstructionsContent) InstructionsContent->SetInstructionIcon(std::move(sprite), text);
}

bool ActionPanelView::showsContent() const { return ActionContent && ActionContent->object().activeSelf(); }

void InventoryActionPanelView::Select(std::shared_ptr<ActionButtonData> actionButtonData) {
  auto data = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  // A stack of item id 0 has no definition to describe.
  if (!data || !data->InventorySlot || !PanelItemOf(data->InventorySlot.get())) {
    // Clearing only switches visibility: the content keeps its last item, so ask showsContent
    // before relying on it.
    ClearSelection();
    return;
  }
  ActionPanelView::Select(actionButtonData);
}

InventoryActionPanelView& InventoryActionPanelView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Rect(parent, "ActionPanel", {0, 0}, {420, 1000});
  engine::SceneObject& hint = B::Rect(root, "Instructions", {0, 0}, {420, 200});
  auto& instructions = hint.AddComponent<InstructionsView>();
  instructions.InstructionIcon = &B::Image(hint, "Icon", {0, 40}, {80, 80});
  instructions.Instructions = &B::Label(hint, "Text", {0, -40}, {400, 40});
  engine::SceneObject& content = B::Rect(root, "Content", {0, 0}, {420, 1000});
  auto& view = content.AddComponent<ActionPanelContentView>();
  view.ItemName = &B::Label(content, "ItemName", {0, 470}, {400, 40}, "", engine::TextKind::Rich);
  view.AccountBound = &B::Label(content, "AccountBound", {0, 430}, {400, 30}, "Account Bound").object();
  view.DurabilityInfo = &B::Label(content, "Durability", {0, 400}, {400, 30}, "", engine::TextKind::Rich);
  view.PreviewSlot = &InventorySlotView::Build(content, "Preview", {-150, 330}, {100, 100});
  view.InformationView = &InformationView::Build(content);
  engine::SceneObject& buttons = B::Rect(content, "Buttons", {0, -450}, {400, 60});
  engine::SceneObject& main = B::Rect(buttons, "Main", {0, 0}, {400, 60});
  // The component sits on Main, so the parent that the content view shows or hides for it is
  // Buttons. The base Set returns true, which keeps that group active.
  auto& primary = main.AddComponent<ActionButton>();
  engine::Button& button = B::Button(main, "Button", {0, 0}, {200, 60}, "OK");
  auto& buttonView = button.object().AddComponent<ButtonView>();
  buttonView.Button = &button;
  buttonView.Text = B::Caption(button);
  primary.ButtonView = &buttonView;
  view.PrimaryAction = &primary;
  auto& panel = root.AddComponent<InventoryActionPanelView>();
  panel.InstructionsContent = &instructions;
  panel.ActionContent = &view;
  // This has to follow the two assignments above, because ShowActionPanel skips references that
  // are not set and the content would stay visible.
  panel.ShowActionPanel(false);
  return panel;
}

}  // namespace varnhold
