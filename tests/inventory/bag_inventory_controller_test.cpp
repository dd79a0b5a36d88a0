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

TEST(BagInventoryControllerTest, FindsAStackByItemAndSlotOrTotalsTheItem) {
  const auto single = Stack(300, 7, 2);
  const BagInventoryController bag({Stack(300, 8, 5), single, nullptr, Stack(400, 9, 1)});
  EXPECT_EQ(bag.Data().size(), 3u);
  struct Case {
    std::int32_t itemId;
    std::int16_t slotId;
    bool searchAll;
    std::int32_t count;  // 0: none
    std::int16_t foundSlot;
  };
  const std::vector<Case> cases = {
      {300, 7, false, 2, 7}, {300, 9, false, 0, 0}, {300, 9, true, 7, 0},
      {400, 3, true, 1, 9},  {500, 1, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.itemId) + "/" + std::to_string(c.slotId) + (c.searchAll ? " all" : ""));
    const auto found = bag.GetItem(c.itemId, c.slotId, c.searchAll);
    if (c.count == 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ItemCount, c.count);
    EXPECT_EQ(found->SlotId, c.foundSlot);
  }
  EXPECT_EQ(bag.GetItem(300, 7, false), single);
}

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
  EXPECT_EQ(BankInventoryController().GetInventoryLimitSize(), 96);
}

TEST(PlayerTasksControllerTest, KeepsTheListedTasks) {
  const PlayerTasksController tasks({std::make_shared<PlayerTask>(), nullptr});
  EXPECT_EQ(tasks.PlayerTasks().size(), 1u);
}

}  // namespace
}  // namespace varnhold
