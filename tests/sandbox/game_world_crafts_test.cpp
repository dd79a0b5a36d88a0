// Crafting at the sample pack's smokehouse hearth and speeding jobs up with items, on a manual clock: the
// ingredients and items taken, the refusals, the crafted yield, the end moved earlier by the items' worth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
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

// Plays one long session of crafting and speeding up jobs at the hearth, where each step depends
// on the jobs, items and settings left by those before it. Steps send packets, move the clock,
// fill the bag or change the work settings, and the lines recorded meanwhile must match exactly.
// The fixture replaces the item taker with a simple bag, so payments appear in the same list as
// job starts, ends and refusals. A second player, far from the hearth, closes the test.
const Guid kCraftHearth = *Guid::TryParse("11111111-2222-4333-8444-55555555550e");  // 1,4
constexpr std::int32_t kCraftTonicRecipe = 170;  // cooking 2
constexpr std::int32_t kCraftEelRecipe = 742;    // three smoked eels from an eel and two logs, 6 s
constexpr std::int32_t kCraftEel = 114;
constexpr std::int32_t kCraftLog = 113;
constexpr std::int32_t kCraftSandGlass = 740;  // 10 minutes
constexpr std::int32_t kCraftTideGlass = 741;  // 60 minutes

class SampleCrafts : public SampleJobsWorld {
 public:
  void SetUp() override {
    SampleJobsWorld::SetUp();
    // A skip in the base's SetUp returns from that function alone, so without this check the code
    // below would go on to use a world that may not have been set up.
    if (IsSkipped()) return;
    world->SetItemTaker([this](std::uint32_t, const std::vector<InventorySlot>& items) {
      // Every item is checked before any is taken, so a payment that fails leaves the bag as it
      // was and records no line. An item never given counts as zero.
      for (const InventorySlot& item : items)
        if (bag[item.ItemId] < item.ItemCount) return false;
      std::string line = "take";
      for (const InventorySlot& item : items) {
        bag[item.ItemId] -= item.ItemCount;
        line += " " + std::to_string(item.ItemId) + "x" + std::to_string(item.ItemCount);
      }
      lines.push_back(line);
      return true;
    });
  }

  // Counts by item id, shared by all players because the taker ignores the peer. Crafted yields
  // don't land here.
  std::map<std::int32_t, std::int32_t> bag;
};

// The wishes are answered within the step that sends them; a running job ends only in a step that
// ticks the world.
TEST_F(SampleCrafts, CraftsAndSpeedUpsTakeTheirItemsRunOnTheClockOrAreRefused) {
  struct Step {
    const char* name;
    std::function<void(SampleCrafts&, std::uint32_t)> act;
    std::vector<std::string> answer;
  };
  auto craft = [](std::int32_t recipe, std::int32_t count) {
    return [recipe, count](SampleCrafts& t, std::uint32_t peer) {
      ClientRecipeWorkEntityPacket packet;
      packet.TargetGuid = kCraftHearth;
      auto slot = std::make_shared<InventorySlot>();
      slot->ItemId = recipe;
      slot->ItemCount = count;
      packet.RecipeItem.Set(slot);
      EXPECT_TRUE(t.world->Handle(peer, packet));
    };
  };
  auto speedup = [](int slot, std::int32_t item, std::int32_t count) {
    return [slot, item, count](SampleCrafts& t, std::uint32_t peer) {
      ClientSpeedupHiredWorkEntityPacket packet;
      packet.TaskSlotType = static_cast<PlayerTaskSlotType>(slot);
      auto used = std::make_shared<InventorySlot>();
      used->ItemId = item;
      used->ItemCount = count;
      packet.InventorySlot.Set(used);
      EXPECT_TRUE(t.world->Handle(peer, packet));
    };
  };
  auto collect = [](int slot) {
    return [slot](SampleCrafts& t, std::uint32_t peer) {
      ClientCollectHiredWorkEntityPacket packet;
      packet.TaskSlotType = static_cast<PlayerTaskSlotType>(slot);
      EXPECT_TRUE(t.world->Handle(peer, packet));
    };
  };
  // Ticks even for zero seconds, which lets a job whose end was moved to the present finish
  // without the clock moving.
  auto pass = [](double seconds) {
    return [seconds](SampleCrafts& t, std::uint32_t) {
      t.clock.Advance(TimeSpan::FromSeconds(seconds));
      t.world->Tick();
    };
  };
  // Sets the count instead of adding to it, so whatever was left of that item is replaced.
  auto give = [](std::int32_t item, std::int32_t count) {
    return [item, count](SampleCrafts& t, std::uint32_t) { t.bag[item] = count; };
  };
  // With a value, a job lasts that long whatever its recipe says; without one, the default work
  // settings return.
  auto jobTime = [](std::optional<double> seconds) {
    return [seconds](SampleCrafts& t, std::uint32_t) {
      WorkSettings settings;
      if (seconds) settings.JobTime = TimeSpan::FromSeconds(*seconds);
      t.world->SetWorkSettings(settings);
    };
  };
  const std::string eel = std::to_string(kCraftEel), log = std::to_string(kCraftLog);
  const std::string sand = std::to_string(kCraftSandGlass), tide = std::to_string(kCraftTideGlass);
  // Two crafts at 6 seconds each run for 12, so 11 seconds bring nothing and one more ends the job
  // with 2 times 3 eels. In the hour-long job two ten-minute glasses take 1200 seconds off 3600
  // and leave 2400; the sixty-minute glass exceeds that, so the rest becomes 0, not negative,
  // while 3600 is still reported as the first end. That job is never collected and keeps slot 0,
  // so the next two crafts fill slots 1 and 2 and a third is refused.
  const Step steps[] = {
      {"an item the hearth does not offer", craft(kCraftEel, 1), {InfoLine(InfoTypes::NoRecipeForEntity)}},
      {"a recipe above the skill", craft(kCraftTonicRecipe, 1), {InfoLine(InfoTypes::PlayerSkillToLow)}},
      {"no ingredients", craft(kCraftEelRecipe, 2), {InfoLine(InfoTypes::RequiredItemsMissing)}},
      {"eels and logs", [&](SampleCrafts& t, std::uint32_t p) { give(kCraftEel, 10)(t, p), give(kCraftLog, 5)(t, p); }, {}},
      {"more crafts than the hearth allows", craft(kCraftEelRecipe, 11), {InfoLine(InfoTypes::CantPerformAction)}},
      {"logs for two crafts only", craft(kCraftEelRecipe, 3), {InfoLine(InfoTypes::RequiredItemsMissing)}},
      {"two crafts", craft(kCraftEelRecipe, 2), {"take " + eel + "x2 " + log + "x4", "job 0 runs 6 for 12"}},
      {"before its end", pass(11), {}},
      {"at its end: three eels a craft", pass(1), {"job 0 done 141x6"}},
      {"collected", collect(0), {"yield 141x6", "freed 0"}},
      {"an hour's craft", [&](SampleCrafts& t, std::uint32_t p) { jobTime(3600)(t, p), give(kCraftLog, 2)(t, p), craft(kCraftEelRecipe, 1)(t, p); },
       {"take " + eel + "x1 " + log + "x2", "job 0 runs 3 for 3600"}},
      {"no speed-up item", speedup(0, 141, 1), {InfoLine(InfoTypes::CantUseItem)}},
      {"none of them held", speedup(0, kCraftSandGlass, 1), {InfoLine(InfoTypes::ItemDoesntExist)}},
      {"glasses", [&](SampleCrafts& t, std::uint32_t p) { give(kCraftSandGlass, 5)(t, p), give(kCraftTideGlass, 1)(t, p); }, {}},
      {"more than held", speedup(0, kCraftSandGlass, 6), {InfoLine(InfoTypes::ItemDoesntExist)}},
      {"twenty minutes off", speedup(0, kCraftSandGlass, 2), {"take " + sand + "x2", "job 0 runs 3 for 2400 was 3600"}},
      {"a free slot", speedup(3, kCraftSandGlass, 1), {InfoLine(InfoTypes::CantPerformAction)}},
      {"past the end: ends now, the first end kept", speedup(0, kCraftTideGlass, 1),
       {"take " + tide + "x1", "job 0 runs 3 for 0 was 3600"}},
      {"finished on the next tick", pass(0), {"job 0 done 141x3"}},
      {"a finished job", speedup(0, kCraftSandGlass, 1), {InfoLine(InfoTypes::CantPerformAction)}},
      {"two more crafts", [&](SampleCrafts& t, std::uint32_t p) { give(kCraftLog, 8)(t, p), craft(kCraftEelRecipe, 1)(t, p), craft(kCraftEelRecipe, 1)(t, p); },
       {"take " + eel + "x1 " + log + "x2", "job 1 runs 3 for 3600", "take " + eel + "x1 " + log + "x2",
        "job 2 runs 3 for 3600"}},
      {"every slot taken", craft(kCraftEelRecipe, 1), {InfoLine(InfoTypes::NoWorkSlotsFree)}},
      {"the shared clock back", jobTime(std::nullopt), {}},
  };
  const std::uint32_t peer = Enter({1, 5});
  for (const Step& step : steps) {
    // Cleared for each step, so a line that comes too early or too late fails under the name of
    // the step that caused it.
    lines.clear();
    step.act(*this, peer);
    EXPECT_EQ(lines, step.answer) << step.name;
  }
  // The last 8 logs paid for two crafts at 2 each, so 4 remain, which also shows that the refused
  // third craft took none.
  EXPECT_EQ(bag[kCraftLog], 4);

  // This player has no jobs running and the shared bag still holds enough eels and logs, so
  // distance is what is left to refuse the craft.
  const std::uint32_t far = Enter({20, 2});
  lines.clear();
  craft(kCraftEelRecipe, 1)(*this, far);
  EXPECT_EQ(lines, std::vector<std::string>{InfoLine(InfoTypes::OutOfRange)});
}

}  // namespace
}  // namespace varnhold
