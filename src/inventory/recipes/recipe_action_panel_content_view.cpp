/*
 * Fills the side panel for a selected recipe and assembles that panel from UI parts. Set takes the
 * selection's button data, resolves the slot's item and passes it to the name label, bound marker,
 * information view, preview and action buttons. Build creates the hint and the content side by
 * side and ties the primary button's click to its ActionButton. Parts left unassigned are skipped,
 * so Set also works on a partly built panel.
 */
#include "inventory/recipes/recipe_action_panel_content_view.h"

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_view_records.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/button_view.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

// For example, "Arrow" with 5 units becomes "Arrow", then " x5" inside a colour tag; with 1 unit
// or fewer the name is returned bare.
std::string RecipeActionPanelContentView::RecipeName(const std::string& name, std::int32_t unitsPerCraft) {
  if (unitsPerCraft <= 1) return name;
  return name + "<color=" + kCountColor + "> x" + std::to_string(unitsPerCraft) + "</color>";
}

bool RecipeActionPanelContentView::ShowsAccountBound(const IInventorySlot& slot) {
  // The definition lookup takes a mutable slot, hence the cast on a parameter this method promises
  // not to alter.
  auto& editable = const_cast<IInventorySlot&>(slot);
  std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(editable);
  if (!item) return false;
  if (item->ItemData().Type == ItemTypes::RecipeItem) {
    auto* recipe = dynamic_cast<RecipeItem*>(item.get());
    // A recipe without a product, or with one that cannot be resolved, shows no marker.
    if (!recipe || !recipe->RecipeData.Item) return false;
    std::shared_ptr<IItem> product = LinkItemDefinitionExtensions::GetItemDefinition(*recipe->RecipeData.Item);
    return product && !product->ItemData().Tradable;
  }
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items && items->IsAccountBound(&slot);
}

void RecipeActionPanelContentView::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  auto data = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  // Data of another kind or without a slot leaves the panel showing what it showed before.
  if (!data || !data->InventorySlot) return;
  IInventorySlot& slot = *data->InventorySlot;
  if (AccountBound) AccountBound->SetActive(ShowsAccountBound(slot));
  std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(slot);
  auto recipe = std::dynamic_pointer_cast<RecipeItem>(item);
  // Anything that is not a recipe counts as one unit, which keeps the count suffix off its name.
  const std::int32_t units = recipe ? recipe->RecipeData.ItemCount : 1;
  if (ItemName) {
    ItemName->SetText(item ? RecipeName(item->ItemData().Name, units) : "");
    if (InventoryManager* look = InventoryManager::Instance(); look && item)
      ItemName->color = look->GetRarityColor(item->ItemData().Rarity);
  }
  if (InformationView && recipe && recipe->RecipeData.Item) {
    if (auto product = std::dynamic_pointer_cast<Item>(
            LinkItemDefinitionExtensions::GetItemDefinition(*recipe->RecipeData.Item)))
      InformationView->Set(*product, data->InventorySlot, 0);
    // The station's own list counts one craft per recipe; a stack of products counts its crafts.
    const std::int32_t crafts = units > 0 ? slot.GetItemCount() / units : 1;
    // The slot counts products while requirements are per craft: 10 products at 5 units per craft
    // make 2 crafts. Units of zero or less would break the division, so one craft is assumed.
    InformationView->SetRecipeRequirements(*recipe, crafts);
    InformationView->SetRecipe(*recipe);
  }
  if (PreviewSlot) {
    PreviewSlot->InventorySlotDisplayType = InventorySlotDisplayType::None;
    PreviewSlot->SetInventorySlot(data->InventorySlot, false, false, false, false, false);
  }
  for (ActionButton* button : ChildrenButtons()) button->Set(data);
}

InventoryActionPanelView& RecipeActionPanelContentView::Build(engine::SceneObject& parent,
                                                              const std::string& primaryLabel) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Rect(parent, "ActionPanel", {0, 0}, {420, 1000});
  engine::SceneObject& hint = B::Rect(root, "Instructions", {0, 0}, {420, 200});
  auto& instructions = hint.AddComponent<InstructionsView>();
  instructions.InstructionIcon = &B::Image(hint, "Icon", {0, 40}, {80, 80});
  instructions.Instructions = &B::Label(hint, "Text", {0, -40}, {400, 40}, "Choose a recipe");
  engine::SceneObject& content = B::Rect(root, "Content", {0, 0}, {420, 1000});
  auto& view = content.AddComponent<RecipeActionPanelContentView>();
  // The label must be rich text because RecipeName puts a colour tag into the string.
  view.ItemName = &B::Label(content, "ItemName", {0, 470}, {400, 40}, "", engine::TextKind::Rich);
  view.AccountBound = &B::Label(content, "AccountBound", {0, 430}, {400, 30}, "Account Bound").object();
  view.PreviewSlot = &InventorySlotView::Build(content, "Preview", {-150, 330}, {100, 100});
  // The member of the same name does not get in the way here: before "::" the language looks up
  // only namespaces and types, so this calls the class's Build.
  view.InformationView = &InformationView::Build(content);
  engine::SceneObject& buttons = B::Rect(content, "Buttons", {0, -450}, {400, 60});
  engine::SceneObject& main = B::Rect(buttons, "Main", {0, 0}, {400, 60});
  auto& primary = main.AddComponent<ActionButton>();
  engine::Button& button = B::Button(main, "Button", {0, 0}, {240, 60}, primaryLabel);
  auto& buttonView = button.object().AddComponent<ButtonView>();
  buttonView.Button = &button;
  buttonView.Text = B::Caption(button);
  primary.ButtonView = &buttonView;
  // The click handler holds a checked reference instead of a raw pointer, so a click after the
  // action button is gone does nothing.
  engine::Ref<ActionButton> primaryRef(&primary);
  button.onClick += [primaryRef] {
    if (primaryRef) primaryRef->PerformAction();
  };
  view.PrimaryAction = &primary;
  auto& panel = root.AddComponent<InventoryActionPanelView>();
  panel.InstructionsContent = &instructions;
  panel.ActionContent = &view;
  // Comes after both contents are assigned, so the panel already has them when its starting state
  // is set.
  panel.ShowActionPanel(false);
  return panel;
}

}  // namespace varnhold
