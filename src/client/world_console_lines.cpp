/*
 * Turns differences between two looks at the world into printed lines. Observe gathers the
 * entities in view, closes the watches of those gone through Leave, opens new ones through Appear
 * and then polls tiles and the local player's walk. Health, state and skill changes arrive between
 * looks as events and are compared with what the entity's Watch last recorded. The event handlers
 * hold a raw pointer to their Watch, so they must be unsubscribed before the Watch is destroyed;
 * Leave and Clear both do this.
 */
#include "client/world_console_lines.h"

#include <algorithm>
#include <exception>
#include <tuple>
#include <utility>

#include "client/quest_console_lines.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_data.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/chests/chest_entity.h"
#include "entities/chests/chest_object_manager.h"
#include "entities/npcs/npc_manager.h"
#include "entities/players/player_manager.h"
#include "entities/players/skills_controller.h"
#include "entities/statics/static_entity.h"
#include "entities/statics/static_entity_manager.h"
#include "shared/combat/experience.h"
#include "shared/items/item_data.h"
#include "shared/text/attributes.h"

namespace varnhold {

// What was last recorded about one entity, the base against which the next event or frame is
// compared. It holds the entity and its observer weakly, so watching does not prolong their lives.
struct WorldConsoleLines::Watch {
  std::weak_ptr<NetworkEntity> Entity;
  std::weak_ptr<EntityEventObserver> Observer;
  std::string Shown;  // kind and name
  // Refreshed each frame, so that the leave line can still name a place once the entity itself is
  // gone.
  TilePosition Tile;
  bool Local = false;
  // Updated by OnState. OnHealth reads it too, to keep quiet about the dead.
  CharacterState State = CharacterState::Idle;
  // The local player's walk: the path end announced, while it walks.
  std::optional<TilePosition> WalkingTo;
  // The experience table as of the last announcement; gains are the difference between it and the
  // controller's table.
  SkillExperience Skills;
  std::int32_t CombatLevel = 0;
  EventAction<IEventData> HealthHandler;
  EventAction<IEventData> StateHandler;
  EventAction<IEventData> StatsHandler;
};

namespace {

// The order kinds appear in within one frame.
enum class EntityKind { Player, Npc, Static, Chest };

// Names come from the server: one line each, whatever they hold.
std::string Quoted(std::string name) {
  for (char& c : name) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return "\"" + name + "\"";
}

}  // namespace

std::string WorldConsoleLines::TileText(TilePosition tile) {
  return "(" + std::to_string(tile.X) + ", " + std::to_string(tile.Z) + ")";
}

// Each kind falls back step by step until it has a name: an NPC uses its own name, then the one in
// its definition, then its id, so a nameless NPC with id 12 reads npc "NPC 12". An entity of no
// known kind is shown by its server guid.
std::string WorldConsoleLines::Describe(const NetworkEntity& entity) {
  if (const auto* player = dynamic_cast<const PlayerEntity*>(&entity)) {
    return "player " + Quoted(player->Name());
  }
  if (const auto* npc = dynamic_cast<const NpcEntity*>(&entity)) {
    std::string name = npc->Name();
    if (name.empty() && npc->NpcData) name = npc->NpcData->NpcData().Name;
    if (name.empty()) name = "NPC " + std::to_string(npc->NpcId);
    return "npc " + Quoted(name);
  }
  if (const auto* statics = dynamic_cast<const StaticEntity*>(&entity)) {
    std::string name = statics->StaticObjectData ? statics->StaticObjectData->StaticObjectData().Name : "";
    if (name.empty()) name = "object " + std::to_string(statics->StaticObjectId);
    return "static " + Quoted(name);
  }
  if (const auto* chest = dynamic_cast<const ChestEntity*>(&entity)) {
    std::string name;
    if (auto* items = ItemDefinitionManager::Instance()) {
      if (std::shared_ptr<IItem> item = items->GetItemDefinition(chest->ItemId)) name = item->ItemData().Name;
    }
    if (name.empty()) name = "item " + std::to_string(chest->ItemId);
    return "chest " + Quoted(name);
  }
  return "entity " + entity.ServerGuid().ToString();
}

WorldConsoleLines::WorldConsoleLines(Print print) : _print(std::move(print)) {}

WorldConsoleLines::~WorldConsoleLines() { Clear(); }

void WorldConsoleLines::Line(const std::string& text) const {
  if (_print) _print(text);
}

void WorldConsoleLines::Observe() {
  // What stands in view now, in the order its lines come.
  struct Seen {
    EntityKind Kind;
    std::shared_ptr<NetworkEntity> Entity;
    bool Local;
  };
  std::vector<Seen> seen;
  // An entity that fails this test counts as out of view. One that loses its body therefore gets a
  // leave line, and a new appear line if the body comes back.
  const auto ready = [](const NetworkEntity& e) { return e.Initialized() && !e.IsDestroyed() && e.Body(); };
  if (auto* players = PlayerManager::Instance()) {
    const PlayerEntity* local = players->LocalPlayerEntity();
    for (const auto& [id, player] : players->AllPlayers()) {
      const bool isLocal = player.get() == local;
      // Being in AllPlayers is not enough: a player other than the local one must also be listed
      // among the remote players.
      if (ready(*player) && (isLocal || players->RemotePlayers().count(id))) {
        seen.push_back({EntityKind::Player, player, isLocal});
      }
    }
  }
  if (auto* npcs = NpcManager::Instance()) {
    for (const auto& npc : npcs->Spawned())
      if (ready(*npc)) seen.push_back({EntityKind::Npc, npc, false});
  }
  if (auto* statics = StaticEntityManager::Instance()) {
    for (const auto& entity : statics->Spawned())
      if (ready(*entity)) seen.push_back({EntityKind::Static, entity, false});
  }
  if (auto* chests = ChestObjectManager::Instance()) {
    for (const auto& chest : chests->Spawned())
      if (ready(*chest)) seen.push_back({EntityKind::Chest, chest, false});
  }

  // Those gone first, then the new ones, nearest the top-left first within a kind.
  for (auto it = _watches.begin(); it != _watches.end();) {
    // The map key is a bare address, which a new entity may reuse after the old one is freed. The
    // failed lock exposes that case: the old watch leaves, and the newcomer is then announced as
    // fresh.
    std::shared_ptr<NetworkEntity> held = it->second->Entity.lock();
    const bool still = held && std::any_of(seen.begin(), seen.end(),
                                           [&](const Seen& s) { return s.Entity.get() == it->first; });
    if (still) {
      ++it;
      continue;
    }
    // Leave has to come before the erase, because the handlers it unsubscribes point into this
    // Watch.
    Leave(*it->second);
    it = _watches.erase(it);
  }
  std::vector<Seen> fresh;
  for (const Seen& s : seen)
    if (!_watches.count(s.Entity.get())) fresh.push_back(s);
  // Z is compared before X, so an NPC at (9, 2) is announced before one at (1, 3). Entities of one
  // kind on the same tile keep the order their manager gave them.
  std::stable_sort(fresh.begin(), fresh.end(), [](const Seen& a, const Seen& b) {
    const TilePosition ta = a.Entity->Position(), tb = b.Entity->Position();
    return std::tie(a.Kind, ta.Z, ta.X) < std::tie(b.Kind, tb.Z, tb.X);
  });
  for (const Seen& s : fresh) Appear(s.Entity, s.Local);

  for (auto& [entity, watch] : _watches) {
    if (auto held = watch->Entity.lock()) watch->Tile = held->Position();
    if (watch->Local) ObserveWalk(*watch);
  }
}

// Records the entity's present state before subscribing, so the first event is measured against
// how it came into view. A character that is already dead at that point gives no death line, and
// experience it already had is not reported as a gain.
void WorldConsoleLines::Appear(const std::shared_ptr<NetworkEntity>& entity, bool local) {
  auto watch = std::make_unique<Watch>();
  Watch* w = watch.get();
  w->Entity = entity;
  w->Shown = Describe(*entity);
  w->Tile = entity->Position();
  w->Local = local;
  if (auto* character = dynamic_cast<CharacterEntity*>(entity.get())) {
    if (auto* actions = dynamic_cast<CharacterActionsController*>(character->CharacterActionsController))
      w->State = actions->State;
  }
  if (auto* skills = entity->GetController<SkillsController>()) {
    w->Skills = skills->Skills;
    w->CombatLevel = skills->CombatLevel();
  }
  Line("appear: " + w->Shown + (local ? " (you)" : "") + " at " + TileText(w->Tile));
  if (auto offer = QuestConsoleLines::GiverLine(*entity)) Line("quest giver: " + w->Shown + " " + *offer);
  // Statics and chests stop here: they get their appear and leave lines but no event handlers.
  if (const auto& observer = entity->EventInstanceObserver();
      observer && dynamic_cast<CharacterEntity*>(entity.get())) {
    w->Observer = observer;
    // The lambdas capture the plain pointer w, which stays valid until Leave or Clear has
    // unsubscribed them.
    w->HealthHandler = EventAction<IEventData>::Lambda(
        [this, w](const std::shared_ptr<IEventData>& data) { OnHealth(*w, data); });
    w->StateHandler = EventAction<IEventData>::Lambda(
        [this, w](const std::shared_ptr<IEventData>& data) { OnState(*w, data); });
    observer->Subscribe(EventType::HealthModified, w->HealthHandler);
    observer->Subscribe(EventType::CharacterStateUpdated, w->StateHandler);
    if (local) {
      // The skills controller announces every new total with StatsModified, after its table is updated.
      w->StatsHandler =
          EventAction<IEventData>::Lambda([this, w](const std::shared_ptr<IEventData>&) { OnSkills(*w); });
      observer->Subscribe(EventType::StatsModified, w->StatsHandler);
    }
  }
  // Moving the unique_ptr into the map does not move the Watch itself, so the pointer held by the
  // handlers still fits.
  _watches.emplace(entity.get(), std::move(watch));
}

// Works from the stored name and tile, since the entity may already be destroyed. If the observer
// is gone too, there is nothing left to unsubscribe from.
void WorldConsoleLines::Leave(Watch& watch) {
  if (auto observer = watch.Observer.lock()) {
    observer->Unsubscribe(EventType::HealthModified, watch.HealthHandler);
    observer->Unsubscribe(EventType::CharacterStateUpdated, watch.StateHandler);
    if (watch.StatsHandler) observer->Unsubscribe(EventType::StatsModified, watch.StatsHandler);
  }
  Line("leave: " + watch.Shown + " at " + TileText(watch.Tile));
}

// Forgets the watches as well, so an Observe after this announces everything in view again as new.
void WorldConsoleLines::Clear() {
  for (auto& [entity, watch] : _watches) {
    if (auto observer = watch->Observer.lock()) {
      observer->Unsubscribe(EventType::HealthModified, watch->HealthHandler);
      observer->Unsubscribe(EventType::CharacterStateUpdated, watch->StateHandler);
      if (watch->StatsHandler) observer->Unsubscribe(EventType::StatsModified, watch->StatsHandler);
    }
  }
  _watches.clear();
}

// Compares the current path end with the one last announced. A walk to (5, 7) that is redirected
// to (8, 7) prints two "walk: to" lines and one arrival; frames in which the end stays the same
// print nothing.
void WorldConsoleLines::ObserveWalk(Watch& watch) {
  auto entity = std::dynamic_pointer_cast<CharacterEntity>(watch.Entity.lock());
  auto* actions =
      entity ? dynamic_cast<CharacterActionsController*>(entity->CharacterActionsController) : nullptr;
  if (!actions) return;
  const TilePosition end = actions->PathEndTile();
  if (actions->IsMoving() && end != TilePosition::NullValue) {
    if (watch.WalkingTo != end) {
      watch.WalkingTo = end;
      Line("walk: to " + TileText(end));
    }
  } else if (watch.WalkingTo && !actions->IsMoving()) {
    // An arrival needs an announced walk before it. The line names the tile the controller
    // reports, not the announced end, so a walk cut short shows where it stopped.
    watch.WalkingTo.reset();
    Line("walk: arrived at " + TileText(actions->Position()));
  }
}

// Gives 0 for an entity without a health controller, so such a line ends in "/0".
std::int32_t WorldConsoleLines::MaxHealthOf(const NetworkEntity& entity) const {
  const auto* health = entity.GetController<HealthController>();
  return health ? health->GetMaxHealth() : 0;
}

void WorldConsoleLines::OnHealth(Watch& watch, const std::shared_ptr<IEventData>& data) {
  const auto* health = dynamic_cast<const HealthModifiedEventData*>(data.get());
  auto entity = watch.Entity.lock();
  if (!health || !entity) return;
  // Widened to 64 bits before subtracting, so the difference cannot overflow. Health going from 30
  // to 22 gives 8 and a line, from 22 to 30 gives -8 and none; unchanged health prints as a blow
  // of 0. A killing blow is printed if its health event comes before the change to Dead.
  const std::int64_t damage = static_cast<std::int64_t>(health->PreviousHealth) - health->Health;
  // Heals and respawns are no blows.
  if (damage < 0 || watch.State == CharacterState::Dead) return;
  Line("hit: " + watch.Shown + " took " + std::to_string(damage) + ", " + std::to_string(health->Health) +
       "/" + std::to_string(MaxHealthOf(*entity)) + " left");
}

void WorldConsoleLines::OnState(Watch& watch, const std::shared_ptr<IEventData>& data) {
  const auto* update = dynamic_cast<const CharacterStateUpdatedEventData*>(data.get());
  auto entity = watch.Entity.lock();
  if (!update || !entity) return;
  const CharacterState previous = watch.State;
  const CharacterState next = update->CharacterState;
  // Stored before the branches, so the next event is compared with this state even when no line is
  // printed.
  watch.State = next;
  // Only entering combat prints a line; a further Combat update, even with another target, adds
  // none. This branch is tested first, so going straight from Dead to Combat reads as an attack,
  // not a respawn.
  if (next == CharacterState::Combat && previous != CharacterState::Combat) {
    const auto* target = dynamic_cast<const NetworkEntity*>(update->Target.Get());
    Line("attack: " + watch.Shown + " attacks " + (target ? Describe(*target) : std::string("nothing")));
  } else if (next == CharacterState::Dead && previous != CharacterState::Dead) {
    Line("death: " + watch.Shown);
  } else if (previous == CharacterState::Dead && next != CharacterState::Dead) {
    const auto* health = entity->GetController<HealthController>();
    Line("respawn: " + watch.Shown + " with " + std::to_string(health ? health->Health : 0) + "/" +
         std::to_string(MaxHealthOf(*entity)));
  }
}

// Finds what changed by comparing the whole table with the stored one, as the announcement's own
// data is not used.
void WorldConsoleLines::OnSkills(Watch& watch) {
  auto entity = watch.Entity.lock();
  auto* skills = entity ? entity->GetController<SkillsController>() : nullptr;
  if (!skills) return;
  // The table before this update, kept before anything else runs: reading stats may announce again.
  const SkillExperience before = std::exchange(watch.Skills, skills->Skills);
  const std::int32_t combatBefore = std::exchange(watch.CombatLevel, skills->CombatLevel());
  std::vector<SkillType> changed;
  for (const auto& [type, xp] : skills->Skills) {
    // A skill missing from the old table counts as changed even at 0 experience; the loop below
    // drops it again if nothing was gained.
    auto old = before.find(type);
    if (old == before.end() || old->second != xp) changed.push_back(type);
  }
  if (changed.empty()) return;
  // Sorting by skill type makes the order of the lines independent of how the table iterates.
  std::sort(changed.begin(), changed.end());
  std::vector<std::string> levels;
  bool gained = false;
  for (SkillType type : changed) {
    auto old = before.find(type);
    // A skill seen for the first time counts from 0. Going from 100 to 150 prints "+50 (150 in
    // all)".
    const std::int64_t previous = old == before.end() ? 0 : old->second;
    const std::int64_t now = skills->GetSkillXp(type);
    // A loss prints nothing, but the stored table already holds the lower value, so the next gain
    // counts from there.
    if (now <= previous) continue;
    gained = true;
    const std::string name = Attributes::GetDescription(type);
    Line("xp: " + name + " +" + std::to_string(now - previous) + " (" + std::to_string(now) + " in all)");
    // A new skill starts from level 1. Several levels gained at once give one line, with the level
    // reached.
    const std::int32_t levelBefore = old == before.end() ? 1 : Experience::ToLevel(type, previous);
    const std::int32_t levelNow = skills->GetSkillLevel(type);
    if (levelNow > levelBefore) levels.push_back("level: " + name + " " + std::to_string(levelNow));
  }
  // Counts updates, not skills: one announcement that raises three skills adds one.
  if (gained) ++_experienceUpdates;
  // Level lines were held back so that they follow the experience lines of the same update.
  for (const std::string& level : levels) Line(level);
  if (watch.CombatLevel > combatBefore) Line("level: combat " + std::to_string(watch.CombatLevel));
}

}  // namespace varnhold
