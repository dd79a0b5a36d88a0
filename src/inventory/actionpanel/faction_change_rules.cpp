/*
 * Decides whether a player may change faction. OfLocalPlayer first copies levels, memberships and
 * stack lists out of the player's controllers; Check and NetWorth then work on that standing and
 * the item definitions without asking the player again. Check tests the plain numbers and flags
 * first, then the net worth, then the single stacks, and returns the text of the first rule that
 * fails. A stack whose definition cannot be resolved is logged and skipped, so it does not cause a
 * refusal by itself.
 */
#include "inventory/actionpanel/faction_change_rules.h"

#include <functional>
#include <stdexcept>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/skills_controller.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/bank_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "shared/inventory/item_constants.h"
#include "shared/items/item_links.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

using FactionSlots = FactionChangeStanding::SlotList;

// The stack's item, resolved; a stack that resolves to nothing (no item id) is logged and left out.
std::shared_ptr<IItem> FactionRulesItem(const std::shared_ptr<InventorySlot>& stack) {
  if (!stack) return nullptr;
  auto item = InventorySlotExtensions::GetItemDefinition(*stack);
  if (!item)
    Logger::Instance().LogError("Faction change: no definition of item " + std::to_string(stack->ItemId));
  return item;
}

// The builtin returns true on overflow, hence the negation. After a false result total holds a
// wrapped value and must not be used.
bool FactionRulesAdd(std::int32_t& total, std::int32_t amount) {
  return !__builtin_add_overflow(total, amount, &total);
}

// The credits of one inventory, counted as the inventory totals them.
std::int32_t FactionRulesCredits(const FactionSlots& stacks) {
  FactionSlots credits;
  for (const auto& stack : stacks)
    if (stack && stack->ItemId == ItemConstants::CreditsId) credits.push_back(stack);
  return InventoryData<InventorySlot>::GetSafeItemCount(credits);
}

bool FactionRulesAnyOf(const FactionSlots& bag, const FactionSlots& bank,
                       const std::function<bool(const InventorySlot&, const IItem&)>& test) {
  // The bag is searched before the bank, and the search ends at the first match. The test is
  // called only with a resolved item.
  for (const FactionSlots* stacks : {&bag, &bank}) {
    for (const auto& stack : *stacks) {
      auto item = FactionRulesItem(stack);
      if (item && test(*stack, *item)) return true;
    }
  }
  return false;
}

bool FactionRulesRareSocket(const InventorySlot& stack) {
  if (!stack.Sockets) return false;
  auto* definitions = ItemDefinitionManager::Instance();
  for (const SocketSlot& socket : *stack.Sockets) {
    // Id 0 marks an empty socket.
    if (socket.ItemId == 0) continue;
    auto gem = definitions ? definitions->GetItemDefinition(socket.ItemId) : nullptr;
    if (!gem) {
      Logger::Instance().LogError("Faction change: no definition of socketed item " +
                                  std::to_string(socket.ItemId));
      continue;
    }
    // Rarity is compared by enum order, so Uncommon and everything below it passes.
    if (gem->ItemData().Rarity > ItemRarity::Uncommon) return true;
  }
  return false;
}

// Anything that is not equipment is answered with false, whatever it requires.
bool FactionRulesHighLevelPiece(const IItem& item) {
  if (!dynamic_cast<const EquipableItem*>(&item)) return false;
  for (const StatValue& requirement : item.ItemData().Requirements.Stats)
    if (requirement.StatType == StatType::CombatLevel && requirement.Value > FactionChangeRules::kMaxLevel)
      return true;
  return false;
}

}  // namespace

FactionChangeStanding FactionChangeRules::OfLocalPlayer() {
  FactionChangeStanding standing;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local) return standing;
  if (const auto* skills = local->GetController<SkillsController>()) {
    standing.CombatLevel = skills->CombatLevel();
    for (const auto& [skill, xp] : skills->Skills)
      standing.SkillLevels.push_back(skills->GetSkillLevel(skill));
  }
  if (const auto* party = HudServices::ControllerOf<IPlayerPartyController>(local))
    standing.InParty = party->IsInParty();
  if (const auto* guild = local->FindController<const IPlayerGuildSource>())
    standing.InGuild = guild->Guild() != nullptr;
  if (const auto* market = HudServices::ControllerOf<IPlayerMarketplaceController>(local))
    standing.HasMarketplaceListings = market->HasItemsOnMarketplace();
  // The lists hold shared pointers, so the stacks stay alive as long as the standing does.
  if (const auto* bag = local->GetController<BagInventoryController>()) standing.Bag = bag->Data().ToList();
  if (const auto* bank = local->GetController<BankInventoryController>())
    standing.Bank = bank->Data().ToList();
  return standing;
}

// One running total covers both inventories. With 60000 credits in the bag, 30000 in the bank and
// goods selling for 15000 it reaches 105000, which Check refuses.
std::optional<std::int32_t> FactionChangeRules::NetWorth(const FactionChangeStanding& standing) {
  std::int32_t total = 0;
  for (const FactionSlots* stacks : {&standing.Bag, &standing.Bank}) {
    if (!FactionRulesAdd(total, FactionRulesCredits(*stacks))) return std::nullopt;
    for (const auto& stack : *stacks) {
      auto item = FactionRulesItem(stack);
      // This also skips null entries, so stack can be dereferenced below.
      if (!item) continue;
      try {
        if (!FactionRulesAdd(total, ItemDefinition::GetSellAmountTotal(*item, stack->ItemCount)))
          return std::nullopt;
      } catch (const std::overflow_error&) {
        // An overflow inside the price calculation arrives as an exception and is answered like
        // one in the sum here.
        return std::nullopt;
      }
    }
  }
  return total;
}

// The limits themselves are still allowed: level 20 passes and level 21 is refused.
std::optional<std::string> FactionChangeRules::Check(const FactionChangeStanding& s) {
  if (s.CombatLevel > kMaxLevel) return "Combat level too high";
  for (std::int32_t level : s.SkillLevels)
    if (level > kMaxLevel) return "Skills level too high";
  if (s.InParty) return "Cant change faction while in a party";
  if (s.InGuild) return "Cant change faction while in a guild";
  if (s.HasMarketplaceListings) return "Cant change faction with items on the marketplace";
  const auto worth = NetWorth(s);
  // A missing worth means that the sum overflowed, so it is refused like one above the limit.
  // Exactly 100000 passes.
  if (!worth || *worth > kMaxNetWorth) return "Cant change faction with more than 100K net worth";

  // Counts are summed over the bag's stacks in 64 bits, so many large stacks cannot overflow.
  // Stacks of 6 and 4 gems make 10 and pass; one more gem is refused.
  std::int64_t gems = 0;
  bool rareGem = false;
  for (const auto& stack : s.Bag) {
    auto item = FactionRulesItem(stack);
    if (!item || item->ItemData().Type != ItemTypes::Gem) continue;
    gems += stack->ItemCount;
    // The find is only remembered here, so that the reason about the number of gems takes
    // precedence over the one about rarity.
    if (item->ItemData().Rarity > ItemRarity::Uncommon) rareGem = true;
  }
  if (gems > kMaxGems) return "Cant change faction with more than " + std::to_string(kMaxGems) + " gems";
  if (rareGem) return "Cant change faction with Rare and above gems";

  // Equipment that cannot be traded passes this rule whatever level it requires.
  if (FactionRulesAnyOf(s.Bag, s.Bank, [](const InventorySlot&, const IItem& item) {
        return item.ItemData().Tradable && FactionRulesHighLevelPiece(item);
      }))
    return "Cant change faction with equipment for combat level " + std::to_string(kMaxLevel) + " and above";
  // Equipment is left to the rule above and gems to the gem rules, so this one covers the other
  // tradable goods except garbage.
  if (FactionRulesAnyOf(s.Bag, s.Bank, [](const InventorySlot&, const IItem& item) {
        const ItemTypes type = item.ItemData().Type;
        return item.ItemData().Tradable && !dynamic_cast<const EquipableItem*>(&item) &&
               type != ItemTypes::GarbageItem && type != ItemTypes::Gem;
      }))
    return "Cant change faction with Tradeable items that arent Garbage";
  // Tradable or not, a stack is refused here if one of its sockets holds a gem above Uncommon.
  if (FactionRulesAnyOf(s.Bag, s.Bank, [](const InventorySlot& stack, const IItem&) {
        return FactionRulesRareSocket(stack);
      }))
    return "Cant change faction with socketed items that are Rare or above";
  return std::nullopt;
}

}  // namespace varnhold
