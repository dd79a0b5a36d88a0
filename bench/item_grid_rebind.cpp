// A bag refresh: a grid of 64 item cells re-bound from 48 stacks (goal: under 0.3 ms per refresh on one
// core, and no heap allocation once the grid was filled the first time). The baseline rebuilds the same
// cells plainly, formatting every count, name and durability text anew.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "engine/engine.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/views/inventory_slots_view.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// The grid has 16 more cells than there are stacks, so a refresh covers filled cells (0 to 47) as
// well as empty ones (48 to 63).
constexpr int kGridCells = 64;
constexpr int kBagStacks = 48;

// 48 stacks of 48 kinds: every third a piece of equipment with durability and sockets, the rest
// stackable goods with counts in the thousands.
struct GridBench {
  GridBench() {
    auto& common = e.CreateObject("Common");
    BundleGroupData_Items group;
    for (int i = 0; i < kBagStacks; ++i) {
      std::shared_ptr<Item> item;
      // Indexes 0, 3, up to 45 make 16 pieces of equipment; the other 32 are stackable goods.
      if (i % 3 == 0) {
        auto piece = std::make_shared<EquipableItem>();
        piece->EquipableItemDataValue.HasDurability = true;
        piece->EquipableItemDataValue.MaxDurability = 100;
        piece->EquipableItemDataValue.NumberOfSockets = 2;
        piece->ItemData().Type = ItemTypes::MainHand;
        item = piece;
      } else {
        item = std::make_shared<Item>();
        item->ItemData().Type = ItemTypes::CraftItem;
        item->ItemData().ItemStackSize = 100000;
      }
      // Ids run from 3000 to 3047 and have to match the ItemId given to the stacks further down,
      // since a stack names its kind only by that number.
      item->ServerData().ServerId = 3000 + i;
      // Even the shortest of these names has 32 characters, too long for the in-place buffer of
      // the common std::string implementations, so copying one costs a heap allocation that the
      // counter can see.
      item->ItemData().Name = "A rather long item name number " + std::to_string(i);
      group.Objects.push_back(item);
    }
    common.AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& look = common.AddComponent<InventoryManager>();
    look.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
    look.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7));
    engine::SceneObject& root = UiBuilder::Rect(common, "Grid", {0, 0}, {400, 1000});
    for (int i = 0; i < kGridCells; ++i) InventorySlotView::Build(root, "Cell" + std::to_string(i), {0, 0}, {90, 90});
    grid = &root.AddComponent<InventorySlotsView>();
    for (int i = 0; i < kBagStacks; ++i) {
      auto stack = std::make_shared<InventorySlot>();
      stack->ItemId = 3000 + i;
      stack->SlotId = static_cast<std::int16_t>(i + 1);
      // Goods get counts such as 1037 for stack 1 and 2739 for stack 47, well under the stack size
      // of 100000. Equipment counts as one piece, with a durability from 20 to 65 out of 100.
      stack->ItemCount = i % 3 == 0 ? 1 : 1000 + 37 * i;
      stack->Durability = i % 3 == 0 ? 20 + i : 0;
      stacks.push_back(stack);
    }
    e.RunFrames(1);
  }

  // Declared first and so destroyed last: grid is a plain pointer to a component that lives in
  // this engine's scene.
  engine::Engine e;
  InventorySlotsView* grid = nullptr;
  std::vector<std::shared_ptr<IInventorySlot>> stacks;
};

// Built at the first call and then shared by both benchmarks, so the cells keep what an earlier
// run wrote. That is why each benchmark binds the stacks once before it starts counting.
GridBench& TheGrid() {
  static GridBench bench;
  return bench;
}

void BM_RebindGridFrom48Stacks(benchmark::State& state) {
  GridBench& b = TheGrid();
  b.grid->UpdateItemSlots(b.stacks, false, nullptr, false, nullptr);  // the first fill
  // Read after the first fill, so the one-time allocations stay out of the figure. The total is
  // divided by 1000 iterations, so a single stray allocation shows as 0.001 rather than zero.
  const long long before = g_allocations.load();
  const double cpuBefore = bench::ThreadCpuMs();
  for (auto _ : state) b.grid->UpdateItemSlots(b.stacks, false, nullptr, false, nullptr);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["allocs_per_rebind"] = static_cast<double>(g_allocations.load() - before) / iterations;
  state.counters["cpu_ms_per_rebind"] = (bench::ThreadCpuMs() - cpuBefore) / iterations;
}
BENCHMARK(BM_RebindGridFrom48Stacks)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Baseline: every cell's texts formatted and written again, as a grid without caches would.
void BM_PlainRebuildFormattingEveryText(benchmark::State& state) {
  GridBench& b = TheGrid();
  b.grid->UpdateItemSlots(b.stacks, false, nullptr, false, nullptr);
  const auto& cells = b.grid->slotViews();
  const long long before = g_allocations.load();
  const double cpuBefore = bench::ThreadCpuMs();
  for (auto _ : state) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      InventorySlotView& cell = *cells[i];
      // Cells 48 to 63 have no stack; only their count text is cleared.
      if (i >= b.stacks.size()) {
        cell.ItemCount->Set(std::string());
        continue;
      }
      const auto& stack = dynamic_cast<const InventorySlot&>(*b.stacks[i]);
      // The pointer cast yields null where a stack holds no item, and the cell then loses its icon
      // and keeps its old name. The reference cast above would throw instead.
      const auto* item = dynamic_cast<const Item*>(stack.Item.get());
      cell.ItemIconImage->sprite = item ? item->Icon() : nullptr;
      cell.ItemCount->Set(InventoryManager::ToItemCountText(stack.ItemCount));
      if (item) cell.Name->Set(item->ItemData().Name);
      // Written for goods too, with durability 0, so all 48 filled cells pay for the formatting.
      // The 100 is fixed text that agrees with the MaxDurability set in GridBench.
      cell.Durability->Set("<color=yellow>" + std::to_string(stack.Durability) + "</color>/100");
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["allocs_per_rebind"] = static_cast<double>(g_allocations.load() - before) / iterations;
  state.counters["cpu_ms_per_rebind"] = (bench::ThreadCpuMs() - cpuBefore) / iterations;
}
BENCHMARK(BM_PlainRebuildFormattingEveryText)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
