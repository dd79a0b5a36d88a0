/*
 * Fills the description part of an item panel. Set goes through the sub-views in turn, hides those
 * that do not apply to the item and gives the others data drawn from the item, its stack and the
 * local player's controllers, mostly as rows made by ItemDescriptionRows. The recipe and
 * enhancement methods are separate entry points with sub-views of their own, which Set leaves
 * untouched. Sub-views are optional: each is tested before use, so a layout may leave some out.
 * Build creates a layout that has them all.
 */
#include "inventory/actionpanel/information_view.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/skills_controller.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/combat/effect_definition.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// A template because the parts are components of different types; a part that is not set is
// skipped.
template <class T>
void ShowInfoPart(const engine::Ref<T>& part, bool shown) {
  if (part) part->object().SetActive(shown);
}

std::vector<NameValueRow> PanelRequirementRows(const StatList& requirements) {
  std::vector<NameValueRow> rows;
  // Each row is told whether the local player meets its requirement.
  for (const StatValue& r : requirements.Stats)
    rows.push_back(ItemDescriptionRows::RequirementRow(r, InformationView::IsRequiredValue(r)));
  return rows;
}

// The worn piece of the shown item's type, with the player's damage fraction; none without one.
std::optional<StatList> WornComparison(const Item& item) {
  PlayerEntity* player = PlayerManager::LocalPlayer();
  auto* equipment = player ? player->GetController<EquipmentInventoryController>() : nullptr;
  if (!equipment) return std::nullopt;
  // The comparison partner is found by item type, so a piece is compared with whatever is worn in
  // the place it would take.
  auto equipped = equipment->GetEquippedSlot(item.ItemData().Type);
  if (!equipped) return std::nullopt;
  // The equipment slot only points to the worn piece; the stack itself stays in the bag, and that
  // stack is what the comparison needs.
  auto linked = equipment->GetLinkedBagItemEquipped(*equipped);
  if (!linked) return std::nullopt;
  std::shared_ptr<IItem> wornItem = equipped->GetItem();
  // An equipped slot may not carry its item yet, in which case the definition is looked up by id.
  if (!wornItem)
    if (ItemDefinitionManager* items = ItemDefinitionManager::Instance()) wornItem = items->GetItemDefinition(equipped->GetItemId());
  auto worn = std::dynamic_pointer_cast<EquipableItem>(wornItem);
  if (!worn) return std::nullopt;
  // The definition is attached to the bag stack before ComparisonStats receives that stack.
  if (!linked->Item) linked->Item = wornItem;
  return ItemDescriptionRows::ComparisonStats(*worn, *linked, equipment->DamagedEquipmentEffectPercentage());
}

// No rows means a hidden view, and its old rows are left in place unseen.
void FillBenefitRows(panel::NameValueListView& view, const std::vector<NameValueRow>& rows) {
  view.object().SetActive(!rows.empty());
  if (!rows.empty()) view.Set(rows);
}

}  // namespace

// Meeting the value exactly is enough: level 20 satisfies a requirement of 20. Without a player or
// the matching controller the requirement counts as not met.
bool InformationView::IsRequiredValue(const StatValue& requirement) {
  PlayerEntity* player = PlayerManager::LocalPlayer();
  if (!player) return false;
  if (requirement.IsSkill) {
    auto* skills = player->GetController<SkillsController>();
    return skills && skills->GetSkillLevel(requirement.SkillType) >= requirement.Value;
  }
  auto* stats = player->GetController<StatsController>();
  return stats && stats->GetStat(requirement.StatType) >= requirement.Value;
}

// slot may be null or of another kind; then the parts that depend on a stack are hidden and
// equipment shows its plain modifiers. durabilityEffectAmount is a fraction of 1 and is used only
// in the adjustments of an equipment stack.
void InformationView::Set(const Item& item, const std::shared_ptr<IInventorySlot>& slot, float durabilityEffectAmount) {
  // Hidden up front because some paths below never touch it, such as equipment without modifiers;
  // the rows of the item shown before would otherwise stay visible.
  ShowInfoPart(BenefitsView, false);
  if (UseRequirementsView) {
    const StatList& requirements = item.ItemData().Requirements;
    ShowInfoPart(UseRequirementsView, !requirements.Stats.empty());
    if (!requirements.Stats.empty()) UseRequirementsView->Set(PanelRequirementRows(requirements));
  }
  auto stack = std::dynamic_pointer_cast<InventorySlot>(slot);
  const auto* equipment = dynamic_cast<const EquipableItem*>(&item);
  const auto* consumable = dynamic_cast<const ConsumableItem*>(&item);
  const auto* gem = dynamic_cast<const SocketableItem*>(&item);
  // A consumable horn gets no effect rows among the benefits. Its pack appears in the rewards part
  // at the end instead.
  const bool horn = item.ItemData().ItemSubCategory == ItemSubCategory::MountHorn;
  if (BenefitsView) {
    if (equipment && stack) {
      const StatList& modifiers = equipment->EquipableItemDataValue.Modifiers;
      StatList base;
      // Only the type and value of each modifier are copied, so base holds the piece's own stats
      // without gems or damage.
      for (const StatValue& s : modifiers.Stats) base.Stats.emplace_back(s.StatType, s.Value);
      // Called for its side effect of attaching the definition to the stack; the next line tests
      // whether that worked.
      if (!stack->Item) InventorySlotExtensions::GetItemDefinition(*stack);
      const bool resolved = stack->Item != nullptr;
      auto extras = ItemDescriptionRows::GetSocketStats(item, ItemDescriptionRows::SocketItems(*stack));
      // The stack's condition is asked only once its definition is attached. Broken takes
      // precedence, so the two flags are never true together.
      const bool broken = resolved && stack->IsBroken();
      const bool damaged = resolved && !broken && stack->IsDamaged();
      auto adjustments = ItemDescriptionRows::Adjustments(base, extras ? &*extras : nullptr, broken, damaged,
                                                          durabilityEffectAmount);
      // Gem stats, adjustments and comparison stay apart from base and are handed over as
      // pointers, with null for gem stats or a comparison that do not exist.
      const std::optional<StatList> comparison = WornComparison(item);
      if (!base.Stats.empty())
        FillBenefitRows(*BenefitsView, ItemDescriptionRows::BenefitRows(base, extras ? &*extras : nullptr, &adjustments,
                                                                    comparison ? &*comparison : nullptr));
    } else if (equipment) {
      // Without a stack there are no gems, no damage and no comparison to add, so the modifiers
      // are shown as defined.
      if (!equipment->EquipableItemDataValue.Modifiers.Stats.empty())
        FillBenefitRows(*BenefitsView,
                     ItemDescriptionRows::BenefitRows(equipment->EquipableItemDataValue.Modifiers, nullptr, nullptr, nullptr));
    } else if (consumable && !horn) {
      FillBenefitRows(*BenefitsView, ItemDescriptionRows::EffectRows(*consumable));
    } else if (gem) {
      FillBenefitRows(*BenefitsView, ItemDescriptionRows::GemRows(*gem));
    }
  }
  if (DescriptionView) {
    ShowInfoPart(DescriptionView, !item.Description.empty());
    if (!item.Description.empty()) DescriptionView->Set(item.Description, item.ExtraDescription);
  }
  if (SocketsView) {
    // The definition gives the number of sockets and the stack gives their contents, so both are
    // needed.
    const bool sockets = stack && equipment && equipment->EquipableItemDataValue.NumberOfSockets > 0;
    ShowInfoPart(SocketsView, sockets);
    if (sockets) SocketsView->Set(stack, *equipment);
  }
  if (SkinItemView) {
    // With HideSkinIfEmpty set, a missing skin or one with item id 0 hides the part. Without it, a
    // skinnable piece shows the part even when no skin is applied.
    bool shown = false;
    if (stack && equipment && equipment->EquipableItemDataValue.CanBeSkinned)
      shown = !(HideSkinIfEmpty && (!stack->Skin || stack->Skin->ItemId == 0));
    ShowInfoPart(SkinItemView, shown);
    if (shown) SkinItemView->Set(stack);
  }
  if (ChestContentsView) {
    const auto* pack = dynamic_cast<const PackItem*>(&item);
    const bool shown = pack && !pack->HideViewContents;
    ShowInfoPart(ChestContentsView, shown);
    if (shown) {
      // The view takes a shared pointer while only a reference is at hand, so the pack is fetched
      // again by its id. Without a definition manager the view receives null.
      ItemDefinitionManager* items = ItemDefinitionManager::Instance();
      ChestContentsView->Set(
          items ? std::dynamic_pointer_cast<PackItem>(items->GetItemDefinition(pack->ServerData().ServerId)) : nullptr);
    }
  }
  if (UseRewardsView) {
    std::shared_ptr<PackItem> rewards;
    if (horn && consumable) {
      // The first SummonMount effect decides, and null entries are passed over. Effects of null,
      // another type, a summon with pack 7 and a summon with pack 9 give pack 7.
      for (const auto& effect : consumable->ConsumableItemData.Effects) {
        if (!effect || effect->EffectType != EffectType::SummonMount) continue;
        if (const auto* summon = dynamic_cast<const SummonMountEffectDefinition*>(effect.get()))
          if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
            rewards = std::dynamic_pointer_cast<PackItem>(items->GetItemDefinition(summon->PackId));
        break;
      }
    }
    // The row is shown for every horn, even if no pack was found; the view then receives null.
    ShowInfoPart(UseRewardsView, horn);
    if (horn) UseRewardsView->Set(rewards);
  }
}

void InformationView::SetRecipe(const RecipeItem& item) {
  if (!InformationItemView) return;
  // A recipe that yields no rows hides the view rather than leaving an empty block.
  const std::vector<NameValueRow> rows = ItemDescriptionRows::RecipeRows(item);
  ShowInfoPart(InformationItemView, !rows.empty());
  if (!rows.empty()) InformationItemView->Set(rows);
}

// amount is the number of times the recipe is to be made and scales every ingredient count.
void InformationView::SetRecipeRequirements(const RecipeItem& item, std::int32_t amount) {
  if (RecipeRequirementsView) {
    const StatValue requirement = item.Requirement();
    // A requirement of 1 is not worth a row, so rows begin at a value of 2.
    const bool shown = requirement.IsValid() && requirement.Value > 1;
    ShowInfoPart(RecipeRequirementsView, shown);
    if (shown)
      RecipeRequirementsView->Set({ItemDescriptionRows::RequirementRow(requirement, IsRequiredValue(requirement))});
  }
  if (!ItemsRequiredView) return;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  PlayerEntity* player = PlayerManager::LocalPlayer();
  auto* bag = player ? player->GetController<BagInventoryController>() : nullptr;
  struct Need {
    std::shared_ptr<Item> item;
    std::int64_t count;
  };
  std::vector<Need> needs;
  for (const ItemAmountDefinition& required : item.RecipeData.RequiredItems) {
    // Ingredients without a definition are left out, since there would be no item to show in the
    // row.
    auto definition = items ? std::dynamic_pointer_cast<Item>(items->GetItemDefinition(required.GetItemId())) : nullptr;
    if (!definition) continue;
    // Widened before multiplying: 50000 pieces made 50000 times need 2500000000, which does not
    // fit in 32 bits.
    needs.push_back({definition, static_cast<std::int64_t>(required.ItemCount) * amount});
  }
  // Rarer ingredients come first, and equal rarities keep the recipe's order. Uncommon A, Rare B
  // and Uncommon C become B, A, C.
  std::stable_sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) {
    return a.item->ItemData().Rarity > b.item->ItemData().Rarity;
  });
  if (needs.empty()) return;
  std::vector<std::pair<std::shared_ptr<Item>, std::string>> rows;
  for (const Need& n : needs) {
    // The count covers all of the bag's stacks of that id. Having no bag controller or no such
    // item reads as 0 held.
    auto held = bag ? bag->GetAllItemsOfId(n.item->ServerData().ServerId) : nullptr;
    rows.emplace_back(n.item, ItemDescriptionRows::IngredientCountText(held ? held->GetItemCount() : 0, n.count));
  }
  ShowInfoPart(ItemsRequiredView, true);
  ItemsRequiredView->Set(rows);
}

// Shares InformationItemView with SetRecipe, so whichever of the two is called last decides what
// that view shows. A recipe without a failed item has no chance to report, and both parts are
// hidden.
void InformationView::SetEnhancementChance(const RecipeItem& item, const InventorySlot& slot) {
  if (!item.RecipeData.HasFailedItem()) {
    ShowInfoPart(InformationItemView, false);
    ShowInfoPart(ChanceToSucceed, false);
    return;
  }
  // The tier stays 0 when the stack's item cannot be resolved or is not equipment.
  std::int32_t tier = 0;
  std::shared_ptr<IItem> stackItem = slot.Item;
  // The slot is const, so a definition looked up here is kept in a local and not attached to the
  // stack.
  if (!stackItem)
    if (ItemDefinitionManager* items = ItemDefinitionManager::Instance()) stackItem = items->GetItemDefinition(slot.ItemId);
  if (auto equipment = std::dynamic_pointer_cast<EquipableItem>(stackItem)) tier = equipment->EquipableItemDataValue.Tier;
  if (InformationItemView) {
    ShowInfoPart(InformationItemView, true);
    InformationItemView->Set(ItemDescriptionRows::EnhancementChanceRows(tier, slot.FailedEnhanceCount));
  }
  if (ChanceToSucceed) {
    ShowInfoPart(ChanceToSucceed, true);
    // The second text is the extra description, which stays empty here.
    ChanceToSucceed->Set(ItemDescriptionRows::EnhancementChanceText(tier, slot.FailedEnhanceCount), "");
  }
}

// rows is the number of row objects created for each list, and it also sets the list's height and
// so the position of everything below.
InformationView& InformationView::Build(engine::SceneObject& parent, std::size_t rows) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Rect(parent, "Information", {0, 0}, {400, 900});
  auto& view = root.AddComponent<InformationView>();
  // The running top position, lowered by each list. With 5 rows a list is 150 high, so the four
  // lists start at 420, 270, 120 and -30, which leaves y at -180 for the parts after them.
  float y = 420;
  // Each call takes the next place downwards, so the order of the calls is the order on screen.
  // The returned pointer refers to a component on the new scene object.
  auto list = [&](const std::string& name) {
    engine::SceneObject& o = B::Rect(root, name, {0, y}, {400, 30.f * static_cast<float>(rows)});
    auto& l = o.AddComponent<panel::NameValueListView>();
    for (std::size_t i = 0; i < rows; ++i) {
      // Row positions are relative to the list: row 2 lies at -60.
      engine::SceneObject& r = B::Rect(o, "Row" + std::to_string(i), {0, -30.f * static_cast<float>(i)}, {400, 30});
      auto& row = r.AddComponent<panel::NameValueItemView>();
      row.Name = &B::Label(r, "Name", {-100, 0}, {200, 30});
      row.Value = &B::Label(r, "Value", {100, 0}, {200, 30}, "", engine::TextKind::Rich);
      l.Items.emplace_back(&row);
    }
    y -= 30.f * static_cast<float>(rows);
    return &l;
  };
  view.UseRequirementsView = list("Requirements");
  view.BenefitsView = list("Benefits");
  view.RecipeRequirementsView = list("RecipeRequirements");
  view.InformationItemView = list("InformationItems");
  engine::SceneObject& ingredients = B::Rect(root, "ItemsRequired", {0, y}, {400, 30.f * static_cast<float>(rows)});
  auto& itemList = ingredients.AddComponent<panel::ItemListView>();
  for (std::size_t i = 0; i < rows; ++i) {
    engine::SceneObject& r = B::Rect(ingredients, "Row" + std::to_string(i), {0, -30.f * static_cast<float>(i)}, {400, 30});
    auto& row = r.AddComponent<panel::ItemView>();
    row.Icon = &B::Image(r, "Icon", {-180, 0}, {30, 30});
    row.Name = &B::Label(r, "Name", {-60, 0}, {200, 30}, "", engine::TextKind::Rich);
    row.Value = &B::Label(r, "Value", {120, 0}, {160, 30}, "", engine::TextKind::Rich);
    itemList.Items.emplace_back(&row);
  }
  view.ItemsRequiredView = &itemList;
  // Unlike the list helper, this one reads y without moving it.
  auto description = [&](const std::string& name) {
    engine::SceneObject& o = B::Rect(root, name, {0, y}, {400, 60});
    auto& d = o.AddComponent<panel::DescriptionView>();
    d.Description = &B::Label(o, "Description", {0, 15}, {400, 30}, "", engine::TextKind::Rich);
    d.ExtraDescription = &B::Label(o, "Extra", {0, -15}, {400, 30}, "", engine::TextKind::Rich);
    return &d;
  };
  view.DescriptionView = description("Description");
  view.ChanceToSucceed = description("ChanceToSucceed");
  engine::SceneObject& sockets = B::Rect(root, "Sockets", {0, y}, {400, 90});
  auto& socketsView = sockets.AddComponent<panel::SocketsView>();
  // Three sockets with three stat rows each are created, whatever rows says.
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& s = B::Rect(sockets, "Socket" + std::to_string(i), {0, -30.f * static_cast<float>(i)}, {400, 30});
    auto& socket = s.AddComponent<panel::SocketItemView>();
    socket.ItemTypesForSlot = {ItemTypes::Gem};
    socket.Image = &B::Image(s, "Icon", {-180, 0}, {30, 30});
    socket.EmptySlot = &B::Rect(s, "Empty", {-180, 0}, {30, 30});
    socket.Name = &B::Label(s, "Name", {0, 0}, {300, 30}, "", engine::TextKind::Rich);
    engine::SceneObject& stats = B::Rect(s, "Stats", {100, 0}, {200, 30});
    auto& statList = stats.AddComponent<panel::NameValueListView>();
    for (int k = 0; k < 3; ++k) {
      engine::SceneObject& r = B::Rect(stats, "Row" + std::to_string(k), {0, 0}, {200, 30});
      auto& row = r.AddComponent<panel::NameValueItemView>();
      row.Name = &B::Label(r, "Name", {-50, 0}, {100, 30});
      row.Value = &B::Label(r, "Value", {50, 0}, {100, 30}, "", engine::TextKind::Rich);
      statList.Items.emplace_back(&row);
    }
    socket.StatList = &statList;
    // A press on an empty socket picks its gem from the bag.
    engine::Button& choose = B::Button(s, "Choose", {0, 0}, {400, 30});
    // The press comes long after Build has returned, so the handler keeps its own Ref and tests it
    // instead of capturing the local reference.
    choose.onClick += [ref = engine::Ref<panel::SocketItemView>(&socket)] {
      if (ref) ref->SelectSocket();
    };
    socket.SelectButton = &choose;
    socketsView.SocketItems.emplace_back(&socket);
  }
  view.SocketsView = &socketsView;
  // From here on parts use fixed offsets from y. With 5 rows the skin lies at -280, the chest
  // contents at -310 and the rewards at -340.
  engine::SceneObject& skin = B::Rect(root, "Skin", {0, y - 100}, {400, 30});
  auto& skinView = skin.AddComponent<panel::SkinItemView>();
  skinView.Image = &B::Image(skin, "Icon", {-180, 0}, {30, 30});
  skinView.EmptySlot = &B::Rect(skin, "Empty", {-180, 0}, {30, 30});
  skinView.Name = &B::Label(skin, "Name", {0, 0}, {300, 30}, "", engine::TextKind::Rich);
  // A press opens the wardrobe for this piece.
  engine::Button& chooseSkin = B::Button(skin, "Choose", {0, 0}, {400, 30});
  chooseSkin.onClick += [ref = engine::Ref<panel::SkinItemView>(&skinView)] {
    if (ref) ref->SelectSkin();
  };
  skinView.SelectButton = &chooseSkin;
  view.SkinItemView = &skinView;
  // A pack's row and a horn's rewards row each open the reward information popup on a press.
  auto contentsRow = [&root](const std::string& name, float at) -> panel::ChestContentsView& {
    engine::Button& button = B::Button(root, name, {0, at}, {400, 30}, "View Contents");
    // The component sits on the button's own object, so hiding the part in Set also removes the
    // button.
    auto& contents = button.object().AddComponent<panel::ChestContentsView>();
    button.onClick += [ref = engine::Ref<panel::ChestContentsView>(&contents)] {
      if (ref) ref->ViewContents();
    };
    return contents;
  };
  view.ChestContentsView = &contentsRow("ChestContents", y - 130);
  view.UseRewardsView = &contentsRow("UseRewards", y - 160);
  return view;
}

}  // namespace varnhold
