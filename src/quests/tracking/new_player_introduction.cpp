/*
 * Answers the first-map-entry questions about a local player by asking that player's quest and
 * skills controllers, and runs numbered helper steps through the helper manager. Completing the
 * opening step stores a device setting that IsNewPlayer reads later, which ties the two methods
 * together.
 */
#include "quests/tracking/new_player_introduction.h"

#include <stdexcept>

#include "core/settings/player_pref_helpers.h"
#include "entities/characters/player_entity.h"
#include "entities/players/skills_controller.h"
#include "quests/helper/helper_manager.h"
#include "quests/player_quest_controller.h"
#include "shared/util/logger.h"

namespace varnhold {

void NewPlayerIntroduction::Awake() {
  engine().singletons().Set(typeid(INewPlayerIntroduction), engine::Ref<engine::Component>(this));
}

void NewPlayerIntroduction::OnDestroy() {
  engine::SingletonSlots& slots = engine().singletons();
  // A newer registration in the slot is left in place.
  if (slots.Get(typeid(INewPlayerIntroduction)).get() == this)
    slots.Set(typeid(INewPlayerIntroduction), engine::Ref<engine::Component>());
}

void NewPlayerIntroduction::HandleServerProgressOnLoad(PlayerEntity& localPlayer) {
  // Without a quest controller this does nothing, while IsNewPlayer throws.
  if (auto* quests = localPlayer.FindController<PlayerQuestController>()) quests->HandleServerProgressOnLoad();
}

bool NewPlayerIntroduction::IsNewPlayer(PlayerEntity& localPlayer) {
  auto* quests = localPlayer.FindController<PlayerQuestController>();
  if (!quests) throw std::runtime_error("The local player has no quest controller");
  // The setting's key carries no player id, so it is shared by all players on the device.
  return quests->IsNewPlayer() && !PlayerPrefHelpers::GetBoolPref(IntroductionShownKey);
}

std::int32_t NewPlayerIntroduction::CombatLevel(PlayerEntity& localPlayer) {
  auto* skills = localPlayer.FindController<SkillsController>();
  if (!skills) throw std::runtime_error("The local player has no skills controller");
  return skills->CombatLevel();
}

void NewPlayerIntroduction::StartHelperStep(std::int32_t step, std::function<void()> onComplete) {
  HelperManager* helpers = HelperManager::Instance();
  if (!helpers) {
    // onComplete is not called on this path.
    Logger::Instance().LogError("No helper manager for helper step " + std::to_string(step), false);
    return;
  }
  const bool opening = step == IntroShipStartCinematic;
  helpers->StartHelper(static_cast<HelperType>(step), [opening, done = std::move(onComplete)] {
    // Stored before done runs, so a callback that asks IsNewPlayer already gets false.
    if (opening) PlayerPrefHelpers::SaveBoolPref(IntroductionShownKey, true);
    if (done) done();
  });
}

}  // namespace varnhold
