// Work at the world's resources and stations: who may start, the cycles on the world's clock, their
// yields into the bag, exhausted objects out of the world until they respawn, and depletable nodes that
// run dry and recharge. The reach and requirement rules are the client's own (shared) ones.
#include <algorithm>

#include "core/definitions/static_object.h"
#include "sandbox/game_world.h"
#include "shared/characters/player_constants.h"
#include "shared/combat/experience.h"
#include "shared/inventory/player_task.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/static_objects/world_object_rules.h"

namespace varnhold {
namespace {

// What the work rules read of a workable definition, whatever its kind.
struct WorkableView {
  // The pointers look into the definition without owning it, and stay null for the kinds it is
  // not.
  const WorkStaticObject* Station = nullptr;
  const ExhaustibleStaticObject* Exhaustible = nullptr;
  const DepletableStaticObject* Depletable = nullptr;
  const IWorkableStaticObject* Workable = nullptr;

  // A dynamic_cast of null gives null, so a view of a missing definition is simply false and
  // callers need no separate check.
  explicit WorkableView(const StaticObject* definition)
      : Station(dynamic_cast<const WorkStaticObject*>(definition)),
        Exhaustible(dynamic_cast<const ExhaustibleStaticObject*>(definition)),
        Depletable(dynamic_cast<const DepletableStaticObject*>(definition)),
        Workable(dynamic_cast<const IWorkableStaticObject*>(definition)) {}

  // Test this before calling Requirement or Yields: both fall through to Depletable and
  // dereference it when the other two kinds are null.
  explicit operator bool() const { return Workable && (Station || Exhaustible || Depletable); }

  // The stage matters for depletable nodes alone; stations and exhaustible objects ask the same at
  // any time.
  std::optional<StatValue> Requirement(ResourceStage stage) const {
    if (Station) return Station->WorkStaticObjectData.MinimumRequirement();
    if (Exhaustible) return Exhaustible->ExhaustibleStaticObjectData.MinimumRequirement();
    return WorldObjectRules::DepletableWorkRequirement(Depletable->DepletableStaticObjectData, stage);
  }
  // The yields one cycle may give in the stage.
  const std::vector<ItemWorkDefinition>* Yields(ResourceStage stage) const {
    if (Station) return &Station->WorkStaticObjectData.Items;
    if (Exhaustible) return &Exhaustible->ExhaustibleStaticObjectData.Items;
    const auto& levels = Depletable->DepletableStaticObjectData.ResourceLevels;
    // A stage without a level of its own falls back to the first level, and a node without levels
    // yields null.
    for (const ResourceLevel& level : levels) {
      if (level.ResourceStage == stage) return &level.RewardItems;
    }
    return levels.empty() ? nullptr : &levels.front().RewardItems;
  }
};

// A skill the player does not list gives nullopt, not zero experience.
std::optional<std::int64_t> WorkerExperience(const ServerSpawnPlayerPacket& player, SkillType type) {
  for (const Skill& skill : player.Skills) {
    if (skill.SkillType == type) return skill.TotalXp;
  }
  return std::nullopt;
}

// Without a requirement there is no skill to look up, so the shared rule gets two empty values and
// decides.
bool WorkerMeets(const ServerSpawnPlayerPacket& player, const std::optional<StatValue>& requirement) {
  return WorldObjectRules::IsRequiredLevel(
      requirement, requirement ? WorkerExperience(player, requirement->SkillType) : std::nullopt);
}

// A yield without any requirement is open to everyone.
bool WorkerMayYield(const ServerSpawnPlayerPacket& player, const ItemWorkDefinition& item) {
  return !item.Requirement.IsValid() || WorkerMeets(player, item.Requirement);
}

}  // namespace

// A node starts full, with a negative maximum taken as 0. The stage is set directly instead of
// through SetStage, so no update goes out, and recharging counts from now.
void GameWorld::PrepareWorkable(Entity& entity) {
  if (entity.Placed.Type != EntityType::StaticEntity) return;
  WorkableView view(StaticDefinition(entity.Placed.ServerId));
  if (!view.Depletable) return;
  const DepletableStaticObjectData& data = view.Depletable->DepletableStaticObjectData;
  entity.Resource = std::max(0, data.MaxResource);
  entity.Stage = WorldObjectRules::StageOf(data, entity.Resource);
  entity.RechargedAt = _clock.UtcNow();
}

void GameWorld::SendStaticSpawn(std::uint32_t peer, const Entity& entity) {
  // TickWork has to clear ExhaustedUntil before it calls this, or the returning object would stay
  // hidden.
  if (entity.ExhaustedUntil) return;
  if (WorkableView(StaticDefinition(entity.Placed.ServerId)).Depletable) {
    ServerSpawnDepletableStaticEntityPacket node;
    node.ServerInstanceId = entity.Placed.InstanceId;
    node.StaticObjectId = entity.Placed.ServerId;
    node.Position = entity.Placed.Position;
    node.AccuratePosition = entity.Placed.AccuratePosition;
    node.AccurateRotationY = static_cast<float>(entity.Placed.AccurateRotationY);
    node.MapId = entity.Placed.MapId;
    node.EntityInstanceId = entity.Placed.InstanceId;
    node.ResourceStage = entity.Stage;
    _outbox(peer, node);
    return;
  }
  ServerSpawnStaticEntityPacket object;
  object.ServerInstanceId = entity.Placed.InstanceId;
  object.StaticObjectId = entity.Placed.ServerId;
  object.Position = entity.Placed.Position;
  object.AccuratePosition = entity.Placed.AccuratePosition;
  object.AccurateRotationY = static_cast<float>(entity.Placed.AccurateRotationY);
  object.MapId = entity.Placed.MapId;
  object.EntityInstanceId = entity.Placed.InstanceId;
  _outbox(peer, object);
}

// A player whose walk ends at tile (12, 8) is judged from (12, 8) even while the server still has
// them at (10, 8). Without a walk it is the tile they stand on.
std::optional<TilePosition> GameWorld::ActingTile(std::uint32_t peer) const {
  auto it = _players.find(peer);
  if (it == _players.end()) return std::nullopt;
  // The client acts when its own walk ends; the server's copy of that walk may still be a step behind.
  if (it->second.Walking && !it->second.Walking->Path.empty()) return it->second.Walking->Path.back();
  return PlayerTile(peer);
}

// The configured cycle time wins over everything. Otherwise an object without a requirement takes
// its minimum work time, and one with a requirement is timed for a single item by the worker's
// level in that skill, level 1 if the skill is not listed.
TimeSpan GameWorld::CycleTime(const Player& player, const StaticObject& definition,
                              const Entity& object) const {
  if (_work.CycleTime) return *_work.CycleTime;
  WorkableView view(&definition);
  const std::optional<StatValue> requirement = view.Requirement(object.Stage);
  std::int32_t level = 1;
  if (requirement) {
    if (auto experience = WorkerExperience(*player.Seen, requirement->SkillType))
      level = Experience::ToLevel(requirement->SkillType, *experience);
  }
  const std::int32_t seconds =
      requirement
          ? PlayerTask::CalculateTaskDuration(view.Workable->MinimumWorkTime(),
                                              view.Workable->MaximumWorkTime(), 1, level, requirement->Value)
          : view.Workable->MinimumWorkTime();
  // At least one second, so that a computed cycle always moves NextCycle forward; at most an hour.
  return TimeSpan::FromSeconds(std::clamp(seconds, 1, 3600));
}

// The checks run in order and the first that fails answers with one info message, leaving any
// current work and fight untouched. Only when all have passed is the old activity ended and the
// new work announced to the map.
void GameWorld::StartWork(std::uint32_t peer, const Guid& objectId) {
  auto it = _players.find(peer);
  if (it == _players.end()) return;
  Player& player = it->second;
  const ServerSpawnPlayerPacket& seen = *player.Seen;
  const Entity* object = FindStatic(objectId);
  // An object of another map or configuration, or one used up for now, is not there for this player.
  const StaticObject* definition = object ? StaticDefinition(object->Placed.ServerId) : nullptr;
  WorkableView view(definition);
  if (!object || object->Placed.MapId != seen.MapId || object->ConfigId != seen.MapConfigId ||
      object->ExhaustedUntil || !view) {
    SendInfo(peer, InfoTypes::EntityDoesntExist);
    return;
  }
  if (player.RespawnAt) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // The main-hand piece: its weapon type and its reach for work, as the client's equipment reckons them.
  WeaponTypes equipped = WeaponTypes::None;
  // These defaults stand for an empty main hand; the loop replaces both once it finds a main-hand
  // item among the equipment.
  std::int32_t toolReach = PlayerConstants::DefaultInteractionDistance;
  for (const auto& slot : seen.EquipmentItems) {
    if (!slot || slot->Secondary || !_items) continue;
    auto item = _items->Definitions.find(slot->ItemId);
    if (item == _items->Definitions.end() || item->second.Type != ItemTypes::MainHand) continue;
    equipped = item->second.WeaponType;
    toolReach = item->second.AttackRange;
    break;
  }
  const WeaponTypes required = view.Workable->RequiredEquippedWeaponType();
  const std::int32_t reach =
      WorldObjectRules::WorkReach(std::clamp(definition->StaticObjectData().InteractDistance, 0, 64),
                                  required, std::clamp(toolReach, 0, 64));
  const std::optional<TilePosition> at = ActingTile(peer);
  if (!at || !TilePosition::InProximity(*at, object->Placed.Position, reach)) {
    SendInfo(peer, InfoTypes::OutOfRange);
    return;
  }
  const std::optional<StatValue> requirement = view.Requirement(object->Stage);
  if (auto refusal = WorldObjectRules::WorkRefusal(requirement, WorkerMeets(seen, requirement), required,
                                                   equipped, false)) {
    SendInfo(peer, *refusal);
    return;
  }
  // The node must hold a whole use, and at least 1 even if a use costs nothing: with 5 per use, a
  // resource of 4 is refused. WorkCycle stops work at the same threshold.
  if (view.Depletable &&
      object->Resource < std::max(1, view.Depletable->DepletableStaticObjectData.DepletionPerUse)) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // Starting again on the same object sends no cancel, but the assignment below still restarts the
  // cycle from now.
  if (player.Working && player.Working->Target != objectId) EndWork(player);
  EndPlayerFight(player);
  // The first yield comes after a full cycle, not at the start.
  player.Working = Work{objectId, _clock.UtcNow() + CycleTime(player, *definition, *object)};
  ServerStartWorkEntityPacket start;
  start.ServerInstanceId = seen.ServerInstanceId;
  start.TargetGuid = objectId;
  SendToMap(seen.MapId, start);
}

// Does nothing for an idle player, so callers need not check first. The target is copied into the
// packet before the reset destroys it.
void GameWorld::EndWork(Player& player) {
  if (!player.Working) return;
  ServerCancelWorkEntityPacket cancel;
  cancel.ServerInstanceId = player.Seen->ServerInstanceId;
  cancel.TargetGuid = player.Working->Target;
  player.Working.reset();
  SendToMap(player.Seen->MapId, cancel);
}

std::optional<Guid> GameWorld::WorkTarget(std::uint32_t peer) const {
  auto it = _players.find(peer);
  if (it == _players.end() || !it->second.Working) return std::nullopt;
  return it->second.Working->Target;
}

std::optional<std::pair<std::int32_t, ResourceStage>> GameWorld::ResourceOf(const Guid& objectId) const {
  const Entity* object = FindStatic(objectId);
  if (!object || !WorkableView(StaticDefinition(object->Placed.ServerId)).Depletable) return std::nullopt;
  return std::make_pair(object->Resource, object->Stage);
}

// An exhausted object stays in _entities while it is hidden, so finding it is not enough.
bool GameWorld::IsStaticPresent(const Guid& objectId) const {
  const Entity* object = FindStatic(objectId);
  return object && !object->ExhaustedUntil;
}

void GameWorld::SetStage(Entity& entity, ResourceStage stage) {
  // Recharge and WorkCycle call this after every recalculation; clients hear of it only when the
  // stage really changes.
  if (entity.Stage == stage) return;
  entity.Stage = stage;
  ServerUpdateDepletableStaticEntityPacket update;
  update.ServerInstanceId = entity.Placed.InstanceId;
  update.ResourceStage = stage;
  SendToView(entity.Placed.MapId, entity.ConfigId, update);
}

void GameWorld::Recharge(Entity& entity) {
  WorkableView view(StaticDefinition(entity.Placed.ServerId));
  if (!view.Depletable) return;
  const DepletableStaticObjectData& data = view.Depletable->DepletableStaticObjectData;
  const DateTime now = _clock.UtcNow();
  // Moving the time along while the node is full keeps that time from being credited later: a node
  // full for 100 seconds and then used recharges from the moment of use.
  if (entity.Resource >= data.MaxResource || data.RechargePerSecond <= 0) {
    entity.RechargedAt = now;
    return;
  }
  // Whole seconds only, so that a node ticked often recharges as fast as one ticked seldom.
  const auto seconds = static_cast<std::int64_t>((now - entity.RechargedAt).TotalSeconds());
  if (seconds <= 0) return;
  // The fraction is kept for the next call. After 2.7 seconds at 3 per second, 6 are gained,
  // RechargedAt moves on by 2 seconds and 0.7 stays to be counted.
  entity.RechargedAt = entity.RechargedAt + TimeSpan::FromSeconds(static_cast<double>(seconds));
  // Reckoned in 64 bits and cut to the maximum before narrowing, so a long pause does not overflow
  // the resource.
  const std::int64_t gained = seconds * data.RechargePerSecond;
  entity.Resource =
      static_cast<std::int32_t>(std::min<std::int64_t>(data.MaxResource, entity.Resource + gained));
  SetStage(entity, WorldObjectRules::StageOf(data, entity.Resource));
}

// Runs one finished cycle: draws and delivers a yield, notes the object for quests, wears it down,
// then plans the next cycle. player.Working must be set on entry and may be empty on return.
void GameWorld::WorkCycle(std::uint32_t peer, Player& player) {
  Entity* object = nullptr;
  // Searches the entities itself because the object is changed below, while FindStatic returns a
  // const pointer.
  for (Entity& entity : _entities) {
    if (entity.Placed.Type == EntityType::StaticEntity && entity.Placed.InstanceId == player.Working->Target)
      object = &entity;
  }
  const StaticObject* definition = object ? StaticDefinition(object->Placed.ServerId) : nullptr;
  WorkableView view(definition);
  // The object may have gone or been used up since the work began.
  if (!object || object->ExhaustedUntil || !view) {
    EndWork(player);
    return;
  }
  // One yield a cycle: among those the worker qualifies for, drawn by their chances.
  std::vector<const ItemWorkDefinition*> open;
  std::int64_t weights = 0;
  if (const auto* yields = view.Yields(object->Stage)) {
    for (const ItemWorkDefinition& item : *yields) {
      if (item.GetItemId() == 0 || item.ItemCount <= 0 || !WorkerMayYield(*player.Seen, item)) continue;
      open.push_back(&item);
      // A chance below 1 weighs as 1, so every open yield can be drawn; the draw below must use
      // the same floor.
      weights += std::max(1, item.ScaledChance);
    }
  }
  // With no yield open to the worker the cycle still counts: it gives nothing, but the object is
  // collected for quests and worn down.
  if (!open.empty()) {
    // With weights 30 and 70 and a roll of 45, pick starts at 45, falls to 15 after the first item
    // and below zero at the second, which is chosen. The last item is the default for a roll that
    // uses up the whole weight.
    double pick = NextLootRoll() / 100.0 * static_cast<double>(weights);
    const ItemWorkDefinition* chosen = open.back();
    for (const ItemWorkDefinition* item : open) {
      pick -= std::max(1, item->ScaledChance);
      if (pick < 0) {
        chosen = item;
        break;
      }
    }
    InventorySlot yield;
    yield.ItemId = chosen->GetItemId();
    yield.ItemCount = chosen->ItemCount;
    // A refused yield ends the work here, before the object is worn down or collected for quests.
    if (_yieldKeeper && !_yieldKeeper(peer, yield)) {
      SendInfo(peer, InfoTypes::InventoryItemNotEnoughSpace);
      EndWork(player);
      return;
    }
  }
  // A finished cycle collects the object for the player's quests, told once the tick has walked the world:
  // a quest's step may change it.
  _collected.emplace_back(peer, object->Placed.ServerId);
  // Compared instead of player.Working->Target, which is destroyed when the loop below reaches
  // this player.
  const Guid target = object->Placed.InstanceId;
  auto endEveryonesWork = [this, &target] {
    for (auto& [otherPeer, other] : _players) {
      if (other.Working && other.Working->Target == target) EndWork(other);
    }
  };
  // One cycle uses the object up for everyone, this player included, so the branch returns without
  // planning another cycle.
  if (view.Exhaustible) {
    const ExhaustibleStaticObjectData& data = view.Exhaustible->ExhaustibleStaticObjectData;
    endEveryonesWork();
    // Kept for an object that does not respawn, unless the configured delay replaces it.
    TimeSpan delay = TimeSpan::FromDays(3650);
    if (_work.RespawnDelay) {
      delay = *_work.RespawnDelay;
    } else if (data.Respawns) {
      // Bounds of 30 and 60 with a roll of 50 give 45 seconds. Reversed bounds of 60 and 30 shrink
      // to the smaller, so the delay is 30 whatever the roll.
      const std::int32_t low = std::max(0, std::min(data.MinRespawnTime, data.MaxRespawnTime));
      const std::int32_t high = std::max(low, data.MaxRespawnTime);
      delay = TimeSpan::FromSeconds(low + (high - low) * NextLootRoll() / 100.0);
    }
    object->ExhaustedUntil = _clock.UtcNow() + delay;
    ServerDestroyEntityPacket destroy;
    destroy.ServerInstanceId = target;
    SendToView(object->Placed.MapId, object->ConfigId, destroy);
    return;
  }
  if (view.Depletable) {
    const DepletableStaticObjectData& data = view.Depletable->DepletableStaticObjectData;
    // Past time is credited before the take. A node at 98 of 100, gaining 2 a second over 3
    // seconds and losing 5, fills to 100 and drops to 95; the other order would leave 99.
    Recharge(*object);
    object->Resource = std::max(0, object->Resource - std::max(0, data.DepletionPerUse));
    SetStage(*object, WorldObjectRules::StageOf(data, object->Resource));
    // With 5 per use, a drop from 9 to 4 no longer covers a use and ends the work of all who share
    // the node.
    if (object->Resource < std::max(1, data.DepletionPerUse)) {
      endEveryonesWork();
      return;
    }
  }
  // Counted from when the cycle was due, not from now. With 4-second cycles due from second 10, a
  // tick at second 19 runs those of 10, 14 and 18 and leaves the next at 22.
  player.Working->NextCycle = player.Working->NextCycle + CycleTime(player, *definition, *object);
}

// Objects return and recharge before the players' cycles run, so those cycles meet the world as it
// stands now.
void GameWorld::TickWork() {
  const DateTime now = _clock.UtcNow();
  for (Entity& entity : _entities) {
    if (entity.Placed.Type != EntityType::StaticEntity) continue;
    if (entity.ExhaustedUntil && *entity.ExhaustedUntil <= now) {
      entity.ExhaustedUntil.reset();
      for (auto& [peer, player] : _players) {
        if (player.Seen->MapId == entity.Placed.MapId && player.Seen->MapConfigId == entity.ConfigId)
          SendStaticSpawn(peer, entity);
      }
    }
    Recharge(entity);
  }
  // The limit of 64 cycles per player bounds one tick; cycles still due wait for the next, since
  // NextCycle advances only with cycles that ran.
  for (auto& [peer, player] : _players) {
    // A late tick runs every cycle that fell due meanwhile, each with its yield.
    for (int due = 0; player.Working && player.Working->NextCycle <= now && due < 64; ++due)
      WorkCycle(peer, player);
  }
  std::vector<std::pair<std::uint32_t, std::int32_t>> collected;
  // Swapped out first, so that anything collected while a keeper runs goes into a fresh list
  // instead of changing the one being walked.
  collected.swap(_collected);
  for (const auto& [peer, staticObjectId] : collected)
    if (_collectKeeper) _collectKeeper(peer, staticObjectId);
}

}  // namespace varnhold
