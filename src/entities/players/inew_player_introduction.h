#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"

namespace varnhold {

class PlayerEntity;

// What the first map entry after login asks of the quests, skills and the new-player helper. The quest
// module registers one object under this interface; without it no introduction runs.
class INewPlayerIntroduction {
 public:
  // The helper's steps that the introduction runs.
  static constexpr std::int32_t CameraControls = 0;
  static constexpr std::int32_t IntroShipTalkToDeckhand = 50;
  static constexpr std::int32_t IntroShipStartCinematic = 55;

  virtual ~INewPlayerIntroduction() = default;

  static INewPlayerIntroduction* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<INewPlayerIntroduction>();
  }

  // The local player's quest controller takes the quest progress that came with the player.
  virtual void HandleServerProgressOnLoad(PlayerEntity& localPlayer) = 0;
  // The quest controller's answer; may throw.
  virtual bool IsNewPlayer(PlayerEntity& localPlayer) = 0;
  // The skills controller's combat level; may throw.
  virtual std::int32_t CombatLevel(PlayerEntity& localPlayer) = 0;
  // Starts a helper step; onComplete runs when the step completes.
  virtual void StartHelperStep(std::int32_t step, std::function<void()> onComplete) = 0;
};

}  // namespace varnhold
