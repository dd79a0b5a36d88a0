#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"
#include "entities/players/inew_player_introduction.h"

namespace varnhold {

// The quests' side of the first map entry: the spawn's quest progress is entered, a player without any
// record is new, the combat level comes from the skills, and helper steps run through the helper manager.
// The introduction's films are shown once on a device: a player who has watched (or skipped) them and
// still holds no quest is not led through them again at the next login. Registers itself under the
// interface while it lives.
class NewPlayerIntroduction : public engine::Component, public INewPlayerIntroduction {
 public:
  // Stored setting (true) once the introduction's opening helper has run to its end on this device.
  static constexpr const char* IntroductionShownKey = "NewPlayerIntroductionShown";

  void Awake() override;
  void OnDestroy() override;

  void HandleServerProgressOnLoad(PlayerEntity& localPlayer) override;
  // No quest record, and the introduction not yet shown here. Throws when the player has no quest
  // controller.
  bool IsNewPlayer(PlayerEntity& localPlayer) override;
  // Throws when the player has no skills controller.
  std::int32_t CombatLevel(PlayerEntity& localPlayer) override;
  void StartHelperStep(std::int32_t step, std::function<void()> onComplete) override;
};

}  // namespace varnhold
