// The bag taking one add message of 48 stacks while 15 equipped pieces sit in it (goal: under 0.25 ms
// per message on one core), and the free-slot rule, which runs inside every add and space query (goal:
// no heap allocation). The baseline appends the same stacks to a plain list.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {
namespace {

// Times a bag taking one add message, the free-slot rule over a filled bag and a plain list
// append, all on one shared fixture. The fixture is built at first use and lives until the program
// ends. Both bag benchmarks hand the bag the reset message before the add message, because the bag
// they get may already have taken stacks in an earlier run. The list append only reads the
// fixture's stored stacks and leaves the bag alone.
constexpr int kWorn = 15;
constexpr int kAdded = 48;

std::shared_ptr<InventorySlot> Stack(std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->SlotId = slotId;
  slot->ItemCount = count;
  return slot;
}

// A player with 15 worn pieces whose bag stacks lie in the bag, and an add message of 48 new stacks of
// 48 kinds of stackable goods.
struct Bag {
  Bag() {
    auto& common = e.CreateObject("Common");
    common.AddComponent<EntityEventSystem>();
    BundleGroupData_Items group;
    for (int i = 0; i < kWorn; ++i) {
      auto piece = std::make_shared<EquipableItem>();
      // Pieces take ids 1000 to 1014 and goods 2000 to 2047, so the two ranges cannot meet. The
      // slots made further down refer to these same numbers and have to move with them.
      piece->ServerData().ServerId = 1000 + i;
      piece->ItemData().Name = "Piece " + std::to_string(i);
      piece->ItemData().Type = ItemTypes::Ring;
      group.Objects.push_back(piece);
    }
    for (int i = 0; i < kAdded; ++i) {
      auto good = std::make_shared<Item>();
      good->ServerData().ServerId = 2000 + i;
      good->ItemData().Name = "Good " + std::to_string(i);
      good->ItemData().Type = ItemTypes::CraftItem;
      // The limit of 100 lies above the 10 that each added stack carries.
      good->ItemData().ItemStackSize = 100;
      group.Objects.push_back(good);
    }
    common.AddComponent<ItemDefinitionManager>().BuildTables(group);
    std::vector<std::shared_ptr<EquipmentInventorySlot>> worn;
    for (int i = 0; i < kWorn; ++i) {
      auto slot = std::make_shared<EquipmentInventorySlot>();
      slot->ItemId = 1000 + i;
      // Worn slots count from 1, not 0, and the bag stack of a piece gets the same number: piece
      // 1003 has slot 4 in both lists.
      slot->SlotId = static_cast<std::int16_t>(i + 1);
      worn.push_back(slot);
      wornStacks.push_back(Stack(1000 + i, static_cast<std::int16_t>(i + 1), 1));
    }
    player = std::make_shared<PlayerEntity>(Guid(), 1);
    // The returned pointer owns nothing; the player member keeps the player alive as long as the
    // fixture.
    bag = player->AddController(std::make_shared<BagInventoryController>(wornStacks));
    player->AddController(std::make_shared<EquipmentInventoryController>(worn));
    player->ActivateControllers();
    add = std::make_shared<ServerAddBagItemsPacket>();
    add->ShowPopup = true;
    // Slot ids run from 100 to 147, clear of the worn 1 to 15, and no item id comes twice.
    for (int i = 0; i < kAdded; ++i)
      add->InventorySlots.push_back(Stack(2000 + i, static_cast<std::int16_t>(100 + i), 10));
    reset = std::make_shared<ServerSetBagItemsPacket>();
    // This copies the pointers, not the stacks: the reset message and wornStacks refer to the same
    // slot objects, so a change to one slot would show through both.
    reset->InventorySlots = wornStacks;
  }

  // Declared first, so it is built before the other members and destroyed after them.
  engine::Engine e;
  std::shared_ptr<PlayerEntity> player;
  BagInventoryController* bag = nullptr;
  std::vector<std::shared_ptr<InventorySlot>> wornStacks;
  std::shared_ptr<ServerAddBagItemsPacket> add;
  std::shared_ptr<ServerSetBagItemsPacket> reset;
};

// The benchmark library may call a benchmark function several times while it settles the iteration
// count; the static keeps the set-up from being repeated.
Bag& TheBag() {
  static Bag bag;
  return bag;
}

void BM_AddMessageOf48Stacks(benchmark::State& state) {
  Bag& b = TheBag();
  for (auto _ : state) {
    // Without this reset, every iteration after the first would give the add message to a bag that
    // has already taken it.
    state.PauseTiming();
    b.bag->OnSetBagItems(b.reset);
    state.ResumeTiming();
    b.bag->OnAddBagItems(b.add);
  }
  // The counters are read once after the loop, so they describe the bag after the last add, not a
  // sum over iterations.
  state.counters["stacks_after"] = b.bag->Data().Count();
  state.counters["free_after"] = b.bag->Data().FreeSlotCount();
  state.counters["errors_logged"] = b.e.log().Count(engine::LogType::Error);
}
// The count is fixed because the library chooses iterations by measured time alone, and the
// untimed resets would lengthen such a run unseen.
BENCHMARK(BM_AddMessageOf48Stacks)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_FreeSlotRule(benchmark::State& state) {
  Bag& b = TheBag();
  b.bag->OnSetBagItems(b.reset);
  b.bag->OnAddBagItems(b.add);
  // The list is made before the allocation counter is read, so its own memory stays out of the
  // per-call figure.
  const auto slots = b.bag->Data().ToList();
  std::int64_t sum = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) sum += b.bag->FreeSlotsCheckerMethod(slots, BagInventoryController::kSlotLimit);
  // Keeps the compiler from dropping the calls, whose sum nothing else uses.
  benchmark::DoNotOptimize(sum);
  state.counters["allocs_per_call"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FreeSlotRule)->Unit(benchmark::kNanosecond);

// Baseline: the same stacks copied onto a plain list.
void BM_PlainAppend(benchmark::State& state) {
  Bag& b = TheBag();
  std::vector<std::shared_ptr<InventorySlot>> list;
  for (auto _ : state) {
    state.PauseTiming();
    // Back to 15 entries before each append of 48; otherwise the list would keep growing from one
    // iteration to the next.
    list = b.wornStacks;
    state.ResumeTiming();
    for (const auto& slot : b.add->InventorySlots) list.push_back(slot->CloneSlot());
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_PlainAppend)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
