#pragma once

#include <functional>
#include <string>

namespace varnhold {

class NpcEntity;
class WorldConsoleLines;

// The app's player in the world: once the map is entered and enemies are in view, it presses Attack on
// the nearest one (again whenever the player stands idle after a fight that ended without the kill, as
// after its own death), and is done once the kill's experience has arrived. Every wait is bounded, so
// that the run always ends.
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
  // The Attack entry of the enemy's action menu, as the player picks it; false when it offers none.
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
