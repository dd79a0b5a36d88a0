// Hired workers on the sample pack's ashwillow tree, on a manual clock: the hire and its price, the
// refusals, the job finished when its time is up, collected or cancelled by slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/game_world.h"
#include "sandbox/sandbox_items.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/time/clock.h"

namespace varnhold {
namespace {

const Guid kWorkersTree = *Guid::TryParse("11111111-2222-4333-8444-55555555550a");  // 7,12; logs at 7 gold
constexpr std::int32_t kWorkersGold = 5;

std::string WorkersInfo(InfoTypes code) { return "info " + std::to_string(static_cast<int>(code)); }

class SampleWorkers : public ::testing::Test {
 public:
  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    const std::filesystem::path pack = std::filesystem::path(source) / "data";
    world = std::make_unique<GameWorld>(std::make_shared<SandboxMaps>(SandboxMaps::Load(pack)), clock,
                                        [this](std::uint32_t, ServerPacket& m) { Record(m); });
    world->SetItems(std::make_shared<const SandboxItems>(SandboxItems::Load(pack)));
    world->SetYieldKeeper([this](std::uint32_t, const InventorySlot& yield) {
      lines.push_back("yield " + std::to_string(yield.ItemId) + "x" + std::to_string(yield.ItemCount));
      return true;
    });
    world->SetPriceTaker([this](std::uint32_t, std::int32_t itemId, std::int32_t count) {
      if (count > purse) return false;
      purse -= count;
      lines.push_back("pay " + std::to_string(itemId) + "x" + std::to_string(count));
      return true;
    });
  }

  void Record(ServerPacket& m) {
    if (auto* update = dynamic_cast<ServerUpdatePlayerTaskPacket*>(&m)) {
      const PlayerTask& job = *update->PlayerTask;
      std::string line = "job " + std::to_string(static_cast<int>(job.SlotType));
      if (job.IsCompleted()) {
        line += " done";
        for (const auto& item : job.TaskItems)
          line += " " + std::to_string(item.ItemId) + "x" + std::to_string(item.ItemCount);
      } else {
        line += " runs " + std::to_string(job.TotalItemCount) + " for " +
                std::to_string(static_cast<long long>((job.TaskEndTime - job.TaskStartTime).TotalSeconds()));
      }
      lines.push_back(line);
    } else if (auto* removed = dynamic_cast<ServerRemovePlayerTaskPacket*>(&m)) {
      lines.push_back("freed " + std::to_string(static_cast<int>(removed->TaskSlotType)));
    } else if (auto* info = dynamic_cast<ServerInfoPacket*>(&m)) {
      lines.push_back(WorkersInfo(info->Information.value_or(InfoTypes{})));
    }
  }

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

  ManualClock clock;
  std::unique_ptr<GameWorld> world;
  std::vector<std::string> lines;
  std::uint32_t lastPeer = 0;
  std::int32_t purse = 0;
};

TEST_F(SampleWorkers, JobsAreHiredPaidFinishedOnTheClockCollectedCancelledOrRefused) {
  struct Step {
    const char* name;
    std::function<void(SampleWorkers&, std::uint32_t)> act;
    std::vector<std::string> answer;
  };
  auto hire = [](std::int32_t count, bool elite = false) {
    return [count, elite](SampleWorkers& t, std::uint32_t peer) {
      ClientHiredWorkEntityPacket packet;
      packet.TargetGuid = kWorkersTree;
      packet.ItemCount = count;
      packet.EliteWorker = elite;
      EXPECT_TRUE(t.world->Handle(peer, packet));
    };
  };
  auto collect = [](int slot) {
    return [slot](SampleWorkers& t, std::uint32_t peer) {
      ClientCollectHiredWorkEntityPacket packet;
      packet.TaskSlotType = static_cast<PlayerTaskSlotType>(slot);
      EXPECT_TRUE(t.world->Handle(peer, packet));
    };
  };
  auto cancel = [](int slot) {
    return [slot](SampleWorkers& t, std::uint32_t peer) {
      ClientCancelHiredWorkEntityPacket packet;
      packet.TaskSlotType = static_cast<PlayerTaskSlotType>(slot);
      EXPECT_TRUE(t.world->Handle(peer, packet));
    };
  };
  auto pass = [](double seconds) {
    return [seconds](SampleWorkers& t, std::uint32_t) {
      t.clock.Advance(TimeSpan::FromSeconds(seconds));
      t.world->Tick();
    };
  };
  auto give = [](std::int32_t gold) { return [gold](SampleWorkers& t, std::uint32_t) { t.purse = gold; }; };
  const std::string gold = std::to_string(kWorkersGold);
  // Untrained, each log takes the tree's longest time: 8 seconds.
  const Step steps[] = {
      {"too few to hire", hire(99), {WorkersInfo(InfoTypes::CantPerformAction)}},
      {"an empty purse", hire(100), {WorkersInfo(InfoTypes::InsufficientFunds)}},
      {"an elite worker costs ten times", give(6999), {}},
      {"an elite worker beyond the purse", hire(100, true), {WorkersInfo(InfoTypes::InsufficientFunds)}},
      {"a worker paid", hire(100), {"pay " + gold + "x700", "job 0 runs 100 for 800"}},
      {"a running job is not collected", collect(0), {WorkersInfo(InfoTypes::CantPerformAction)}},
      {"before its end", pass(799), {}},
      {"at its end", pass(1), {"job 0 done 113x100"}},
      {"collected", collect(0), {"yield 113x100", "freed 0"}},
      {"a free slot is not collected", collect(0), {WorkersInfo(InfoTypes::CantPerformAction)}},
      {"three workers", [&](SampleWorkers& t, std::uint32_t peer) {
         for (int i = 0; i < 3; ++i) hire(100)(t, peer);
       },
       {"pay " + gold + "x700", "job 0 runs 100 for 800", "pay " + gold + "x700", "job 1 runs 100 for 800",
        "pay " + gold + "x700", "job 2 runs 100 for 800"}},
      {"every slot taken", hire(100), {WorkersInfo(InfoTypes::NoWorkSlotsFree)}},
      {"cancelled: nothing back", cancel(1), {"freed 1"}},
      {"the freed slot is taken first", hire(100), {"pay " + gold + "x700", "job 1 runs 100 for 800"}},
      {"a free slot is not cancelled", cancel(4), {WorkersInfo(InfoTypes::CantPerformAction)}},
  };
  const std::uint32_t peer = Enter({7, 11});
  for (const Step& step : steps) {
    lines.clear();
    step.act(*this, peer);
    EXPECT_EQ(lines, step.answer) << step.name;
  }

  // Out of reach of the tree.
  const std::uint32_t far = Enter({20, 2});
  purse = 1000;
  lines.clear();
  hire(100)(*this, far);
  EXPECT_EQ(lines, std::vector<std::string>{WorkersInfo(InfoTypes::OutOfRange)});
}

}  // namespace
}  // namespace varnhold
