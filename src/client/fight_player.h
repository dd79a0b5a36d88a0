#pragma once

#include <functional>
#include <string>

#include "engine/ui/widgets.h"
#include "shared/text/attributes.h"

namespace varnhold {

class NpcEntity;
class WorldConsoleLines;

// The app's player in the world: once the map is entered and enemies are in view, it taps the nearest one
// and presses Attack in the action row (again whenever the player stands idle after a fight that ended
// without the kill, as after its own death), and is done once the kill's experience has arrived. Every
// wait is bounded, so that the run always ends.
class FightPlayer {
 public:
  enum class Outcome { Playing, Done, Failed };

  // How long an idle player waits before pressing again.
  static constexpr double kPressAgainSeconds = 3;

  struct Bounds {
    // From entering the map until an enemy is in view.
    double EnemySeconds = 20;
    // From the first press until the kill's experience.
    double KillSeconds = 180;
  };

  FightPlayer(std::function<void(const std::string&)> print, Bounds bounds);

  // One frame; now is in seconds on any steady clock.
  Outcome Frame(const WorldConsoleLines& world, double now);
  // Why the run failed; empty unless it has.
  const std::string& Failure() const { return _failure; }

  // The spawned enemy nearest the local player; null when none is in view or the player is not.
  static NpcEntity* NearestEnemy();
  // A tap on the enemy through the input manager: it becomes the target and the action row shows its
  // buttons; false when it cannot be targeted.
  static bool TapEnemy(NpcEntity& enemy);
  // The row's button in the slot showing that action, or null when the row does not offer it.
  static engine::Button* RowButton(ActionTypes actionType);
  // Taps the enemy and presses the row's Attack button, as a player does; false when either fails.
  static bool PressAttack(NpcEntity& enemy);

 private:
  bool Press(double now);
  Outcome Fail(const std::string& why);

  std::function<void(const std::string&)> _print;
  Bounds _bounds;
  double _enteredAt = -1;
  double _firstPressAt = -1;
  double _idleSince = -1;
  int _experienceBefore = 0;
  Outcome _outcome = Outcome::Playing;
  std::string _failure;
};

}  // namespace varnhold
