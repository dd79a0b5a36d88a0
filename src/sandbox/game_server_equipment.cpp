// Equipping and unequipping bag stacks on the game server: the account keeps the worn pieces (the stored
// equipment bodies), the player hears the change and so does everyone who sees it; every refusal is an
// info message and changes nothing.
#include <algorithm>

#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_bag.h"
#include "shared/combat/experience.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/stats/player_stat_rules.h"

namespace varnhold {
namespace {

// Skills and combat level as the client's equip rule reads them: no experience in a skill is level 1.
bool MeetsEquipRequirements(const IItem& item, const std::vector<Skill>& skills) {
  // Experience is keyed by skill so that the combat level and the single requirements are worked
  // out from the same numbers.
  SkillExperience experience;
  for (const Skill& skill : skills) experience[skill.SkillType] = skill.TotalXp;
  const std::int32_t combatLevel = PlayerStatRules::CombatLevel(experience);
  // Every requirement has to hold, and an equal level is enough: a requirement of 10 passes at
  // level 10 and fails at 9. Of the requirements that are not skills only the combat level is
  // tested; the others do not stop the player.
  for (const StatValue& requirement : item.Requirements().Stats) {
    if (requirement.IsSkill) {
      const auto it = experience.find(requirement.SkillType);
      const std::int32_t level = it == experience.end() ? 1 : Experience::ToLevel(requirement.SkillType, it->second);
      if (level < requirement.Value) return false;
    } else if (requirement.StatType == StatType::CombatLevel && combatLevel < requirement.Value) {
      return false;
    }
  }
  return true;
}

// Gives None without item data or for an unknown id, so a lookup for a worn piece needs no error
// path.
ItemTypes WornTypeOf(const SandboxItems* items, std::int32_t itemId) {
  if (!items) return ItemTypes::None;
  auto it = items->Definitions.find(itemId);
  return it == items->Definitions.end() ? ItemTypes::None : it->second.Type;
}

}  // namespace

// The common last step for equipping, unequipping and book entries. Callers must have changed the
// session's worn list already, because that list is what gets stored here and what the change
// message describes.
void GameServer::AnnounceEquipment(std::uint32_t peer, Session& session, ServerChangeEquipmentItemPacket& change,
                                   const std::shared_ptr<InventorySlot>& equippedStack) {
  // A player without combat settings is stored with default ones, as settings and equipment are
  // kept in one call.
  const CombatSettings settings = session.Seen->CombatSettings ? *session.Seen->CombatSettings : CombatSettings();
  KeepCombat(peer, settings, session.Seen->EquipmentItems);
  _world->RefreshPlayerStats(peer);
  change.ServerInstanceId = session.Seen->ServerInstanceId;
  Send(peer, change);
  // Filled in only after the player's own message has gone: the player has the stack in the bag,
  // while those looking on need it sent along. A null stack, as when a piece only comes off,
  // leaves the field alone.
  if (equippedStack) change.BagItemsEquipped = {equippedStack};
  _world->SendToOthersInView(peer, change);
}

void GameServer::HandleEquipBagItem(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account || !session.Seen) return;
  const auto& ask = dynamic_cast<const ClientEquipBagItemPacket&>(message);
  const std::shared_ptr<InventorySlot> named = ask.InventorySlot.Get();
  // The worn list is changed in place, whereas the account is loaded only to find the named stack;
  // equipping does not alter the bag, so no KeepBag follows.
  auto& worn = session.Seen->EquipmentItems;
  SandboxBag bag(_options.Items, account->Bag, worn, [this](const std::string& line) { Log(line); });
  const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  // Null both for a stack without a definition and for an item that is not equipment; either is
  // refused as not equippable.
  const auto* piece = stack ? dynamic_cast<const IEquipmentItem*>(stack->Item.get()) : nullptr;
  std::optional<InfoTypes> refusal;
  // The order matters: the later tests read the stack and its item, which the earlier ones have
  // shown to exist.
  if (!stack) {
    refusal = InfoTypes::ItemDoesntExist;
  } else if (!piece || !MeetsEquipRequirements(*stack->Item, session.Seen->Skills)) {
    refusal = InfoTypes::CantEquipItem;
  } else if (stack->IsBroken()) {
    refusal = InfoTypes::RequiresRepairToEquip;
  }
  if (refusal) {
    SendInfo(peer, *refusal);
    return;
  }
  const ItemTypes type = stack->Item->ItemData().Type;
  ServerChangeEquipmentItemPacket change;
  // A piece gives way only to one of the same type on the same side. With one sword worn as
  // primary, a second sword asked for as secondary joins it, while another primary sword replaces
  // it.
  auto same = std::find_if(worn.begin(), worn.end(), [&](const std::shared_ptr<EquipmentInventorySlot>& slot) {
    return slot && slot->Secondary == ask.Secondary && WornTypeOf(_options.Items.get(), slot->ItemId) == type;
  });
  if (same != worn.end()) {
    // The change message takes its share of the piece before the erase, and ReturnLentStacks reads
    // it from there at the end.
    change.UnEquipped.push_back(*same);
    worn.erase(same);
  }
  auto on = std::make_shared<EquipmentInventorySlot>();
  on->ItemId = stack->ItemId;
  on->SlotId = stack->SlotId;
  on->Secondary = ask.Secondary;
  worn.push_back(on);
  change.Equipped.push_back(on);
  // A copy for the onlookers; the definition is cleared on it and not on the bag's stack.
  auto seen = std::make_shared<InventorySlot>(*stack);
  seen->Item = nullptr;
  AnnounceEquipment(peer, session, change, seen);
  // Comes after the announcement, so that the player learns the piece is off before a lent stack
  // behind it is destroyed.
  ReturnLentStacks(peer, session, change.UnEquipped);
}

void GameServer::HandleUnEquipBagItem(std::uint32_t peer, Session& session, const ClientPacket& message) {
  if (!session.Spawned || !session.Seen) return;
  const std::shared_ptr<InventorySlot> named =
      dynamic_cast<const ClientUnEquipBagItemPacket&>(message).InventorySlot.Get();
  auto& worn = session.Seen->EquipmentItems;
  // Both ids must match a worn piece. A message without a slot gives the end iterator and is
  // refused like a piece that is not worn.
  auto it = named ? std::find_if(worn.begin(), worn.end(),
                                 [&](const std::shared_ptr<EquipmentInventorySlot>& slot) {
                                   return slot && slot->ItemId == named->ItemId && slot->SlotId == named->SlotId;
                                 })
                  : worn.end();
  if (it == worn.end()) {
    SendInfo(peer, InfoTypes::ItemNotEquipped);
    return;
  }
  ServerChangeEquipmentItemPacket change;
  change.UnEquipped.push_back(*it);
  worn.erase(it);
  // No stack goes along, since nothing was put on.
  AnnounceEquipment(peer, session, change, nullptr);
  // A piece from the collection book loses its lent stack here; the player's own stacks stay in
  // the bag.
  ReturnLentStacks(peer, session, change.UnEquipped);
}

}  // namespace varnhold
