// Stat tables of a crowded view: 200 players in full equipment with a gem in every piece and 300
// enemies. "Recompute" marks every table dirty and reads it once, as a frame does after a burst of
// changes (goal: all 500 under 2 ms on one core); "CachedReads" is a frame of ten reads per entity with
// nothing changed (goal: no computation, no heap allocation). The baseline reads a plain table directly.

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "allocation_counter.h"
#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/game_data_managers.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/players/combat_settings_controller.h"
#include "entities/players/entity_stats_calculators.h"
#include "entities/players/skills_controller.h"
#include "entities/players/stats_inputs.h"
#include "net/client_packet_observer.h"
#include "shared/combat/experience.h"

namespace varnhold {
namespace {

// Serves equipment from a plain list that AddPlayer fills, with fixed answers for weapon type and
// damage effect.
class BenchEquipment : public Controller, public IEquipmentForStats {
 public:
  void Activate() override {}
  void Deactivate() override {}
  // Returns the list by value, so a call on a filled list allocates and copies the shared
  // pointers. Any such call during a recompute shows up in allocs_per_frame.
  std::vector<std::shared_ptr<EquipmentInventorySlot>> EquipmentValidForStats() const override {
    return Slots;
  }
  WeaponTypes GetEquippedWeaponType(bool) const override { return WeaponTypes::Sword; }
  float DamagedEquipmentEffectPercentage() const override { return 0.25f; }
  void ValidateEquippedItems() override {}
  std::vector<std::shared_ptr<EquipmentInventorySlot>> Slots;
};

class BenchBag : public Controller, public IBagItemLookup {
 public:
  void Activate() override {}
  void Deactivate() override {}
  // Item id and slot id must both match, and the flag is ignored. The search is linear, over the
  // four stacks AddPlayer puts in, and gives null when nothing matches.
  std::shared_ptr<InventorySlot> GetItem(std::int32_t itemId, std::int16_t slotId, bool) const override {
    for (const auto& slot : Slots) {
      if (slot->ItemId == itemId && slot->SlotId == slotId) return slot;
    }
    return nullptr;
  }
  std::vector<std::shared_ptr<InventorySlot>> Slots;
};

// Gives every player the same guild bonus of 10 Health. The map is built anew on each call, which
// adds to the allocations of a recompute that asks for it.
class BenchGuild : public Controller, public IGuildStatBonuses {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::optional<std::unordered_map<StatType, std::int32_t>> GetStatBonuses() const override {
    return std::unordered_map<StatType, std::int32_t>{{StatType::Health, 10}};
  }
};

constexpr int kPlayers = 200;
constexpr int kEnemies = 300;
// Blade (durable), hood, boots, saddle; each with the agate gem.
constexpr std::int32_t kPieces[] = {120, 124, 125, 130};
constexpr std::int32_t kGem = 190;
constexpr std::int32_t kEnemyIds[] = {1001, 1002, 1003};

// Starts the routine on the host component and runs the engine until it ends or the limit of 200
// is reached. The result tells whether it ended, and Crowd aborts on false.
template <class Load>
bool RunToEnd(engine::Engine& e, engine::Component& host, Load routine) {
  auto handle = host.StartRoutine(std::move(routine));
  return e.RunUntil([&] { return !handle.IsRunning(); }, 200);
}

// Entities and their stats controllers sit in two parallel vectors: entities[i] and stats[i]
// belong together, so whatever adds to one must add to the other. The engine is declared first and
// so is destroyed after both vectors.
struct Crowd {
  Crowd() {
    PacketObserver::Instance().Initialize<ClientPacketObserver>();
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    // The definition loads below depend on this content, so a missing pack ends the program
    // instead of producing times for empty tables.
    if (!e.assets().LoadContentPack(std::filesystem::path(VH_SOURCE_DIR) / "data")) std::abort();
    RegisterDefinitionAssets(e.dataAssets());
    engine::SceneObject& managers = AddGameDataManagers(e.activeScene());
    auto& host = common.AddComponent<engine::Component>();
    // The loads run in this order, each to its end before the next starts, and the first one that
    // fails skips the rest and aborts.
    if (!RunToEnd(e, host, managers.GetComponent<ItemDefinitionManager>()->LoadItems()) ||
        !RunToEnd(e, host, managers.GetComponent<NpcDefinitionManager>()->LoadNpcs()) ||
        !RunToEnd(e, host, managers.GetComponent<WeaponTypeDefinitionManager>()->LoadItems()) ||
        !RunToEnd(e, host, managers.GetComponent<CalculatorTypeDefinitionManager>()->LoadItems())) {
      std::abort();
    }
    // Every piece hosts gems.
    for (std::int32_t id : kPieces) {
      // Item 120 gets 30 Attack as its gem stat, the other three pieces 30 Defence. The cast is
      // used without a check, so each id in kPieces must name an equipable item.
      auto piece = std::dynamic_pointer_cast<EquipableItem>(ItemDefinitionManager::Instance()->GetItem(id));
      piece->EquipableItemDataValue.StatForGem =
          StatValue(id == 120 ? StatType::Attack : StatType::Defence, 30);
    }
    // Players take indices 0 to 199 and enemies 200 to 499. The three enemy ids take turns, which
    // gives 100 of each.
    for (int i = 0; i < kPlayers; ++i) AddPlayer(i);
    for (int i = 0; i < kEnemies; ++i) AddEnemy(kEnemyIds[i % 3]);
    // Drops what the setup logged, so errors_logged counts only errors raised after this point.
    e.log().Clear();
  }
  // The body runs before any member is destroyed, so the entities are torn down while the engine
  // still exists.
  ~Crowd() {
    for (auto& entity : entities) entity->Destroy();
  }

  void AddPlayer(int i) {
    auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
    spawn->ServerInstanceId = Guid::NewGuid();
    spawn->CharacterData = std::make_shared<CharacterData>();
    auto player = std::make_shared<PlayerEntity>(spawn);
    // The stored pointer does not own the controller; it is usable because entities keeps the
    // player alive for as long as the crowd exists.
    stats.push_back(
        player->AddController(std::make_shared<StatsController>(PlayerStatsCalculator::Instance())));
    player->AddController(std::make_shared<CombatSettingsController>(CombatSettings{}));
    std::vector<Skill> skills;
    for (SkillType s : Skills::AllTypes()) {
      // Spreads skill levels from 10 to 59 so that players differ. Player 45 with a skill of value
      // 7 gets 10 + 52 % 50 = 12, which is then turned into the experience for that level.
      skills.emplace_back(s, Experience::XpForLevel(s, 10 + (i + static_cast<int>(s)) % 50));
    }
    player->AddController(std::make_shared<SkillsController>(skills));
    player->AddController(std::make_shared<BenchGuild>());
    auto* bag = player->AddController(std::make_shared<BenchBag>());
    auto* equipment = player->AddController(std::make_shared<BenchEquipment>());
    // Slot ids run from 1 to 4. The equipped entry and its bag stack must carry the same item and
    // slot id, since BenchBag::GetItem looks for that pair; this is why the increment waits until
    // both have been filled.
    std::int16_t slotId = 1;
    for (std::int32_t id : kPieces) {
      auto equipped = std::make_shared<EquipmentInventorySlot>();
      equipped->ItemId = id;
      equipped->SlotId = slotId;
      equipment->Slots.push_back(equipped);
      auto stack = std::make_shared<InventorySlot>();
      stack->ItemId = id;
      stack->SlotId = slotId++;
      // Durability ranges from 25 to 124 across the players; player 130 gets 55.
      stack->Durability = 25 + i % 100;
      stack->Sockets = std::vector<SocketSlot>{SocketSlot{kGem}};
      bag->Slots.push_back(stack);
    }
    // Every controller is added before this call, so none is missing when the controllers and then
    // the player are activated.
    player->ActivateControllers();
    player->Activate();
    entities.push_back(player);
  }

  void AddEnemy(std::int32_t npcId) {
    auto spawn = std::make_shared<ServerSpawnNpcPacket>();
    spawn->ServerInstanceId = Guid::NewGuid();
    spawn->NpcId = npcId;
    auto npc = std::make_shared<NpcEntity>(spawn);
    // The definition is set before activation, so the NPC does not become active without its data.
    npc->NpcData = NpcDefinitionManager::Instance()->GetNpcDefinition(npcId);
    stats.push_back(npc->AddController(std::make_shared<StatsController>(NpcStatsCalculator::Instance())));
    npc->ActivateControllers();
    npc->Activate();
    entities.push_back(npc);
  }

  engine::Engine e;
  std::vector<std::shared_ptr<NetworkEntity>> entities;
  std::vector<StatsController*> stats;
};

// Built on first use and then shared by all three benchmarks, which call it ahead of their timed
// loops. State left by one benchmark is therefore seen by the next.
Crowd& TheCrowd() {
  static Crowd crowd;
  return crowd;
}

void BM_RecomputeAll(benchmark::State& state) {
  Crowd& crowd = TheCrowd();
  long long sum = 0;
  // Read after TheCrowd(), so building the crowd is not counted.
  const long long before = g_allocations.load();
  for (auto _ : state) {
    for (std::size_t i = 0; i < crowd.entities.size(); ++i) {
      // Each entity is marked and read before the next one is touched. The event names the entity
      // and the read goes to its controller, so this depends on the shared order of the two
      // vectors.
      EntityEventSystem::SendEvent(EventType::StatsDirty, crowd.entities[i].get());
      sum += crowd.stats[i]->GetStat(StatType::Health);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["tables_per_frame"] = static_cast<double>(crowd.entities.size());
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["errors_logged"] = crowd.e.log().Count(engine::LogType::Error);
}
BENCHMARK(BM_RecomputeAll)->Unit(benchmark::kMicrosecond);

void BM_CachedReads(benchmark::State& state) {
  Crowd& crowd = TheCrowd();
  // Brings every table up to date before counting starts; otherwise tables that an earlier
  // benchmark left dirty would be charged to the cached reads.
  for (StatsController* stats : crowd.stats) stats->Stats();
  long long sum = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    for (StatsController* stats : crowd.stats) {
      // Even reads take Defence and odd ones Health, five of each, which makes 5000 reads per
      // iteration over the 500 entities.
      for (int read = 0; read < 10; ++read)
        sum += stats->GetStat(read % 2 ? StatType::Health : StatType::Defence);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CachedReads)->Unit(benchmark::kMicrosecond);

// Baseline: the same reads straight from one plain table per entity.
void BM_PlainTableReads(benchmark::State& state) {
  Crowd& crowd = TheCrowd();
  std::vector<StatTable> tables;
  // The tables are put in a vector of their own, so the loop below reads them without going
  // through StatsController.
  for (StatsController* stats : crowd.stats) tables.push_back(stats->Stats());
  long long sum = 0;
  for (auto _ : state) {
    for (const StatTable& table : tables) {
      // Follows the same pattern of stats as BM_CachedReads, so the difference between the two is
      // the price of GetStat.
      for (int read = 0; read < 10; ++read) sum += table.at(read % 2 ? StatType::Health : StatType::Defence);
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlainTableReads)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
