// A player's combat choices in the world: the style (which scales its stats), the weapon-class skills its
// fights train, the helmet flag, and the swap of the primary and secondary weapon sets with its cooldown.
#include <algorithm>

#include "sandbox/game_world.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

// The number comes from a client's packet, so it can lie outside the three styles and is checked
// before it is stored.
bool IsStyle(CombatStyleType style) {
  return style == CombatStyleType::Controlled || style == CombatStyleType::Aggressive ||
         style == CombatStyleType::Defensive;
}

// Accepts exactly one set bit from 1 to 64. The expression bit & (bit - 1) clears the lowest set
// bit: 4 & 3 is 0 and passes, 6 & 5 is 4 and fails. Zero and negative numbers already fail the
// range check.
bool IsTrainingFlag(Combat::WeaponClassSkillType flag) {
  const auto bit = static_cast<std::int32_t>(flag);
  return bit >= 1 && bit <= 64 && (bit & (bit - 1)) == 0;
}

}  // namespace

// One trained skill for each of melee, ranged and magic, joined into one mask of the kind
// HandleCombat changes bit by bit.
CombatSettings GameWorld::DefaultCombatSettings() {
  CombatSettings settings;
  settings.WeaponClassSelectedSkills =
      static_cast<std::int32_t>(Combat::WeaponClassSkillType::MeleeStrength) |
      static_cast<std::int32_t>(Combat::WeaponClassSkillType::RangedDexterity) |
      static_cast<std::int32_t>(Combat::WeaponClassSkillType::MagicIntellect);
  return settings;
}

// Creates the settings on first use, so callers can write to them at once. The new object is a
// plain CombatSettings, not the one from DefaultCombatSettings.
CombatSettings& GameWorld::SettingsOf(Player& player) {
  if (!player.Seen->CombatSettings) player.Seen->CombatSettings = std::make_shared<CombatSettings>();
  return *player.Seen->CombatSettings;
}

// Nullopt means there is no such player. A player without stored settings reads as a plain
// CombatSettings, and nothing is created for it here.
std::optional<CombatSettings> GameWorld::PlayerCombatSettings(std::uint32_t peer) const {
  auto it = _players.find(peer);
  if (it == _players.end()) return std::nullopt;
  const auto& settings = it->second.Seen->CombatSettings;
  return settings ? *settings : CombatSettings();
}

// The list is copied but its slots are shared pointers to the player's own. HandleSwitchWeapons
// puts new slot objects in place instead of editing these, so a list taken before a switch still
// shows the old sets.
std::vector<std::shared_ptr<EquipmentInventorySlot>> GameWorld::PlayerEquipment(std::uint32_t peer) const {
  auto it = _players.find(peer);
  return it == _players.end() ? std::vector<std::shared_ptr<EquipmentInventorySlot>>{}
                              : it->second.Seen->EquipmentItems;
}

StatTable GameWorld::PlayerStats(std::uint32_t peer) const {
  auto it = _players.find(peer);
  return it == _players.end() ? StatTable{} : it->second.Stats;
}

std::optional<std::int32_t> GameWorld::PlayerReach(std::uint32_t peer) const {
  auto it = _players.find(peer);
  if (it == _players.end()) return std::nullopt;
  return it->second.Reach;
}

void GameWorld::RefreshPlayerStats(std::uint32_t peer) {
  auto it = _players.find(peer);
  if (it != _players.end()) ComputeStats(it->second);
}

// True means the message was a combat packet and has been dealt with, a refusal included; false
// means it was none of these kinds.
bool GameWorld::HandleCombat(std::uint32_t peer, Player& player, const ClientPacket& message) {
  if (auto* style = dynamic_cast<const ClientSetCombatStylePacket*>(&message)) {
    if (!IsStyle(style->CombatStyle)) {
      SendInfo(peer, InfoTypes::CantPerformAction);
      return true;
    }
    SettingsOf(player).CombatStyle = style->CombatStyle;
    // The style is an input of StatsOf, so the stats and the health limit are out of date until
    // this runs. The training flags and the helmet below do not feed the stats and need no such
    // call.
    ComputeStats(player);
    KeepCombat(peer, player);
    ServerSetCombatStylePacket echo;
    echo.ServerInstanceId = player.Seen->ServerInstanceId;
    echo.CombatStyle = style->CombatStyle;
    _outbox(peer, echo);
    return true;
  }
  if (auto* skill = dynamic_cast<const ClientSetSelectedWeaponSkillPacket*>(&message)) {
    if (!IsTrainingFlag(skill->WeaponClassSkillType)) {
      SendInfo(peer, InfoTypes::CantPerformAction);
      return true;
    }
    CombatSettings& settings = SettingsOf(player);
    const auto bit = static_cast<std::int32_t>(skill->WeaponClassSkillType);
    // Touches only the one bit: with 5 selected, disabling 4 leaves 1, and enabling 2 gives 7.
    settings.WeaponClassSelectedSkills = skill->Enabled ? (settings.WeaponClassSelectedSkills | bit)
                                                        : (settings.WeaponClassSelectedSkills & ~bit);
    KeepCombat(peer, player);
    ServerSelectedWeaponSkillsPacket echo;
    echo.ServerInstanceId = player.Seen->ServerInstanceId;
    // The client gets the whole mask after the change, not just the bit it sent.
    echo.SelectedWeaponSkills = settings.WeaponClassSelectedSkills;
    _outbox(peer, echo);
    return true;
  }
  if (auto* helmet = dynamic_cast<const ClientSetShowHelmetPacket*>(&message)) {
    SettingsOf(player).ShowHelmet = helmet->ShowHelmet;
    KeepCombat(peer, player);
    ServerShowHelmetPacket echo;
    echo.ServerInstanceId = player.Seen->ServerInstanceId;
    echo.ShowHelmet = helmet->ShowHelmet;
    _outbox(peer, echo);
    return true;
  }
  if (dynamic_cast<const ClientSwitchPrimaryAndSecondaryPacket*>(&message)) {
    HandleSwitchWeapons(peer, player);
    return true;
  }
  return false;
}

void GameWorld::HandleSwitchWeapons(std::uint32_t peer, Player& player) {
  if (player.RespawnAt) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // The cooldown lasts until TickSwitchCooldowns clears the field. A request after the time is up
  // but before that tick is still refused.
  if (player.SwitchReadyAt) {
    SendInfo(peer, InfoTypes::WeaponSwitchCooldown);
    return;
  }
  // The weapon slots of both sets are the hand pieces; which set a piece belongs to is all that changes.
  auto isHandPiece = [this](const EquipmentInventorySlot& slot) {
    // Without item definitions no slot counts as a hand piece, so the switch is refused below.
    if (!_items) return false;
    auto it = _items->Definitions.find(slot.ItemId);
    return it != _items->Definitions.end() &&
           (it->second.Type == ItemTypes::MainHand || it->second.Type == ItemTypes::OffHand);
  };
  auto& equipment = player.Seen->EquipmentItems;
  // A switch needs something to switch to. An empty primary set is no obstacle: the secondary
  // pieces then simply become primary.
  const bool hasSecondary = std::any_of(equipment.begin(), equipment.end(), [&](const auto& slot) {
    return slot && slot->Secondary && isHandPiece(*slot);
  });
  if (!hasSecondary) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  ServerChangeEquipmentItemPacket change;
  change.ServerInstanceId = player.Seen->ServerInstanceId;
  for (auto& slot : equipment) {
    if (!slot || !isHandPiece(*slot)) continue;
    change.UnEquipped.push_back(std::make_shared<EquipmentInventorySlot>(*slot));
    // A fresh copy is flipped rather than the slot itself, since lists handed out by
    // PlayerEquipment share the old object.
    auto swapped = std::make_shared<EquipmentInventorySlot>(*slot);
    swapped->Secondary = !swapped->Secondary;
    change.Equipped.push_back(swapped);
    slot = swapped;
  }
  // Must follow the loop: reach and stats are read from the pieces now marked primary.
  ComputeStats(player);
  player.SwitchReadyAt =
      _clock.UtcNow() +
      TimeSpan::FromMilliseconds(static_cast<std::int64_t>(PlayerConstants::WeaponSwitchWaitSeconds * 1000));
  KeepCombat(peer, player);
  _outbox(peer, change);
}

void GameWorld::TickSwitchCooldowns() {
  const DateTime now = _clock.UtcNow();
  for (auto& [peer, player] : _players) {
    if (!player.SwitchReadyAt || now < *player.SwitchReadyAt) continue;
    // Clearing the time makes the completion message go out once for each switch and allows the
    // next one.
    player.SwitchReadyAt.reset();
    ServerSwitchWeaponCoolDownCompletePacket done;
    done.ServerInstanceId = player.Seen->ServerInstanceId;
    _outbox(peer, done);
  }
}

void GameWorld::KeepCombat(std::uint32_t peer, const Player& player) {
  if (!_combatKeeper) return;
  const auto& settings = player.Seen->CombatSettings;
  _combatKeeper(peer, settings ? *settings : CombatSettings(), player.Seen->EquipmentItems);
}

}  // namespace varnhold
