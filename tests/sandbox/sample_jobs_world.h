#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/game_world.h"
#include "sandbox/sandbox_items.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/time/clock.h"

namespace varnhold {

// The sample pack's world on a manual clock, its job messages logged as lines: a job running (with its
// count, its length and what it was before a speed-up) or done with its yield, a slot freed, an info code,
// a yield kept.
class SampleJobsWorld : public ::testing::Test {
 public:
  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    pack = std::filesystem::path(source) / "data";
    world = std::make_unique<GameWorld>(std::make_shared<SandboxMaps>(SandboxMaps::Load(pack)), clock,
                                        [this](std::uint32_t, ServerPacket& m) { Record(m); });
    world->SetItems(std::make_shared<const SandboxItems>(SandboxItems::Load(pack)));
    world->SetYieldKeeper([this](std::uint32_t, const InventorySlot& yield) {
      lines.push_back("yield " + std::to_string(yield.ItemId) + "x" + std::to_string(yield.ItemCount));
      return true;
    });
  }

  static std::string InfoLine(InfoTypes code) { return "info " + std::to_string(static_cast<int>(code)); }

  void Record(ServerPacket& m) {
    if (auto* update = dynamic_cast<ServerUpdatePlayerTaskPacket*>(&m)) {
      const PlayerTask& job = *update->PlayerTask;
      std::string line = "job " + std::to_string(static_cast<int>(job.SlotType));
      if (job.IsCompleted()) {
        line += " done";
        for (const auto& item : job.TaskItems)
          line += " " + std::to_string(item.ItemId) + "x" + std::to_string(item.ItemCount);
      } else {
        const auto seconds = [&](DateTime end) {
          return std::to_string(static_cast<long long>((end - job.TaskStartTime).TotalSeconds()));
        };
        line += " runs " + std::to_string(job.TotalItemCount) + " for " + seconds(job.TaskEndTime);
        if (job.OriginalEndTime > job.TaskStartTime) line += " was " + seconds(job.OriginalEndTime);
      }
      lines.push_back(line);
    } else if (auto* removed = dynamic_cast<ServerRemovePlayerTaskPacket*>(&m)) {
      lines.push_back("freed " + std::to_string(static_cast<int>(removed->TaskSlotType)));
    } else if (auto* info = dynamic_cast<ServerInfoPacket*>(&m)) {
      lines.push_back(InfoLine(info->Information.value_or(InfoTypes{})));
    }
  }

  // A player with every skill at its start, standing at the tile; the log starts afresh.
  std::uint32_t Enter(TilePosition at) {
    auto seen = std::make_shared<ServerSpawnPlayerPacket>();
    seen->ServerInstanceId = Guid::NewGuid();
    seen->Position = at;
    seen->MoveSpeed = 4;
    seen->Health = 100;
    seen->Skills = GameWorld::CompleteSkills({});
    world->Enter(++lastPeer, seen);
    lines.clear();
    return lastPeer;
  }

  std::filesystem::path pack;
  ManualClock clock;
  std::unique_ptr<GameWorld> world;
  std::vector<std::string> lines;
  std::uint32_t lastPeer = 0;
};

}  // namespace varnhold
