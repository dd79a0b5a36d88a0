#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/sandbox_items.h"
#include "sandbox/sandbox_maps.h"
#include "shared/combat/battle_simulation.h"
#include "shared/combat/combat_settings.h"
#include "shared/combat/player_buff_data.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/combat/skills.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/inventory/player_task.h"
#include "shared/map/tile_position.h"
#include "shared/npcs/npc_data.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server_packet.h"
#include "shared/static_objects/static_object_data.h"
#include "shared/stats/player_stat_rules.h"
#include "shared/time/clock.h"
#include "shared/util/guid.h"

namespace varnhold {

class ClientPacket;

// How the world's fights run; the game server's knobs change them between ticks.
struct FightSettings {
  TimeSpan StrikeInterval = TimeSpan::FromSeconds(2);
  // None: the enemy definition's respawn time.
  std::optional<TimeSpan> NpcRespawnDelay;
  TimeSpan PlayerRespawnDelay = TimeSpan::FromSeconds(5);
  // Multiplies the damage each side deals (players, NPCs); a hit stays at least 1 while the scale is above 0.
  float PlayerDamageScale = 1.0f;
  float NpcDamageScale = 1.0f;
  std::uint32_t Seed = 1;
  // Multiplies an enemy's experience base on a kill.
  double ExperienceMultiplier = 1.0;
  // Frozen NPCs neither strike nor start fights back.
  bool NpcsFrozen = false;
};

// How PvP threat works in the world: an attack on a player who has no revenge claim on the attacker
// raises the attacker's threat and marks it with a skull for a while; when the skull time ends the
// threat falls back to 0. Invaders (players on a channel of another realm) carry the invader threat.
struct PvpSettings {
  std::int32_t ThreatPerAttack = 100;
  // The highest threshold below the invader level: an attack raises the threat no further.
  std::int32_t MaxThreat = 600;
  // The invader level's threshold.
  std::int32_t InvaderThreat = 1000;
  TimeSpan SkullTime = TimeSpan::FromMinutes(10);
};

// How the world's work runs; the game server's knobs change it between ticks.
struct WorkSettings {
  // None: each cycle as long as the object's work times and the worker's level make it.
  std::optional<TimeSpan> CycleTime;
  // None: an exhausted object's own respawn times.
  std::optional<TimeSpan> RespawnDelay;
  // None: a hired worker's job as long as the shared duration rule makes it for the amount.
  std::optional<TimeSpan> JobTime;
};

// The world of one channel: the map entities, the players who have loaded their map, and their walks.
// Knows nothing of sockets: what it sends goes to the outbox by peer, and the game server ticks it on
// its own thread. Time comes from the clock it is given, so tests step it by hand.
class StaticObject;
class RecipeItem;

class GameWorld {
 public:
  using Outbox = std::function<void(std::uint32_t peer, ServerPacket& message)>;
  // A player's tile after a walk ended, so that it can be kept with the account.
  using TileKeeper = std::function<void(std::uint32_t peer, std::int32_t mapId, TilePosition tile)>;
  // A player's skill totals after a kill, so that they can be kept with the account.
  using SkillKeeper = std::function<void(std::uint32_t peer, const std::vector<Skill>& skills)>;
  // A player's combat choices and worn pieces after it changed them, so that they can be kept with the
  // account.
  using CombatKeeper =
      std::function<void(std::uint32_t peer, const CombatSettings& settings,
                         const std::vector<std::shared_ptr<EquipmentInventorySlot>>& equipment)>;

  // A work cycle's yield for the player's bag: false when the bag has no room for it.
  using YieldKeeper = std::function<bool(std::uint32_t peer, const InventorySlot& yield)>;
  // A kill of an enemy that carries a loot pack: the pack and where the enemy fell, so that the killer's
  // chest can be left there.
  using LootKeeper = std::function<void(std::uint32_t killer, std::int32_t packId, std::int32_t mapId,
                                        std::int32_t configId, TilePosition tile)>;
  // A trigger report kept for the player.
  using TriggerKeeper = std::function<void(std::uint32_t peer, const Guid& trigger)>;

  GameWorld(std::shared_ptr<const SandboxMaps> maps, const Clock& clock, Outbox outbox,
            TileKeeper keeper = nullptr);

  // Where a player starts: the wanted tile when it is walkable on the map's grid, else the map's spawn
  // point; the wanted tile as it is when the map has no grid or no spawn point to fall back on.
  TilePosition StartTile(std::int32_t mapId, std::int32_t configId, std::optional<TilePosition> wanted) const;
  // The health a player of this spawn record has when whole: its `Health` stat by the shared stat rule,
  // as the client works out its maximum.
  std::int32_t FullHealth(const ServerSpawnPlayerPacket& spawn) const;

  // A character's combat choices before it has made any: the controlled style, and each weapon class
  // training its first skill.
  static CombatSettings DefaultCombatSettings();

  // Every skill, as a real server lists them: those held as they are, the others at 0 experience.
  static std::vector<Skill> CompleteSkills(std::vector<Skill> skills);

  // A player whose loading is complete: it is sent the NPCs and static objects of its map and
  // configuration, and the players on its map, who see it in turn.
  // An invader is a player on a channel of another realm.
  void Enter(std::uint32_t peer, std::shared_ptr<ServerSpawnPlayerPacket> seen, bool invader = false);
  // The player's entity is destroyed for everyone who saw it.
  void Leave(std::uint32_t peer);
  bool Contains(std::uint32_t peer) const { return _players.count(peer) != 0; }

  // An NPC of the definition at the tile, shown to the players on that map and configuration; its id.
  Guid SpawnNpc(std::int32_t mapId, std::int32_t configId, std::int32_t npcId, TilePosition tile,
                Guid id = Guid::NewGuid());
  // Takes an NPC or static object out of the world, destroying it for those who see it; false when the
  // world holds no such entity.
  bool Despawn(const Guid& id);
  // A quest's spawn: the entity that the spawner of that definition id on the player's map and
  // configuration makes (an enemy or a static object), count times, beside the spawner; their ids (none
  // when the player's map holds no such spawner, logged by the caller). A later despawn of the spawner
  // takes them out again.
  std::vector<Guid> SpawnFromSpawner(std::uint32_t peer, std::int32_t spawnerId, std::int32_t count = 1);
  // Takes out what the spawner made; how many went.
  std::size_t DespawnSpawner(std::int32_t spawnerId);
  // The spawners that spawn by themselves at their daily times: each placed one (of an enemy or a static
  // object) spawns its entity beside itself when a time comes round, unless the last one still stands;
  // with a spawn duration the entity goes again when it is up, and a killed enemy leaves once its
  // respawn time is over instead of rising again. The next time of the placed spawners of that definition
  // id (the soonest of them); none when none is placed or none has a readable time.
  std::optional<DateTime> NextAutoSpawn(std::int32_t spawnerId) const;
  // The NPCs and static objects standing on the map and configuration.
  std::vector<Guid> EntitiesOn(std::int32_t mapId, std::int32_t configId) const;

  // The NPC definitions by id: an NPC without one is not interactable.
  void DefineNpc(std::int32_t npcId, WorldNpcDefinition definition);
  // The calculator definitions of the players' stat tables; without them every calculated stat reads 0.
  void SetStatDefinitions(CalculatorDefinitionLookup definitions);
  void SetSkillKeeper(SkillKeeper keeper) { _skillKeeper = std::move(keeper); }
  // Told of every NPC a player kills, by the NPC's definition id.
  using KillKeeper = std::function<void(std::uint32_t peer, std::int32_t npcId)>;
  void SetKillKeeper(KillKeeper keeper) { _killKeeper = std::move(keeper); }
  void SetCombatKeeper(CombatKeeper keeper) { _combatKeeper = std::move(keeper); }
  void SetYieldKeeper(YieldKeeper keeper) { _yieldKeeper = std::move(keeper); }
  // A hired worker's price taken from the player's bag: false when it holds too little of the currency.
  using PriceTaker = std::function<bool(std::uint32_t peer, std::int32_t itemId, std::int32_t count)>;
  void SetPriceTaker(PriceTaker taker) { _priceTaker = std::move(taker); }
  // A craft's ingredients or a speed-up's items taken from the player's bag, all or none: false when it
  // holds too little of any.
  using ItemTaker = std::function<bool(std::uint32_t peer, const std::vector<InventorySlot>& items)>;
  void SetItemTaker(ItemTaker taker) { _itemTaker = std::move(taker); }
  // The player's hired-worker jobs in slot order; empty for a player that has not entered.
  std::vector<PlayerTask> WorkerJobs(std::uint32_t peer) const;
  void SetTriggerKeeper(TriggerKeeper keeper) { _triggerKeeper = std::move(keeper); }
  void SetLootKeeper(LootKeeper keeper) { _lootKeeper = std::move(keeper); }
  // Told of every work cycle that a player finishes at a static object, by the object's definition id.
  using CollectKeeper = std::function<void(std::uint32_t peer, std::int32_t staticObjectId)>;
  void SetCollectKeeper(CollectKeeper keeper) { _collectKeeper = std::move(keeper); }
  // The map and configuration the player stands on; none for a player that has not entered.
  std::optional<std::pair<std::int32_t, std::int32_t>> PlayerMap(std::uint32_t peer) const;
  void SetWorkSettings(const WorkSettings& settings) { _work = settings; }
  // The player's combat choices as the world keeps them; none for a player that has not entered.
  std::optional<CombatSettings> PlayerCombatSettings(std::uint32_t peer) const;
  // The player's worn pieces as the world keeps them.
  std::vector<std::shared_ptr<EquipmentInventorySlot>> PlayerEquipment(std::uint32_t peer) const;
  // The player's stat table as the world computes it now.
  StatTable PlayerStats(std::uint32_t peer) const;
  // How far the player's attacks reach now, in half tiles; none for a player that has not entered.
  std::optional<std::int32_t> PlayerReach(std::uint32_t peer) const;
  // The player's worn pieces or their sockets changed: its stats, health cap and reach follow them.
  void RefreshPlayerStats(std::uint32_t peer);
  // The item definitions that give an equipped weapon its reach; without them every player is unarmed.
  void SetItems(std::shared_ptr<const SandboxItems> items);
  // Takes effect at once; a new seed restarts the strike draws.
  void SetFightSettings(const FightSettings& settings);
  const FightSettings& Fights() const { return _fights; }
  // The next count attacks on a target in reach are refused as out of range, as when the world's copy of
  // the attacker's walk trails the client's body.
  void RefuseNextAttacksAsOutOfRange(int count) { _outOfRangeAttacks = count > 0 ? count : 0; }
  void SetPvpSettings(const PvpSettings& settings) { _pvp = settings; }
  const PvpSettings& Pvp() const { return _pvp; }
  // The player's PvP state as the world keeps it; none for a player that has not entered.
  std::optional<PlayerPvpData> PvpDataOf(std::uint32_t peer) const;
  bool IsInvader(std::uint32_t peer) const;

  // Health of an NPC or a player's entity; none for an id the world does not hold.
  std::optional<std::int32_t> HealthOf(const Guid& id) const;
  // The player's skill totals as the world keeps them.
  std::vector<Skill> PlayerSkills(std::uint32_t peer) const;

  // The NPC a service request names: standing on the player's map and configuration, of the kind, and
  // within its interaction distance plus the default one from where the player stands (half tiles, as
  // the client measures); otherwise the refusal (NpcDoesntExist, OutOfRange). The definition lives as
  // long as the world.
  struct ServiceNpc {
    const WorldNpcDefinition* Definition = nullptr;
    std::optional<InfoTypes> Refusal;
  };
  ServiceNpc FindServiceNpc(std::uint32_t peer, const Guid& npcId, NpcTypes kind);
  // The enhancement place a request names: an enhancement NPC or station on the player's map and
  // configuration, in reach; its recipes, or the refusal (NpcDoesntExist, NoRecipeForEntity, OutOfRange).
  struct EnhancementPlace {
    std::vector<ItemMaxAmountDefinition> Recipes;
    std::optional<InfoTypes> Refusal;
  };
  EnhancementPlace FindEnhancementPlace(std::uint32_t peer, const Guid& placeId);

  // A world message from a player that has entered; false when it is not one the world answers.
  bool Handle(std::uint32_t peer, const ClientPacket& message);
  // Every other player on the same map and configuration as the peer.
  void SendToOthersInView(std::uint32_t peer, ServerPacket& message);

  // The item uses the world knows: a player healed by the amount, capped at its full health (its new
  // health, none for a player not in the world); moved to a world position by its entity id (false when
  // the player or the position is unknown); a loot roll in [0, 100) from the world's seeded draws.
  std::optional<std::int32_t> HealPlayer(std::uint32_t peer, std::int32_t amount);
  bool TeleportPlayer(std::uint32_t peer, const Guid& destination);
  double NextLootRoll();

  // A teleport through a world object (an entrance or a portal) to the position it links to: true when
  // the id is a placed static object, which is then answered with the teleport or with an info message
  // (EntityDoesntExist for an object of another map or configuration, or one that leads nowhere); false
  // for any other id, which the caller answers (a teleport scroll's destination).
  bool EnterWorldObject(std::uint32_t peer, const Guid& objectId);
  // A benefit object used: in reach (its interaction distance, in half tiles) the player's health goes to
  // full (the health message, then HealthRestored); otherwise refused with an info message.
  void UseBenefit(std::uint32_t peer, const Guid& objectId);
  // Work at a resource or station: refused with an info message (EntityDoesntExist, OutOfRange,
  // PlayerSkillToLow, ItemNotEquipped, CantPerformAction for a depleted node or a dead player); else the
  // work starts for those on the map and runs in cycles on the world's clock until the player moves,
  // attacks, dies or its bag is full, an exhaustible object is used up or a depletable one runs dry.
  void StartWork(std::uint32_t peer, const Guid& objectId);
  // The object the player works at; none when it does not work.
  std::optional<Guid> WorkTarget(std::uint32_t peer) const;
  // A depletable node's amount and stage; none for another id.
  std::optional<std::pair<std::int32_t, ResourceStage>> ResourceOf(const Guid& objectId) const;
  // Whether the static object is in the world (an exhausted one is not until it respawns).
  bool IsStaticPresent(const Guid& objectId) const;
  // A trigger zone's report: kept for a player standing on the trigger's map and configuration and inside
  // its sphere (the interaction distance, in world units, with a tile's slack for the walk's rounding).
  void NoteTrigger(std::uint32_t peer, const Guid& triggerId);
  struct ActivatedTrigger {
    std::uint32_t Peer = 0;
    Guid Trigger;
  };
  // The kept reports, oldest first.
  const std::vector<ActivatedTrigger>& ActivatedTriggers() const { return _activatedTriggers; }

  // Advances every walk, strike and respawn to the clock's time, and ends the buffs whose time is up.
  void Tick();

  // A stuck player's request: moved to the map's spawn point as a teleport moves it, or refused with an
  // info message (CantTeleportRecentDamage while it fights or within a few seconds of a blow dealt or
  // taken, CantPerformAction while dead).
  void HelpStuck(std::uint32_t peer);

  // The player with that server id gets the buff (replacing one of its type); false for no such player.
  bool GivePlayerBuff(const Guid& playerId, const PlayerBuffData& buff);
  // Ends the player's buff of the type; false when it has none.
  bool RemovePlayerBuff(const Guid& playerId, BuffType type);

  // Riding: the player mounts the mount of that item id or gets off (forced: at once, and refused
  // never), the map sees it, and the player's toggle cools down on the world's clock. A refusal is
  // returned, not sent: CantPerformAction while dead, fighting or cooling down.
  std::optional<InfoTypes> ToggleMount(std::uint32_t peer, std::int32_t mountItemId, bool forceDismount);
  // The mount the player rides, 0 on foot or for a player not in the world.
  std::int32_t RidingMountId(std::uint32_t peer) const;
  void SetMountCooldown(TimeSpan cooldown) { _mountCooldown = cooldown; }
  // Where the player stands now; none for a player that has not entered.
  std::optional<TilePosition> PlayerTile(std::uint32_t peer) const;
  // Where the NPC stands now; none for an id the world does not hold as an NPC.
  std::optional<TilePosition> NpcTile(const Guid& id) const;
  // The path of the player's current walk in grid tiles; empty when standing.
  std::vector<TilePosition> PlayerPath(std::uint32_t peer) const;

 private:
  // How far an enemy reaches, in half tiles: as far as an unarmed player.
  static constexpr std::int32_t kNpcReach = 4;
  static std::int32_t NpcReach(const WorldNpcDefinition& definition);
  // The first of the player's job slots (hired workers and crafting alike: 3, or 6 for a member) that
  // holds no job; none when all are taken.
  static std::optional<PlayerTaskSlotType> FreeJobSlot(const ServerSpawnPlayerPacket& seen, DateTime now,
                                                       const std::map<PlayerTaskSlotType, PlayerTask>& jobs);
  // The player's level of the skill as spawned; 1 for a skill not trained yet.
  static std::int32_t SkillLevel(const ServerSpawnPlayerPacket& seen, SkillType type);

  struct Walk {
    std::vector<TilePosition> Path;  // grid tiles, start first
    float Speed = 0;
    DateTime Started;
  };
  // Who an attacker strikes and when next.
  struct Fight {
    Guid Target;
    DateTime NextStrike;
  };
  // A map's NPC or static object, as the world holds it: where it stands, and in which configuration.
  struct Entity {
    Entity(MapEntityDefinition placed, std::int32_t configId)
        : Placed(std::move(placed)), ConfigId(configId), Home(Placed.Position) {}
    // Where it stands now; its walks start there.
    MapEntityDefinition Placed;
    std::int32_t ConfigId = 0;
    // Where it was placed: it wanders around it, goes back to it after a fight, and respawns there.
    TilePosition Home;
    std::optional<Walk> Walking;
    // A standing NPC next picks a walk at this time.
    DateTime NextWander;
    // The tile beside its target that a chasing enemy walks to; NullValue when not chasing.
    TilePosition ChaseGoal = TilePosition::NullValue;
    std::int32_t Health = 100;
    std::int32_t MaxHealth = 100;
    // An enemy fights the player of this peer.
    std::optional<std::uint32_t> FightsPeer;
    DateTime NextStrike;
    std::optional<DateTime> RespawnAt;
    // A depletable node's amount, its stage as last told, and when it last recharged.
    std::int32_t Resource = 0;
    ResourceStage Stage = ResourceStage::Unknown;
    DateTime RechargedAt;
    // An exhausted object is out of the world until then.
    std::optional<DateTime> ExhaustedUntil;
    // Killed, it leaves the world when its respawn time is over instead of rising again.
    bool OneLife = false;
  };
  // A placed spawner that spawns by itself at its daily times.
  struct AutoSpawner {
    std::int32_t SpawnerId = 0;
    std::int32_t MapId = 0;
    std::int32_t ConfigId = 0;
    TilePosition Tile;
    // The next spawn time after CheckedAt; none when the spawner has no readable time.
    std::optional<DateTime> NextAt;
    DateTime CheckedAt;
    // What its last spawn made, and when that goes again (none: until it is killed).
    std::vector<Guid> Standing;
    std::optional<DateTime> GoesAt;
  };
  // What a player works at, and when its next cycle ends.
  struct Work {
    Guid Target;
    DateTime NextCycle;
  };
  struct Player {
    std::shared_ptr<ServerSpawnPlayerPacket> Seen;
    std::optional<Walk> Walking;
    StatTable Stats;
    std::int32_t MaxHealth = 100;
    // How far its attacks reach, in half tiles: its weapon's range, else the unarmed reach.
    std::int32_t Reach = 4;
    std::optional<Fight> Fighting;
    std::optional<DateTime> RespawnAt;
    // A weapon switch waits until then.
    std::optional<DateTime> SwitchReadyAt;
    // Mounting and getting off wait until then.
    std::optional<DateTime> MountReadyAt;
    std::vector<PlayerBuffData> Buffs;
    bool Invader = false;
    std::optional<Work> Working;
    // Hired workers' jobs by task slot.
    std::map<PlayerTaskSlotType, PlayerTask> Jobs;
    // Its last blow dealt or taken.
    std::optional<DateTime> LastBlowAt;
  };
  // Hire, collect and cancel; false for any other message.
  bool HandleWorkerJob(std::uint32_t peer, Player& player, const ClientPacket& message);
  void HireWorker(std::uint32_t peer, Player& player, const Guid& objectId, std::int32_t count, bool elite);
  void TakeJob(std::uint32_t peer, Player& player, PlayerTaskSlotType slot, bool collect);
  void CraftRecipe(std::uint32_t peer, Player& player, const Guid& stationId, std::int32_t recipeId,
                   std::int32_t count);
  void SpeedUpJob(std::uint32_t peer, Player& player, PlayerTaskSlotType slot, std::int32_t itemId,
                  std::int32_t count);
  const RecipeItem* RecipeDefinition(std::int32_t recipeId) const;
  // Jobs whose time is up are finished with their yield.
  void TickWorkerJobs();

  void TickBuffs();
  // The auto spawners whose times came round spawn, and the spawns whose time is up go.
  void TickAutoSpawns();
  void PlaceAutoSpawners();
  // count entities of the spawner's kind beside the tile, shown to those on the map and configuration;
  // their ids (none for a spawner of another kind).
  std::vector<Guid> SpawnBeside(const EntitySpawnerStaticObjectData& spawner, std::int32_t mapId,
                                std::int32_t configId, TilePosition tile, std::int32_t count);
  // Moves the player to the tile of the map and configuration, ending its walk, fight and work, as every
  // teleport does; those on the map see it.
  void Relocate(std::uint32_t peer, Player& player, std::int32_t mapId, std::int32_t configId,
                TilePosition tile);
  // Work cycles that are due, depletable nodes recharging and exhausted objects respawning.
  void TickWork();
  void PrepareWorkable(Entity& entity);
  // A static object's spawn for the peer: the depletable form with its stage; nothing while exhausted.
  void SendStaticSpawn(std::uint32_t peer, const Entity& entity);
  void WorkCycle(std::uint32_t peer, Player& player);
  // Ends the player's work, cancelled for those on the map; nothing when it does not work.
  void EndWork(Player& player);
  void Recharge(Entity& entity);
  void SetStage(Entity& entity, ResourceStage stage);
  // The seconds of one work cycle at the object for the player.
  TimeSpan CycleTime(const Player& player, const StaticObject& definition, const Entity& object) const;
  // Where the player acts from: where its walk ends when it walks (the client acts when its own walk ends).
  std::optional<TilePosition> ActingTile(std::uint32_t peer) const;
  // The zone holding the tile of the map; null for none.
  const SandboxMaps::Zone* ZoneAt(std::int32_t mapId, TilePosition tile) const;
  // The player's combat level by the shared rule, from its skills.
  static std::int32_t CombatLevelOf(const ServerSpawnPlayerPacket& player);
  void TickMountCooldowns();
  void SendSpawn(std::uint32_t peer, const Entity& entity);
  // The combat style, training and helmet wishes and the weapon switch; false for other messages.
  bool HandleCombat(std::uint32_t peer, Player& player, const ClientPacket& message);
  void HandleSwitchWeapons(std::uint32_t peer, Player& player);
  // Ends the switch cooldowns that are over, telling their players.
  void TickSwitchCooldowns();
  void KeepCombat(std::uint32_t peer, const Player& player);
  CombatSettings& SettingsOf(Player& player);
  // Every player on the map and configuration.
  void SendToView(std::int32_t mapId, std::int32_t configId, ServerPacket& message);
  void HandleMove(std::uint32_t peer, Player& player, const std::vector<TilePosition>& localPath);
  void SendInfo(std::uint32_t peer, InfoTypes code);
  // The placed static object of that id, on any map; null for none.
  const Entity* FindStatic(const Guid& id) const;
  // The pack's definition of a static object; null for none.
  const StaticObject* StaticDefinition(std::int32_t staticObjectId) const;
  std::vector<ActivatedTrigger> _activatedTriggers;
  // Every player on the map, the mover among them.
  void SendToMap(std::int32_t mapId, ServerPacket& message);
  // Where the walk has got to; clears it once it has ended.
  TilePosition Advance(std::uint32_t peer, Player& player);
  TilePosition AdvanceNpc(Entity& npc);
  // Where a walk is at the clock's time; ended once nothing of it is left.
  TilePosition WalkPosition(const Walk& walk, bool& ended) const;
  // What is left of the walk from where it is now, in map-local tiles; empty when it has ended.
  std::vector<TilePosition> RemainingLocalPath(const Walk& walk, TilePosition offset) const;
  // Standing NPCs pick their next walk: around their home, or back to it.
  void TickWanderers();
  void Wander(Entity& npc, const WorldNpcDefinition& definition);
  // Starts the walk and shows it to those who see the NPC; the walk's length in seconds.
  double WalkNpc(Entity& npc, const SandboxMaps::Map& map, std::vector<TilePosition> path, float speed);
  // A fighting enemy out of its reach walks to a tile beside its target; false when it cannot or may
  // not follow, which ends its fight.
  bool Chase(Entity& npc, const WorldNpcDefinition& definition, TilePosition target);
  TimeSpan IdleTime();
  void HandleAttack(std::uint32_t peer, Player& player, const Guid& target);
  // The refusal of an attack on another player by the shared PvP rule, from what the sandbox knows of
  // their guilds, parties, factions and revenge lists; none where the rule allows the fight.
  std::optional<InfoTypes> PlayerAttackRefusal(const Player& attacker, TilePosition attackerTile,
                                               const Player& target, TilePosition targetTile) const;
  // Spends one of the refusals that RefuseNextAttacksAsOutOfRange asked for; false when none is left.
  bool TakeOutOfRangeRefusal();
  // The attacker stops and fights from where it stands; those on the map see it start.
  void StartFight(Player& attacker, const Guid& target, TilePosition at);
  // The main-hand weapon's range, as the client's equipment reckons it.
  std::int32_t ReachOf(const ServerSpawnPlayerPacket& player) const;
  bool HasLineOfSight(const SandboxMaps::Map* map, TilePosition from, TilePosition to) const;
  const WorldNpcDefinition* DefinitionOf(const Entity& entity) const;
  Entity* FindEntity(const Guid& id);
  // The player whose entity it is, and its peer.
  Player* FindPlayer(const Guid& id, std::uint32_t* peer = nullptr);
  void ComputeStats(Player& player);
  StatTable StatsOf(const ServerSpawnPlayerPacket& spawn) const;
  void ResetHealth(Entity& entity) const;
  void TickFights();
  void PlayerStrikes(std::uint32_t peer, Player& player);
  void NpcStrikes(Entity& npc);
  // One blow of a fight between players; no experience is won by it.
  void StrikePlayer(Player& attacker, std::uint32_t targetPeer, Player& target);
  void Kill(std::uint32_t killer, Entity& npc);
  void Die(std::uint32_t peer, Player& player);
  void AwardExperience(std::uint32_t peer, Player& player, const EnemyNpcData& enemy);
  // The enemy stops fighting and the fight is cancelled for those who see it.
  void EndNpcFight(Entity& npc);
  void EndPlayerFight(Player& player);
  // An allowed attack on another player: threat, skull and revenge as the PvP settings say.
  void NotePlayerAttack(Player& attacker, Player& target);
  // Skulls whose time has ended: their threat falls back.
  void TickPvp();
  // The player's PvP state to everyone on its map.
  void SendPvpData(const Player& player);
  std::optional<std::vector<TilePosition>> FindPath(const SandboxMaps::Map& map, TilePosition from,
                                                    TilePosition to) const;

  std::shared_ptr<const SandboxMaps> _maps;
  const Clock& _clock;
  Outbox _outbox;
  TileKeeper _keeper;
  SkillKeeper _skillKeeper;
  KillKeeper _killKeeper;
  CombatKeeper _combatKeeper;
  FightSettings _fights;
  PvpSettings _pvp;
  TimeSpan _mountCooldown = TimeSpan::FromSeconds(3);
  int _outOfRangeAttacks = 0;
  SeededStrikeRandom _random{_fights.Seed};
  // The wanderers' own draws, so that wandering never shifts the blows of a seeded fight.
  SeededStrikeRandom _wanderRandom{_fights.Seed};
  SeededStrikeRandom _lootRandom{_fights.Seed};
  std::map<std::int32_t, WorldNpcDefinition> _npcDefinitions;
  std::shared_ptr<const SandboxItems> _items;
  CalculatorDefinitionLookup _statDefinitions;
  WorkSettings _work;
  PriceTaker _priceTaker;
  ItemTaker _itemTaker;
  YieldKeeper _yieldKeeper;
  TriggerKeeper _triggerKeeper;
  LootKeeper _lootKeeper;
  CollectKeeper _collectKeeper;
  // Work cycles finished in this tick, by peer and the object's definition id.
  std::vector<std::pair<std::uint32_t, std::int32_t>> _collected;
  std::vector<Entity> _entities;
  // What each spawner made for the quests, by the spawner's definition id.
  std::map<std::int32_t, std::vector<Guid>> _spawnerSpawns;
  std::vector<AutoSpawner> _autoSpawners;
  std::map<std::uint32_t, Player> _players;
};

}  // namespace varnhold
