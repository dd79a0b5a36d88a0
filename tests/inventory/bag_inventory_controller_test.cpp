/*
 * Checks three inventory controllers by calling them directly, without a server or a screen. The
 * bag is searched straight after construction, the bank is asked for its limit with and without a
 * player around it, and the task list is counted after being given a null entry.
 */
#include "inventory/bag_inventory_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/characters/player_entity.h"
#include "entities/players/player_social_sources.h"
#include "inventory/bank_inventory_controller.h"
#include "inventory/player_tasks_controller.h"

namespace varnhold {
namespace {

std::shared_ptr<InventorySlot> Stack(std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->SlotId = slotId;
  stack->ItemCount = count;
  return stack;
}

// Before the entity starts its controllers the spawn list answers the equipment's lookups; the totals
// over the started container are covered with the bag's own fixture.
TEST(BagInventoryControllerTest, FindsAStackOfTheSpawnListByItemAndSlot) {
  const auto single = Stack(300, 7, 2);
  // Two stacks share item 300 and one entry is null, so a lookup has to match both ids and step
  // over the null. That is why 300/9 finds nothing, although item 300 and slot 9 both occur.
  const BagInventoryController bag({Stack(300, 8, 5), single, nullptr, Stack(400, 9, 1)});
  struct Case {
    std::int32_t itemId;
    std::int16_t slotId;
    std::int32_t count;  // 0: none
  };
  const std::vector<Case> cases = {{300, 7, 2}, {300, 9, 0}, {400, 9, 1}, {500, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.itemId) + "/" + std::to_string(c.slotId));
    const auto found = bag.GetItem(c.itemId, c.slotId, false);
    if (c.count == 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ItemCount, c.count);
  }
  // Compares pointers: the stack given at construction comes back, not a copy.
  EXPECT_EQ(bag.GetItem(300, 7, false), single);
}

// Gives the player a fixed membership answer, on which the bank's size depends.
class Membership : public Controller, public IPlayerMembershipSource {
 public:
  explicit Membership(bool active) : active(active) {}
  bool IsMembershipActive() const override { return active; }
  void Activate() override {}
  void Deactivate() override {}
  bool active;
};

TEST(BankInventoryControllerTest, IsLargerWithAnActiveMembership) {
  for (const auto& [active, size] : std::vector<std::pair<bool, std::int32_t>>{{false, 96}, {true, 288}}) {
    PlayerEntity player(Guid::NewGuid(), 1);
    player.AddController<Membership>(std::make_shared<Membership>(active));
    auto* bank = player.AddController<BankInventoryController>(std::make_shared<BankInventoryController>());
    EXPECT_EQ(bank->GetInventoryLimitSize(), size);
  }
  // Without a player the limit is the one for no membership.
  EXPECT_EQ(BankInventoryController().GetInventoryLimitSize(), 96);
}

TEST(PlayerTasksControllerTest, KeepsTheListedTasks) {
  const PlayerTasksController tasks({std::make_shared<PlayerTask>(), nullptr});
  // The null entry is dropped, which leaves one of two.
  EXPECT_EQ(tasks.PlayerTasks().size(), 1u);
}

}  // namespace
}  // namespace varnhold
