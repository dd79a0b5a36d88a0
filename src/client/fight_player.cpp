/*
 * Plays one fight, a frame at a time. Frame waits for a ready local player on an entered map, then
 * has Press find the nearest enemy, select it through the input manager and invoke the action
 * row's Attack button; after that it watches the world's count of experience updates. Selection
 * has to come before the button lookup, since the row shows buttons for the current target.
 * Progress is kept in timestamps where a negative value means "not yet", so the clock passed in
 * must not be negative.
 */
#include "client/fight_player.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "client/client_host.h"
#include "client/world_console_lines.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "entities/input/iworld_object_actions.h"
#include "entities/npcs/npc_manager.h"
#include "entities/players/player_manager.h"
#include "entities/statics/world_object_actions.h"
#include "hud/world/world_object_action_ui.h"
#include "hud/world/world_ui_manager.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

namespace {

// Null for a null entity, and also when its controller is missing or of another type, so callers
// test the result.
CharacterActionsController* ActionsOf(const CharacterEntity* entity) {
  return entity ? dynamic_cast<CharacterActionsController*>(entity->CharacterActionsController) : nullptr;
}

bool IsEnemy(const NpcEntity& npc) { return npc.NpcData && npc.NpcData->NpcData().Type == NpcTypes::Enemy; }

}  // namespace

FightPlayer::FightPlayer(std::function<void(const std::string&)> print, Bounds bounds)
    : _print(std::move(print)), _bounds(bounds) {}

// Compares squared tile distances, so no root is needed: offsets (3, 4) give 25 and beat (1, 5)
// with 26. On a tie the enemy listed first stays. The raw pointer does not keep the enemy alive.
NpcEntity* FightPlayer::NearestEnemy() {
  auto* players = PlayerManager::Instance();
  auto* npcs = NpcManager::Instance();
  PlayerEntity* local = players && players->LocalPlayerIsReady() ? players->LocalPlayerEntity() : nullptr;
  if (!local || !npcs) return nullptr;
  const TilePosition here = local->Position();
  NpcEntity* nearest = nullptr;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const auto& npc : npcs->Spawned()) {
    if (!IsEnemy(*npc) || !npc->Initialized() || npc->IsDestroyed() || !npc->Body()) continue;
    const CharacterActionsController* actions = ActionsOf(npc.get());
    // A dead enemy can still be listed as spawned. One without a controller stays a candidate.
    if (actions && actions->State == CharacterState::Dead) continue;
    const TilePosition there = npc->Position();
    // Widened before subtracting, so that far-apart coordinates do not overflow in the difference
    // or its square.
    const std::int64_t dx = static_cast<std::int64_t>(there.X) - here.X,
                       dz = static_cast<std::int64_t>(there.Z) - here.Z;
    if (dx * dx + dz * dz < best) {
      best = dx * dx + dz * dz;
      nearest = npc.get();
    }
  }
  return nearest;
}

bool FightPlayer::TapEnemy(NpcEntity& enemy) {
  engine::SceneObject* body = enemy.Body();
  auto* actions = body ? body->GetComponent<IWorldObjectActions>() : nullptr;
  InputManager* input = InputManager::Instance();
  if (!actions || !input) return false;
  // A target kept from an earlier press is let go first, so that the tap selects it afresh and its row
  // shows again.
  if (input->Target && input->Target->Target() == body) input->OnTargetLost();
  return input->SetWorldObjectTarget(actions, false) && input->Target && input->Target->Target() == body;
}

engine::Button* FightPlayer::RowButton(ActionTypes actionType) {
  WorldUIManager* ui = WorldUIManager::Instance();
  WorldObjectActionUI* row = ui ? ui->WorldObjectActionUI.get() : nullptr;
  if (!row) return nullptr;
  for (const auto& slot : row->ActionParents) {
    if (!slot || slot->childCount() == 0) continue;
    auto* button = slot->GetChild(0)->GetComponent<WorldObjectActionButtonUI>();
    if (!button || button->ActionType != actionType || !button->object().activeInHierarchy()) continue;
    // The slot holds only the action's widget; the clickable button is the slot's parent, as the
    // HUD's action row is built.
    engine::SceneObject* holder = slot->parent();
    return holder ? holder->GetComponent<engine::Button>() : nullptr;
  }
  return nullptr;
}

bool FightPlayer::PressAttack(NpcEntity& enemy) {
  if (!TapEnemy(enemy)) return false;
  engine::Button* attack = RowButton(ActionTypes::Attack);
  if (!attack || !attack->interactable) return false;
  attack->onClick.Invoke();
  return true;
}

FightPlayer::Outcome FightPlayer::Fail(const std::string& why) {
  _failure = why;
  _outcome = Outcome::Failed;
  return _outcome;
}

bool FightPlayer::Press(double now) {
  NpcEntity* enemy = NearestEnemy();
  if (!enemy || !PressAttack(*enemy)) return false;
  _print("press: Attack on " + WorldConsoleLines::Describe(*enemy) + " at " +
         WorldConsoleLines::TileText(enemy->Position()));
  // Stamped once, so pressing again does not extend KillSeconds.
  if (_firstPressAt < 0) _firstPressAt = now;
  _idleSince = -1;
  return true;
}

FightPlayer::Outcome FightPlayer::Frame(const WorldConsoleLines& world, double now) {
  if (_outcome != Outcome::Playing) return _outcome;
  auto* players = PlayerManager::Instance();
  PlayerEntity* local = players && players->LocalPlayerIsReady() ? players->LocalPlayerEntity() : nullptr;
  if (!local || PlayerManagerStartup::EnteredMap().empty()) return _outcome;
  if (_enteredAt < 0) _enteredAt = now;

  if (_firstPressAt < 0) {
    // Refreshed each frame until a press succeeds, and read before pressing, so that experience
    // gained earlier is not taken for the kill.
    _experienceBefore = world.ExperienceUpdates();
    if (Press(now)) return _outcome;
    if (now - _enteredAt > _bounds.EnemySeconds) {
      return Fail(DotNetFormat("no enemy to attack in view within {0:0.#} seconds of entering the map",
                               _bounds.EnemySeconds));
    }
    return _outcome;
  }
  // Tested before the time limit, so a kill seen on a late frame still counts. With a first press
  // at 12 and a bound of 180, failure comes on the first frame after 192.
  if (world.ExperienceUpdates() > _experienceBefore) return _outcome = Outcome::Done;
  if (now - _firstPressAt > _bounds.KillSeconds) {
    return Fail(DotNetFormat("no kill within {0:0.#} seconds of pressing Attack", _bounds.KillSeconds));
  }
  // A fight that ended without the kill (the player died, or the attack was refused): press again once
  // the player has stood idle for a moment.
  const CharacterActionsController* actions = ActionsOf(local);
  const bool idle = actions && actions->State == CharacterState::Idle && !actions->IsMoving();
  if (!idle) {
    _idleSince = -1;
  } else if (_idleSince < 0) {
    _idleSince = now;
  } else if (now - _idleSince > kPressAgainSeconds) {
    // Idle since 50, the player presses on the first frame after 53. Clearing the timer first
    // means that a failed press also waits out a new idle spell.
    _idleSince = -1;
    Press(now);
  }
  return _outcome;
}

}  // namespace varnhold
