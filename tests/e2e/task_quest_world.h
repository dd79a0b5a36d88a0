#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "client/fight_player.h"
#include "client/sample_pack_world.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_manager.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "sandbox/sandbox_maps.h"
#include "sandbox/sandbox_tasks.h"

namespace varnhold {

// The sample Task Master's world over loopback: the player's held tasks, the server's log, a clock offset
// whose board offers the wolf task, and wolves spawned to be killed for it.
class TaskQuestWorldTest : public SamplePackWorldTest {
 protected:
  static constexpr std::int32_t kTaskWorldWolf = 1001;
  static constexpr std::int32_t kTaskWorldCullTheFen = 600;
  static constexpr std::int32_t kTaskWorldWolvesOfTheFen = 4001;
  static inline const Guid kTaskWorldMaster = Guid::Parse("11111111-2222-4333-8444-555555555600");

  using SamplePackWorldTest::SamplePackWorldTest;

  GameServer& Game() { return servers.Game(0); }
  PlayerTaskQuestController* Tasks() const {
    return Local() ? Local()->GetController<PlayerTaskQuestController>() : nullptr;
  }
  std::optional<PlayerTaskQuest> HeldFirst() const {
    auto* tasks = Tasks();
    if (!tasks) return std::nullopt;
    auto it = tasks->PlayerTaskQuests().find(PlayerTaskQuestSlotType::First);
    return it == tasks->PlayerTaskQuests().end() ? std::nullopt : std::optional<PlayerTaskQuest>(it->second);
  }
  std::string ServerLines() {
    std::string seen;
    for (const auto& line : Game().LogLines()) seen += "  server: " + line + "\n";
    return Seen() + seen;
  }
  // A server clock offset whose normal board at the Task Master holds the wolf kill task for a good while.
  TimeSpan OffsetWithWolfTask() {
    auto maps = std::make_shared<const SandboxMaps>(SandboxMaps::Load(SamplePackClient::Pack()));
    SandboxTaskBoards boards(maps, nullptr);
    TaskQuestDefinition wanted;
    wanted.ServerId = kTaskWorldCullTheFen;
    wanted.TargetServerId = kTaskWorldWolvesOfTheFen;
    const DateTime now = DateTime::UtcNow();
    for (int periods = 0; periods < 400; ++periods) {
      const TimeSpan offset = TimeSpan::FromHours(3 * periods);
      bool holds = true;
      for (int minutes : {0, 20}) {
        const auto board = boards.Board(kTaskWorldMaster, now + offset + TimeSpan::FromMinutes(minutes), false);
        holds &= std::find(board.begin(), board.end(), wanted) != board.end();
      }
      if (holds) return offset;
    }
    ADD_FAILURE() << "no period offers the wolf task";
    return {};
  }
  // A wolf spawned at the tile and attacked by its id (the map's own wolf may stand nearer) until it dies.
  bool KillWolfAt(TilePosition tile) {
    const Guid id = Game().SpawnNpc(0, 0, kTaskWorldWolf, tile);
    NpcEntity* enemy = nullptr;
    if (!Run([&] {
          enemy = dynamic_cast<NpcEntity*>(NpcManager::Instance()->GetNpc(id));
          return enemy && enemy->Body();
        }, 10))
      return false;
    const std::size_t from = view->Lines.size();
    if (!FightPlayer::PressAttack(*enemy)) return false;
    return Run([&] {
      for (std::size_t i = from; i < view->Lines.size(); ++i)
        if (view->Lines[i].find("death: npc \"Marsh Wolf\"") != std::string::npos) return true;
      return false;
    }, 60);
  }
};

}  // namespace varnhold
