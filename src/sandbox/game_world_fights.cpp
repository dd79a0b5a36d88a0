// The fights of the world: attack requests, strikes on the world's clock, deaths, respawns and the
// experience of a kill.
#include <algorithm>
#include <cmath>

#include "sandbox/game_world.h"
#include "shared/characters/character_data.h"
#include "shared/characters/player_constants.h"
#include "shared/characters/reach_rules.h"
#include "shared/combat/combat.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/combat/pvp_utils.h"
#include "shared/guilds/guild.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/map/bresenham_utils.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/party/party.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// The reach of an unarmed player in half tiles, as the client's interactions measure it.
constexpr std::int32_t kUnarmedReach = PlayerConstants::DefaultInteractionDistance;
// The health of an NPC or player for whom no positive health stat can be found.
constexpr std::int32_t kDefaultMaxHealth = 100;
// More strikes than this in one tick mean the clock jumped; the rest are dropped rather than replayed.
constexpr int kMaxStrikesPerTick = 16;

// How near a player must stand to fight an enemy, in half tiles: its reach and the enemy's interaction
// distance, the distance from which the client sends its attack. A walking client rounds its tile where
// the world's walk has not yet entered it, so a stricter rule would refuse attacks sent on arrival.
std::int32_t AttackReach(std::int32_t reach, const WorldNpcDefinition& definition) {
  // With a reach of 3 and an interaction distance of 4 the attack is allowed from 7 half tiles. A
  // negative distance adds nothing.
  return reach + std::clamp(definition.Npc.InteractDistance, 0, 64);
}

}  // namespace

// An enemy strikes from its attack distance (tiles, so twice that in half tiles); a melee one from beside
// its target, as far as an unarmed player reaches.
std::int32_t GameWorld::NpcReach(const WorldNpcDefinition& definition) {
  // An attack distance of 5 tiles becomes 10 half tiles, used when that exceeds kNpcReach; a
  // distance of 0 leaves kNpcReach.
  const std::int32_t distance = definition.Enemy ? std::clamp(definition.Enemy->NpcAttackDistance, 0, 64) : 0;
  return std::max(kNpcReach, 2 * distance);
}

namespace {

// A blow's health message; the damage comes off the health, which stays at 0 or above.
ServerHealthEntityPacket Blow(const Guid& id, std::int32_t& health, std::int32_t damage,
                              ServerHealthEntityPacket::Reason why,
                              std::shared_ptr<ServerHealthEntityPacket::ChangeReasonData> reason) {
  // Changes the caller's health through the reference, so the old value has to be noted first.
  // With 8 health and 20 damage the message says 8 before and 0 after. Callers test for exactly 0
  // to find a death, which the floor makes reliable.
  ServerHealthEntityPacket message;
  message.ServerInstanceId = id;
  message.PreviousHealth = health;
  health = std::max(0, health - damage);
  message.Health = health;
  message.ChangeReason = why;
  message.HealthChangeReasonData = std::move(reason);
  return message;
}

// Who dealt a player's blow, as the health message names it.
std::shared_ptr<ServerHealthEntityPacket::PlayerChangeReason> ByPlayer(
    const ServerSpawnPlayerPacket& player) {
  auto reason = std::make_shared<ServerHealthEntityPacket::PlayerChangeReason>();
  if (player.CharacterData) reason->Name = player.CharacterData->Name;
  return reason;
}

// A stat missing from the table counts as 0.
std::int32_t StatOf(const StatTable& table, StatType type) {
  auto it = table.find(type);
  return it == table.end() ? 0 : it->second;
}

// Skill entries are left out, as they are not keyed by StatType. If a stat is listed twice, the
// later value stands.
StatTable EnemyStats(const EnemyNpcData& enemy) {
  StatTable table;
  for (const StatValue& stat : enemy.Stats.Stats) {
    if (!stat.IsSkill) table[stat.StatType] = stat.Value;
  }
  return table;
}

// A miss stays 0 and a scale of 0 turns damage off, but a blow that hits never rounds away: 3 at a
// scale of 0.1 is 0.3, rounds to 0 and is raised to 1. The upper bound keeps the cast within 32
// bits.
std::int32_t Scaled(std::int32_t damage, float scale) {
  if (damage <= 0 || scale <= 0) return 0;
  const double scaled = std::round(static_cast<double>(damage) * scale);
  return static_cast<std::int32_t>(std::clamp(scaled, 1.0, 1e9));
}

// The zone kind of a grid tile for the PvP rule: its zone flag, else plain walkable ground.
TileType ZoneOf(const SandboxMaps::Map* map, TilePosition tile) {
  // A missing map, grid or tile gives no flags and counts as plain ground.
  const std::optional<std::uint8_t> flags =
      map && map->Grid ? map->Grid->TryGetTileFlags(tile) : std::nullopt;
  if (!flags) return TileType::Walkable;
  for (TileType zone : {TileType::Arena, TileType::SafeZone, TileType::RedWilderness,
                        TileType::OrangeWilderness, TileType::BlackWilderness}) {
    // The order of the list decides when a tile has several flags: one that is both arena and safe
    // zone counts as arena.
    if (*flags & static_cast<std::uint8_t>(zone)) return zone;
  }
  return TileType::Walkable;
}

}  // namespace

// May be called again for an NPC already placed. Its health is then reset to suit the new
// definition, except in a fight, where that would heal it between blows.
void GameWorld::DefineNpc(std::int32_t npcId, WorldNpcDefinition definition) {
  _npcDefinitions[npcId] = std::move(definition);
  for (Entity& entity : _entities) {
    if (entity.Placed.Type == EntityType::Npc && entity.Placed.ServerId == npcId && !entity.FightsPeer)
      ResetHealth(entity);
  }
}

void GameWorld::SetItems(std::shared_ptr<const SandboxItems> items) {
  _items = std::move(items);
  // Items decide both reach and stats, so players already in the world are computed anew.
  for (auto& [peer, player] : _players) ComputeStats(player);
}

// Looks for the first main-hand piece of the primary set and the first ammunition worn, in
// whatever order they are listed. Without items or such a weapon the player reaches as far as an
// unarmed one.
std::int32_t GameWorld::ReachOf(const ServerSpawnPlayerPacket& player) const {
  if (!_items) return kUnarmedReach;
  auto definition = [this](const std::shared_ptr<EquipmentInventorySlot>& slot) -> const ItemData* {
    if (!slot) return nullptr;
    auto it = _items->Definitions.find(slot->ItemId);
    return it == _items->Definitions.end() ? nullptr : &it->second;
  };
  const ItemData* weapon = nullptr;
  std::optional<std::int32_t> ammo;
  for (const auto& slot : player.EquipmentItems) {
    const ItemData* data = definition(slot);
    if (!data) continue;
    if (!weapon && !slot->Secondary && data->Type == ItemTypes::MainHand) weapon = data;
    if (!ammo && data->Type == ItemTypes::Ammo) ammo = slot->ItemId;
  }
  if (!weapon) return kUnarmedReach;
  // The last argument says whether the weapon can be used: it needs no ammunition, or the
  // ammunition worn suits it.
  return ReachRules::AttackReach(weapon->WeaponType, weapon->AttackRange,
                                 !weapon->NeedsAmmoEquipped() || (ammo && weapon->CanUseAmmo(*ammo)));
}

void GameWorld::SetStatDefinitions(CalculatorDefinitionLookup definitions) {
  _statDefinitions = std::move(definitions);
  for (auto& [peer, player] : _players) ComputeStats(player);
}

void GameWorld::SetFightSettings(const FightSettings& settings) {
  // The random source restarts only when the seed changes. Changing a damage scale in the middle
  // of a run leaves the sequence of rolls where it was.
  if (settings.Seed != _fights.Seed) _random = SeededStrikeRandom(settings.Seed);
  _fights = settings;
}

// Serves NPCs and players alike; nullopt means that neither has the id, which differs from a dead
// one at 0.
std::optional<std::int32_t> GameWorld::HealthOf(const Guid& id) const {
  for (const Entity& entity : _entities) {
    if (entity.Placed.InstanceId == id) return entity.Health;
  }
  for (const auto& [peer, player] : _players) {
    if (player.Seen->ServerInstanceId == id) return player.Seen->Health;
  }
  return std::nullopt;
}

std::vector<Skill> GameWorld::PlayerSkills(std::uint32_t peer) const {
  auto it = _players.find(peer);
  return it == _players.end() ? std::vector<Skill>{} : it->second.Seen->Skills;
}

// Null for an entity that is not an NPC and for an NPC nobody defined, so callers must test it
// before use.
const WorldNpcDefinition* GameWorld::DefinitionOf(const Entity& entity) const {
  if (entity.Placed.Type != EntityType::Npc) return nullptr;
  auto it = _npcDefinitions.find(entity.Placed.ServerId);
  return it == _npcDefinitions.end() ? nullptr : &it->second;
}

// Sets the limit and the current health together, so the NPC is at full health afterwards.
void GameWorld::ResetHealth(Entity& entity) const {
  const WorldNpcDefinition* definition = DefinitionOf(entity);
  std::int32_t health = kDefaultMaxHealth;
  if (definition && definition->Enemy) {
    const std::int32_t stat = StatOf(EnemyStats(*definition->Enemy), StatType::Health);
    if (stat > 0) health = stat;
  }
  entity.MaxHealth = entity.Health = health;
}

// Works from the spawn data alone: experience by skill, the style, and the extras from worn pieces
// and weapon type go to PlayerStatRules. Needing no Player, it also serves FullHealth.
StatTable GameWorld::StatsOf(const ServerSpawnPlayerPacket& spawn) const {
  SkillExperience skills;
  for (const Skill& skill : spawn.Skills) skills[skill.SkillType] = skill.TotalXp;
  const CombatStyleType style =
      spawn.CombatSettings ? spawn.CombatSettings->CombatStyle : CombatStyleType::Controlled;
  // A lookup that finds nothing, so that CalculateStats gets something it can call when no
  // definitions are set.
  const CalculatorDefinitionLookup none = [](StatType) -> const CalculatorTypeDefinitionData* {
    return nullptr;
  };
  ExtraStats extra;
  const WeaponTypeDefinitionData* weapon = nullptr;
  if (_items) {
    // The worn pieces of the primary set and the weapon's type. The world keeps no wear, so each piece
    // counts whole; a client counts a piece its bag holds and whose skills its player has, which the
    // pieces a character is given are.
    for (const auto& slot : spawn.EquipmentItems) {
      // Pieces of the secondary set add nothing until a switch makes them primary.
      if (!slot || slot->Secondary) continue;
      if (auto piece = _items->Equipables.find(slot->ItemId); piece != _items->Equipables.end())
        PlayerStatRules::AddEquipmentModifiers(extra, piece->second, 1.0f);
      auto item = _items->Definitions.find(slot->ItemId);
      // The first main-hand piece with a known weapon type decides. Later pieces still add their
      // modifiers, because that happens before this line.
      if (weapon || item == _items->Definitions.end() || item->second.Type != ItemTypes::MainHand) continue;
      if (auto type = _items->WeaponTypeDefinitions.find(item->second.WeaponType);
          type != _items->WeaponTypeDefinitions.end())
        weapon = &type->second;
    }
    // With no weapon found, the definition for bare hands is used if the items have one; otherwise
    // the default-constructed one below stands in.
    if (!weapon) {
      if (auto bare = _items->WeaponTypeDefinitions.find(WeaponTypes::None);
          bare != _items->WeaponTypeDefinitions.end())
        weapon = &bare->second;
    }
  }
  static const WeaponTypeDefinitionData kUnarmed;
  const WeaponTypeDefinitionData& weaponData = weapon ? *weapon : kUnarmed;
  // The weapon type's modifiers join those of the worn pieces in one table, so the calculation
  // sees their sum.
  for (const StatValue& modifier : weaponData.StatModifiers.Stats)
    PlayerStatRules::AddInto(extra, modifier.StatType, modifier.Value);
  return PlayerStatRules::CalculateStats(weaponData, _statDefinitions ? _statDefinitions : none, skills,
                                         extra, style);
}

std::int32_t GameWorld::FullHealth(const ServerSpawnPlayerPacket& spawn) const {
  const std::int32_t health = StatOf(StatsOf(spawn), StatType::Health);
  return health > 0 ? health : kDefaultMaxHealth;
}

// Must run after any change to equipment, skills, style or definitions, since reach, stats and the
// health limit are stored rather than worked out at each blow.
void GameWorld::ComputeStats(Player& player) {
  player.Reach = ReachOf(*player.Seen);
  player.Stats = StatsOf(*player.Seen);
  const std::int32_t health = StatOf(player.Stats, StatType::Health);
  // Without a health stat the player's present health becomes the limit, and only without that the
  // default.
  player.MaxHealth =
      health > 0 ? health : (player.Seen->Health > 0 ? player.Seen->Health : kDefaultMaxHealth);
  // No health and no respawn pending means the player has not been given health yet, so it starts
  // full. A dead player has RespawnAt set and must stay at 0 until TickFights revives it.
  if (player.Seen->Health <= 0 && !player.RespawnAt) player.Seen->Health = player.MaxHealth;
  // A lower limit cuts health down, from 120 to 100 for a new limit of 100, but a higher one does
  // not heal.
  player.Seen->Health = std::min(player.Seen->Health, player.MaxHealth);
}

GameWorld::Entity* GameWorld::FindEntity(const Guid& id) {
  for (Entity& entity : _entities) {
    if (entity.Placed.InstanceId == id) return &entity;
  }
  return nullptr;
}

// The peer argument may be null, and it is written only when the player is found.
GameWorld::Player* GameWorld::FindPlayer(const Guid& id, std::uint32_t* peer) {
  for (auto& [p, player] : _players) {
    if (player.Seen->ServerInstanceId != id) continue;
    if (peer) *peer = p;
    return &player;
  }
  return nullptr;
}

// Standing on the same tile is always in sight, even without a map. Between different tiles a
// missing map or grid counts as blocked.
bool GameWorld::HasLineOfSight(const SandboxMaps::Map* map, TilePosition from, TilePosition to) const {
  if (from == to) return true;
  if (!map || !map->Grid) return false;
  // The same line from either end, so that sight is mutual.
  const bool fromFirst = from.X < to.X || (from.X == to.X && from.Z <= to.Z);
  // Both directions walk the line from the smaller X, or the smaller Z when X is equal: looking
  // from (5,2) to (1,4) checks the tiles from (1,4) to (5,2).
  for (TilePosition t : fromFirst ? BresenHamUtils::PopulatePathTo(from, to, true)
                                  : BresenHamUtils::PopulatePathTo(to, from, true)) {
    if (!map->IsWalkable(t)) return false;
  }
  return true;
}

// Gathers what the PvP rule needs from both players and their tiles and leaves the decision to
// PvpUtils. Nullopt lets the attack go on. Range and sight are not judged here; HandleAttack does
// that next.
std::optional<InfoTypes> GameWorld::PlayerAttackRefusal(const Player& attacker, TilePosition attackerTile,
                                                        const Player& target, TilePosition targetTile) const {
  const SandboxMaps::Map* map = _maps ? _maps->Find(attacker.Seen->MapId) : nullptr;
  const ServerSpawnPlayerPacket& a = *attacker.Seen;
  const ServerSpawnPlayerPacket& b = *target.Seen;
  auto levelOf = [](const ServerSpawnPlayerPacket& p) {
    // The combat level is worked out from the skills' experience at each request, so it follows a
    // level gained since the last one.
    SkillExperience skills;
    for (const Skill& skill : p.Skills) skills[skill.SkillType] = skill.TotalXp;
    return PlayerStatRules::CombatLevel(skills);
  };
  auto guildOf = [](const ServerSpawnPlayerPacket& p) {
    return p.Guild && p.Guild->GuildData ? p.Guild->GuildData->GuildGuid : Guid();
  };
  auto partyOf = [](const ServerSpawnPlayerPacket& p) { return p.Party ? p.Party->GetGuid() : Guid(); };
  // A faction is known only from the character; two characters of unknown faction are not taken as one.
  const bool sameFaction =
      a.CharacterData && b.CharacterData && a.CharacterData->FactionId == b.CharacterData->FactionId;
  auto hunts = [](const ServerSpawnPlayerPacket& hunter, const ServerSpawnPlayerPacket& prey) {
    // A prey without a player id is never hunted, since a default Guid in the list would otherwise
    // match it.
    if (!hunter.PlayerPvpData || prey.PlayerGuid == Guid()) return false;
    const auto& targets = hunter.PlayerPvpData->RevengeTargets;
    return std::any_of(targets.begin(), targets.end(), [&](const PvpRevengeTarget& t) {
      return t.RevengeTargetPlayerGuid == prey.PlayerGuid;
    });
  };
  const Guid guild = guildOf(a), party = partyOf(a);
  auto zoneOf = [](const Player& p) {
    return p.Invader ? PlayerPvpZoneType::Invader : PlayerPvpZoneType::None;
  };
  // Two players without a guild both yield a default Guid, so equality alone would make them guild
  // mates; the test against Guid() prevents that, and likewise for parties.
  return PvpUtils::CanAttackTarget(levelOf(a), levelOf(b), zoneOf(attacker), zoneOf(target),
                                   ZoneOf(map, attackerTile), ZoneOf(map, targetTile), hunts(a, b),
                                   hunts(b, a), guild != Guid() && guild == guildOf(b),
                                   party != Guid() && party == partyOf(b), sameFaction, true);
}

// Serves attacks on NPCs and on players. The target is looked up as an NPC first, then as a
// player. Only after all checks does StartFight set the fight up, and the blows themselves fall
// later in TickFights.
void GameWorld::HandleAttack(std::uint32_t peer, Player& player, const Guid& targetId) {
  // Taken once, so that the range check, the sight check and the tile the fight starts from all
  // agree.
  const TilePosition at = Advance(peer, player);
  const SandboxMaps::Map* map = _maps ? _maps->Find(player.Seen->MapId) : nullptr;
  if (player.RespawnAt) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // Work ends with the request itself, before the target is checked, so it has ended even if the
  // attack is then refused.
  EndWork(player);
  Entity* npc = FindEntity(targetId);
  // An NPC that is dead or on another map or configuration counts as not found. Its id then
  // matches no player either, and the client is told that the entity does not exist.
  if (npc && (npc->Placed.MapId != player.Seen->MapId || npc->ConfigId != player.Seen->MapConfigId ||
              npc->RespawnAt))
    npc = nullptr;
  if (!npc) {
    std::uint32_t otherPeer = 0;
    Player* other = FindPlayer(targetId, &otherPeer);
    // A player's own id is refused here, as are dead players and those on another map.
    if (!other || other == &player || other->Seen->MapId != player.Seen->MapId || other->RespawnAt) {
      SendInfo(peer, InfoTypes::EntityDoesntExist);
      return;
    }
    const TilePosition otherTile = Advance(otherPeer, *other);
    if (const std::optional<InfoTypes> refusal = PlayerAttackRefusal(player, at, *other, otherTile)) {
      SendInfo(peer, *refusal);
    } else if (!TilePosition::InProximity(at, otherTile, player.Reach) || TakeOutOfRangeRefusal()) {
      SendInfo(peer, InfoTypes::OutOfRange);
    } else if (!HasLineOfSight(map, at, otherTile)) {
      SendInfo(peer, InfoTypes::LineOfSight);
    } else {
      StartFight(player, targetId, at);
      NotePlayerAttack(player, *other);
    }
    return;
  }
  const WorldNpcDefinition* definition = DefinitionOf(*npc);
  // Having enemy data is not enough: the NPC's type must be Enemy as well.
  if (!definition || !definition->Enemy || definition->Npc.Type != NpcTypes::Enemy) {
    SendInfo(peer, InfoTypes::NpcIsNotInteractable);
    return;
  }
  const TilePosition npcTile = AdvanceNpc(*npc);
  // A pending forced refusal is asked for only when the range check passes, so an attack that is
  // too far away anyway does not use one up.
  if (!TilePosition::InProximity(at, npcTile, AttackReach(player.Reach, *definition)) ||
      TakeOutOfRangeRefusal()) {
    SendInfo(peer, InfoTypes::OutOfRange);
    return;
  }
  if (!HasLineOfSight(map, at, npcTile)) {
    SendInfo(peer, InfoTypes::LineOfSight);
    return;
  }
  StartFight(player, targetId, at);

  // An NPC already in a fight keeps its first opponent, and a frozen one does not fight back. The
  // player's own fight has begun in either case.
  if (npc->FightsPeer || _fights.NpcsFrozen) return;
  // It turns on the attacker where it stands.
  npc->Walking.reset();
  npc->FightsPeer = peer;
  // Its first blow falls one interval from now, not at once.
  npc->NextStrike = _clock.UtcNow() + _fights.StrikeInterval;
  ServerStartAttackEntityPacket back;
  back.ServerInstanceId = npc->Placed.InstanceId;
  back.TargetGuid = player.Seen->ServerInstanceId;
  back.AttackPosition = npcTile;
  SendToMap(npc->Placed.MapId, back);
}

// Uses up one of the counted refusals with each true answer; at 0 attacks are judged by range
// alone.
bool GameWorld::TakeOutOfRangeRefusal() {
  if (_outOfRangeAttacks == 0) return false;
  --_outOfRangeAttacks;
  return true;
}

// Stops the attacker on the given tile and tells the whole map. The target must already have
// passed the checks of HandleAttack.
void GameWorld::StartFight(Player& attacker, const Guid& target, TilePosition at) {
  attacker.Walking.reset();
  attacker.Seen->Position = at;
  // Repeating the attack on the same target keeps the time of the next blow, so clicking again
  // neither delays nor hastens it. A new target starts a full interval afresh.
  if (!attacker.Fighting || attacker.Fighting->Target != target)
    attacker.Fighting = Fight{target, _clock.UtcNow() + _fights.StrikeInterval};
  ServerStartAttackEntityPacket attack;
  attack.ServerInstanceId = attacker.Seen->ServerInstanceId;
  attack.TargetGuid = target;
  attack.AttackPosition = at;
  SendToMap(attacker.Seen->MapId, attack);
}

// Does nothing for an NPC without a fight, so no stray cancel message goes out.
void GameWorld::EndNpcFight(Entity& npc) {
  if (!npc.FightsPeer) return;
  npc.FightsPeer.reset();
  // A goal left over would make NpcStrikes take the next fight for a chase that has just caught
  // up.
  npc.ChaseGoal = TilePosition::NullValue;
  ServerCancelAttackEntityPacket cancel;
  cancel.ServerInstanceId = npc.Placed.InstanceId;
  SendToMap(npc.Placed.MapId, cancel);
}

void GameWorld::EndPlayerFight(Player& player) {
  if (!player.Fighting) return;
  ServerCancelAttackEntityPacket cancel;
  cancel.ServerInstanceId = player.Seen->ServerInstanceId;
  // Read before the reset below, which destroys the target's id.
  cancel.TargetGuid = player.Fighting->Target;
  player.Fighting.reset();
  SendToMap(player.Seen->MapId, cancel);
}

// Blows come first, then NPC respawns, then player respawns, so anyone revived in this tick
// neither strikes nor is struck until the next one.
void GameWorld::TickFights() {
  const DateTime now = _clock.UtcNow();
  // Players first, by peer, then the NPCs in the order they were placed: one seed, one fight.
  for (auto& [peer, player] : _players) {
    if (player.Fighting) PlayerStrikes(peer, player);
  }
  for (Entity& npc : _entities) {
    if (npc.FightsPeer) NpcStrikes(npc);
  }
  // Collected during the loop and removed after it, because Despawn must not change the entities
  // while they are being walked.
  std::vector<Guid> departed;
  for (Entity& npc : _entities) {
    if (!npc.RespawnAt || now < *npc.RespawnAt) continue;
    // An entity with one life stays for the respawn delay like any other dead one and then leaves
    // the world instead of returning.
    if (npc.OneLife) {
      departed.push_back(npc.Placed.InstanceId);
      continue;
    }
    npc.RespawnAt.reset();
    // It comes back at its home tile, not where it fell, however far it had walked or chased.
    npc.Placed.Position = npc.Home;
    npc.NextWander = now + IdleTime();
    ResetHealth(npc);
    ServerRespawnEntityPacket respawn;
    respawn.ServerInstanceId = npc.Placed.InstanceId;
    respawn.SpawnPosition = npc.Home;
    respawn.Health = npc.Health;
    respawn.MapId = npc.Placed.MapId;
    respawn.ConfigId = npc.ConfigId;
    SendToView(npc.Placed.MapId, npc.ConfigId, respawn);
  }
  for (const Guid& id : departed) Despawn(id);
  for (auto& [peer, player] : _players) {
    if (!player.RespawnAt || now < *player.RespawnAt) continue;
    player.RespawnAt.reset();
    ServerSpawnPlayerPacket& seen = *player.Seen;
    seen.Position = StartTile(seen.MapId, seen.MapConfigId, std::nullopt);
    seen.Health = player.MaxHealth;
    ServerRespawnEntityPacket respawn;
    respawn.ServerInstanceId = seen.ServerInstanceId;
    respawn.SpawnPosition = seen.Position;
    respawn.Health = seen.Health;
    respawn.MapId = seen.MapId;
    respawn.ConfigId = seen.MapConfigId;
    SendToMap(seen.MapId, respawn);
    // The keeper gets the new tile; otherwise it would still hold the place from before the death.
    if (_keeper) _keeper(peer, seen.MapId, seen.Position);
  }
}

// Deals every blow that has come due since the last tick. With the next blow due at second 10, an
// interval of 2 and the clock at 15, blows fall for 10, 12 and 14, and the next is due at 16.
void GameWorld::PlayerStrikes(std::uint32_t peer, Player& player) {
  const DateTime now = _clock.UtcNow();
  for (int strikes = 0; player.Fighting && now >= player.Fighting->NextStrike; ++strikes) {
    // Looked up anew for each blow, since the one before may have killed the target.
    Entity* npc = FindEntity(player.Fighting->Target);
    const WorldNpcDefinition* definition = npc ? DefinitionOf(*npc) : nullptr;
    std::uint32_t otherPeer = 0;
    Player* other = npc ? nullptr : FindPlayer(player.Fighting->Target, &otherPeer);
    const bool npcInReach = npc && !npc->RespawnAt && definition && definition->Enemy &&
                            TilePosition::InProximity(player.Seen->Position, AdvanceNpc(*npc),
                                                      AttackReach(player.Reach, *definition));
    const bool playerInReach =
        other && other != &player && !other->RespawnAt && other->Seen->MapId == player.Seen->MapId &&
        TilePosition::InProximity(player.Seen->Position, Advance(otherPeer, *other), player.Reach);
    // A player does not follow its target: once that is dead, gone or out of reach, the fight
    // ends.
    if (!npcInReach && !playerInReach) {
      EndPlayerFight(player);
      return;
    }
    // The schedule starts over from now, so the blows left out do not come back on the next tick.
    if (strikes == kMaxStrikesPerTick) {
      player.Fighting->NextStrike = now + _fights.StrikeInterval;
      return;
    }
    // Counted from the time the blow was due rather than from now, so that the length of a tick
    // does not slow the fight.
    player.Fighting->NextStrike += _fights.StrikeInterval;
    // The target is a player here, and the check above has already found it within reach.
    if (other) {
      StrikePlayer(player, otherPeer, *other);
      continue;
    }
    player.LastBlowAt = now;
    const std::int32_t damage =
        Scaled(BattleSimulation::CalculateDamageDone(player.Stats, EnemyStats(*definition->Enemy), _random),
               _fights.PlayerDamageScale);
    ServerHealthEntityPacket health =
        Blow(npc->Placed.InstanceId, npc->Health, damage, ServerHealthEntityPacket::Reason::PlayerDamage,
             ByPlayer(*player.Seen));
    SendToMap(npc->Placed.MapId, health);
    // Kill ends the fights of everyone who was attacking this NPC, the present player included,
    // and that stops the loop.
    if (npc->Health == 0) Kill(peer, *npc);
  }
}

void GameWorld::StrikePlayer(Player& attacker, std::uint32_t targetPeer, Player& target) {
  // Both sides are marked, the one who strikes and the one who is struck.
  attacker.LastBlowAt = target.LastBlowAt = _clock.UtcNow();
  const std::int32_t damage =
      Scaled(BattleSimulation::CalculateDamageDone(attacker.Stats, target.Stats, _random),
             _fights.PlayerDamageScale);
  ServerHealthEntityPacket health =
      Blow(target.Seen->ServerInstanceId, target.Seen->Health, damage,
           ServerHealthEntityPacket::Reason::PlayerDamage, ByPlayer(*attacker.Seen));
  SendToMap(target.Seen->MapId, health);
  // Die ends the attacker's fight too, so the loop in PlayerStrikes stops with the deadly blow.
  if (target.Seen->Health == 0) Die(targetPeer, target);
}

// One enemy's turn in a tick: it gives up, walks after its target, or strikes. Unlike a player it
// tries to chase a target that is out of reach before it ends the fight.
void GameWorld::NpcStrikes(Entity& npc) {
  const DateTime now = _clock.UtcNow();
  if (_fights.NpcsFrozen) {
    // Frozen enemies hold their blows; the clock does not bank them.
    npc.NextStrike = std::max(npc.NextStrike, now);
    return;
  }
  // The opponent is kept by peer, so one who has left the world is simply not found and the fight
  // ends.
  auto it = npc.FightsPeer ? _players.find(*npc.FightsPeer) : _players.end();
  const WorldNpcDefinition* definition = DefinitionOf(npc);
  // An enemy that does no damage also drops the fight here, on the first tick after it was
  // attacked.
  if (it == _players.end() || it->second.RespawnAt || !definition || !definition->Enemy ||
      !definition->Enemy->DoesDamage) {
    EndNpcFight(npc);
    return;
  }
  const TilePosition target = Advance(it->first, it->second);
  const TilePosition at = AdvanceNpc(npc);
  if (!TilePosition::InProximity(at, target, NpcReach(*definition))) {
    // False means there is no chase to be had, and the enemy lets go of its target.
    if (!Chase(npc, *definition, target)) {
      EndNpcFight(npc);
      return;
    }
    // No blows are banked while it walks.
    npc.NextStrike = std::max(npc.NextStrike, now);
    return;
  }
  // A goal that is set means it was chasing until now. The attack is announced again because it
  // now fights from another tile than the one clients were told before.
  if (npc.ChaseGoal != TilePosition::NullValue) {
    // Caught up: it stops where it is and fights from there.
    npc.Walking.reset();
    npc.ChaseGoal = TilePosition::NullValue;
    ServerStartAttackEntityPacket attack;
    attack.ServerInstanceId = npc.Placed.InstanceId;
    attack.TargetGuid = it->second.Seen->ServerInstanceId;
    attack.AttackPosition = at;
    SendToMap(npc.Placed.MapId, attack);
  }
  for (int strikes = 0; npc.FightsPeer && now >= npc.NextStrike; ++strikes) {
    // The same limit as for players: after a jump of the clock at most this many blows fall, and
    // the rhythm starts again from now.
    if (strikes == kMaxStrikesPerTick) {
      npc.NextStrike = now + _fights.StrikeInterval;
      return;
    }
    // Moved on before the blow is dealt, so the schedule is right whatever the blow leads to.
    npc.NextStrike += _fights.StrikeInterval;
    Player& player = it->second;
    player.LastBlowAt = now;
    const std::int32_t damage =
        Scaled(BattleSimulation::CalculateDamageDone(EnemyStats(*definition->Enemy), player.Stats, _random),
               _fights.NpcDamageScale);
    auto reason = std::make_shared<ServerHealthEntityPacket::NpcChangeReason>();
    reason->NpcId = npc.Placed.ServerId;
    ServerHealthEntityPacket health = Blow(player.Seen->ServerInstanceId, player.Seen->Health, damage,
                                           ServerHealthEntityPacket::Reason::NpcDamage, std::move(reason));
    SendToMap(player.Seen->MapId, health);
    // Die clears FightsPeer on every NPC that fights this player, which ends the loop; no blow
    // lands on a dead player.
    if (player.Seen->Health == 0) Die(it->first, player);
  }
}

// Marks the NPC dead, ends the fights against it, then rewards the killer. The NPC stays in the
// list with RespawnAt set, and that field is how the other methods tell that it is dead.
void GameWorld::Kill(std::uint32_t killer, Entity& npc) {
  const WorldNpcDefinition* definition = DefinitionOf(npc);
  // The delay from the fight settings wins if there is one, then the enemy's own time, and 60
  // seconds for an NPC without enemy data.
  const TimeSpan delay = _fights.NpcRespawnDelay.value_or(
      TimeSpan::FromSeconds(definition && definition->Enemy ? definition->Enemy->RespawnTimeInSec : 60));
  npc.RespawnAt = _clock.UtcNow() + delay;
  npc.FightsPeer.reset();
  npc.Walking.reset();
  npc.ChaseGoal = TilePosition::NullValue;
  // Each client is told that its attacker's fight is over, so no body is left in combat with the dead.
  for (auto& [peer, player] : _players) {
    if (player.Fighting && player.Fighting->Target == npc.Placed.InstanceId) EndPlayerFight(player);
  }
  // Experience, kill record and loot all need the killer to be in the world still; each keeper is
  // called only if it is set.
  auto it = _players.find(killer);
  if (it != _players.end() && definition && definition->Enemy)
    AwardExperience(killer, it->second, *definition->Enemy);
  if (it != _players.end() && _killKeeper) _killKeeper(killer, npc.Placed.ServerId);
  // The loot is reported where the NPC died: its position stays that tile until TickFights moves
  // it home.
  if (it != _players.end() && _lootKeeper && definition && definition->Enemy &&
      definition->Enemy->HasLootPack && definition->Enemy->LootPackItem)
    _lootKeeper(killer, definition->Enemy->LootPackItem->GetItemId(), npc.Placed.MapId, npc.ConfigId,
                npc.Placed.Position);
}

void GameWorld::Die(std::uint32_t peer, Player& player) {
  // Set before the fights are ended, so the player counts as dead in everything that follows.
  player.RespawnAt = _clock.UtcNow() + _fights.PlayerRespawnDelay;
  player.Fighting.reset();
  player.Walking.reset();
  EndWork(player);
  for (auto& [otherPeer, other] : _players) {
    if (other.Fighting && other.Fighting->Target == player.Seen->ServerInstanceId) EndPlayerFight(other);
  }
  for (Entity& npc : _entities) {
    // An NPC without a fight has an empty FightsPeer, which equals no peer, so only this player's
    // opponents are stopped.
    if (npc.FightsPeer == peer) EndNpcFight(npc);
  }
}

void GameWorld::AwardExperience(std::uint32_t peer, Player& player, const EnemyNpcData& enemy) {
  // A base of 25 with a multiplier of 1.5 gives 37.5 and is rounded to 38. Negative values count
  // as 0, and a gain of 0 sends no message at all.
  const double gain = std::round(static_cast<double>(std::max(0, enemy.ExperienceBase)) *
                                 std::max(0.0, _fights.ExperienceMultiplier));
  if (gain <= 0) return;
  // The sandbox's rule: the enemy's experience base goes whole into each combat skill the player trains
  // for its (unarmed, melee) weapon class; a player who trains none trains strength.
  const std::int32_t bits =
      player.Seen->CombatSettings ? player.Seen->CombatSettings->WeaponClassSelectedSkills : 0;
  std::vector<SkillType> trained =
      Combat::GetSelectedSkillsForWeaponClass(bits, WeaponClass::Melee).value_or(std::vector<SkillType>{});
  if (trained.empty()) trained.push_back(SkillType::Strength);

  ServerSkillsUpdatePacket update;
  update.ServerInstanceId = player.Seen->ServerInstanceId;
  // Each trained skill gets the full gain: with 38 experience and two skills trained, both rise by
  // 38.
  for (SkillType type : trained) {
    auto skill = std::find_if(player.Seen->Skills.begin(), player.Seen->Skills.end(),
                              [type](const Skill& s) { return s.SkillType == type; });
    // A skill the player does not have yet is added at 0 experience. The iterator is taken from
    // the insertion, as the old one may no longer be valid once the vector grows.
    if (skill == player.Seen->Skills.end())
      skill = player.Seen->Skills.insert(player.Seen->Skills.end(), Skill(type, 0));
    // Held at 2 to the power of 53, up to which a double represents every whole number exactly.
    skill->TotalXp =
        std::min<std::int64_t>(skill->TotalXp + static_cast<std::int64_t>(gain), std::int64_t{1} << 53);
    update.Skills.push_back(*skill);
  }
  _outbox(peer, update);
  // Experience feeds the stats, so they are computed once after all skills have risen; the next
  // blow then uses the new values.
  ComputeStats(player);
  if (_skillKeeper) _skillKeeper(peer, player.Seen->Skills);
}

}  // namespace varnhold
