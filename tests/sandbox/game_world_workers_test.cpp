// Hired workers on the sample pack's ashwillow tree, on a manual clock: the hire and its price, the
// refusals, the job finished when its time is up, collected or cancelled by slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sample_jobs_world.h"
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
// The item id that prices are taken in; it appears in the expected pay lines, as in "pay 5x700".
constexpr std::int32_t kWorkersGold = 5;

// Adds a purse to the job world: a hire asks the price taker set here, which either takes the
// price out of purse and logs it or refuses.
class SampleWorkers : public SampleJobsWorld {
 public:
  void SetUp() override {
    SampleJobsWorld::SetUp();
    // The base's skip returns only from the base's own SetUp, so this one has to stop as well:
    // world is still null then.
    if (IsSkipped()) return;
    world->SetPriceTaker([this](std::uint32_t, std::int32_t itemId, std::int32_t count) {
      // A price equal to the purse is still paid. A refusal changes and logs nothing, so an unpaid
      // hire shows only the world's own answer.
      if (count > purse) return false;
      purse -= count;
      lines.push_back("pay " + std::to_string(itemId) + "x" + std::to_string(count));
      return true;
    });
  }

  std::int32_t purse = 0;
};

// The steps share one player, one purse and one clock, so each starts where the one before left
// off and their order matters. 100 logs at 7 gold cost 700, and an elite worker ten times that,
// 7000, which is one more than the 6999 given.
TEST_F(SampleWorkers, JobsAreHiredPaidFinishedOnTheClockCollectedCancelledOrRefused) {
  struct Step {
    const char* name;
    std::function<void(SampleWorkers&, std::uint32_t)> act;
    std::vector<std::string> answer;
  };
  // This helper and those after it return a step instead of running it, so that the table can hold
  // it. The closures copy their arguments and stay valid once the helper has returned.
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
  // 100 logs at 8 seconds each take 800: after 799 the job is still silent, and one second more
  // finishes it.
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
      {"too few to hire", hire(99), {InfoLine(InfoTypes::CantPerformAction)}},
      {"an empty purse", hire(100), {InfoLine(InfoTypes::InsufficientFunds)}},
      {"an elite worker costs ten times", give(6999), {}},
      {"an elite worker beyond the purse", hire(100, true), {InfoLine(InfoTypes::InsufficientFunds)}},
      {"a worker paid", hire(100), {"pay " + gold + "x700", "job 0 runs 100 for 800"}},
      {"a running job is not collected", collect(0), {InfoLine(InfoTypes::CantPerformAction)}},
      {"before its end", pass(799), {}},
      {"at its end", pass(1), {"job 0 done 113x100"}},
      {"collected", collect(0), {"yield 113x100", "freed 0"}},
      {"a free slot is not collected", collect(0), {InfoLine(InfoTypes::CantPerformAction)}},
      {"three workers", [&](SampleWorkers& t, std::uint32_t peer) {
         // These leave 6999 - 700 - 3 * 700 = 4199 in the purse, so the hire after them is refused
         // for want of a slot, not of gold.
         for (int i = 0; i < 3; ++i) hire(100)(t, peer);
       },
       {"pay " + gold + "x700", "job 0 runs 100 for 800", "pay " + gold + "x700", "job 1 runs 100 for 800",
        "pay " + gold + "x700", "job 2 runs 100 for 800"}},
      {"every slot taken", hire(100), {InfoLine(InfoTypes::NoWorkSlotsFree)}},
      {"cancelled: nothing back", cancel(1), {"freed 1"}},
      {"the freed slot is taken first", hire(100), {"pay " + gold + "x700", "job 1 runs 100 for 800"}},
      {"a free slot is not cancelled", cancel(4), {InfoLine(InfoTypes::CantPerformAction)}},
  };
  const std::uint32_t peer = Enter({7, 11});
  for (const Step& step : steps) {
    lines.clear();
    step.act(*this, peer);
    EXPECT_EQ(lines, step.answer) << step.name;
  }

  // Out of reach of the tree.
  const std::uint32_t far = Enter({20, 2});
  // Enough for the 700 the hire would cost, so the distance alone can refuse it.
  purse = 1000;
  lines.clear();
  hire(100)(*this, far);
  EXPECT_EQ(lines, std::vector<std::string>{InfoLine(InfoTypes::OutOfRange)});
}

}  // namespace
}  // namespace varnhold
