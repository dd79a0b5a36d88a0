#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_instance_observer.h"
#include "core/services/inetwork_entity.h"
#include "shared/characters/character_action.h"
#include "shared/combat/skills.h"
#include "shared/map/tile_position.h"

namespace varnhold {

class NetworkEntity;

// The world as text, from the client's own entities and their events: what comes into view and leaves
// it, the local player's walks, attacks, blows, deaths, respawns, experience and level-ups. Looks at the
// spawn managers once per frame and listens to the events of each entity in view while it is there.
class WorldConsoleLines {
 public:
  using Print = std::function<void(const std::string&)>;

  explicit WorldConsoleLines(Print print);
  ~WorldConsoleLines();
  WorldConsoleLines(const WorldConsoleLines&) = delete;
  WorldConsoleLines& operator=(const WorldConsoleLines&) = delete;

  void Observe();
  // Stops listening to every entity, without lines.
  void Clear();

  // Experience updates of the local player seen so far.
  int ExperienceUpdates() const { return _experienceUpdates; }

  // The kind and name of an entity as the lines show it: `npc "Marsh Wolf"`.
  static std::string Describe(const NetworkEntity& entity);
  static std::string TileText(TilePosition tile);

 private:
  struct Watch;

  void Appear(const std::shared_ptr<NetworkEntity>& entity, bool local);
  void Leave(Watch& watch);
  void ObserveWalk(Watch& watch);
  void OnHealth(Watch& watch, const std::shared_ptr<IEventData>& data);
  void OnState(Watch& watch, const std::shared_ptr<IEventData>& data);
  void OnSkills(Watch& watch);
  std::int32_t MaxHealthOf(const NetworkEntity& entity) const;
  void Line(const std::string& text) const;

  Print _print;
  std::map<const NetworkEntity*, std::unique_ptr<Watch>> _watches;
  int _experienceUpdates = 0;
};

}  // namespace varnhold
