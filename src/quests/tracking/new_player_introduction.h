#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"
#include "entities/players/inew_player_introduction.h"

namespace varnhold {

// The quests' side of the first map entry: the spawn's quest progress is entered, a player without any
// record is new, the combat level comes from the skills, and helper steps run through the helper manager.
// Registers itself under the interface while it lives.
class NewPlayerIntroduction : public engine::Component, public INewPlayerIntroduction {
 public:
  void Awake() override;
  void OnDestroy() override;

  void HandleServerProgressOnLoad(PlayerEntity& localPlayer) override;
  // Throws when the player has no quest controller.
  bool IsNewPlayer(PlayerEntity& localPlayer) override;
  // Throws when the player has no skills controller.
  std::int32_t CombatLevel(PlayerEntity& localPlayer) override;
  void StartHelperStep(std::int32_t step, std::function<void()> onComplete) override;
};

}  // namespace varnhold
