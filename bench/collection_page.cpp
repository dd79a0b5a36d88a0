// The collection book's screen over 3,000 collectable definitions of one kind, 500 of them owned, open on
// that kind: one equipment change (the event the equipment controller raises after a change) refreshes
// the shown page, which filters, orders and binds the entries again. Goal: under 2 ms per change on one
// core; reported as this thread's processor time per change.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "bench_support.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/players/player_manager.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "meta/collections/collections_controllers.h"
#include "meta/collections/collections_window.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {
namespace {

constexpr int kPageDefinitions = 3000;
constexpr int kPageOwned = 500;
constexpr std::int32_t kPageFirstId = 10000;

// What the player wears, as the equipment controller reports it.
class PageWornItems : public Controller, public IEquipmentInventoryController {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::shared_ptr<EquipmentInventorySlot> GetEquippedSlot(ItemTypes) const override { return nullptr; }
  std::shared_ptr<IItem> EquippedWeapon() const override { return nullptr; }
  std::vector<std::shared_ptr<EquipmentInventorySlot>> EquippedSlots() const override { return worn; }
  std::vector<std::shared_ptr<EquipmentInventorySlot>> worn;
};

class PageReaders : public PlayerManager {
 protected:
  // PageWorld fetches both controllers right after the spawn and uses them without a null check,
  // so both must be added here.
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    player->CharacterActionsController = &body.AddComponent<CharacterActionsController>();
    player->SetBody(&body);
    player->AddController(std::make_shared<PlayerCollectionsController>());
    player->AddController(std::make_shared<PageWornItems>());
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  void ReleasePlayerBody(engine::SceneObject&) override {}
};

struct PageWorld {
  PageWorld() {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    // How the HUD finds a player's worn items. An entity that is not a NetworkEntity gives null.
    HudServices::SetController<IEquipmentInventoryController>(
        [](INetworkEntity& entity) -> IEquipmentInventoryController* {
          const auto* owner = dynamic_cast<const NetworkEntity*>(&entity);
          return owner ? owner->FindController<PageWornItems>() : nullptr;
        });
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    BundleGroupData_Items group;
    for (int i = 0; i < kPageDefinitions; ++i) {
      auto item = std::make_shared<EquipableItem>();
      item->ServerData().ServerId = kPageFirstId + i;
      item->ItemData().Type = ItemTypes::Head;
      item->ItemData().Rarity = static_cast<ItemRarity>(i % 5);
      item->ItemData().CanAddToCollections = true;
      // Indexes 0, 10, 20 and so on are hidden by default: 300 of the 3,000, which leaves 2,700
      // that are not.
      item->ItemData().DefaultHideFromCollection = i % 10 == 0;
      group.Objects.push_back(item);
    }
    common.AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& players = common.AddComponent<PageReaders>();
    e.Frame();
    auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
    spawn->ServerInstanceId = Guid::NewGuid();
    spawn->PlayerGuid = Guid::NewGuid();
    spawn->CharacterData = std::make_shared<CharacterData>();
    spawn->CharacterData->PlayerGuid = spawn->PlayerGuid;
    players.AddLocalPlayer(spawn);
    players.SpawnLocalPlayer();
    local = PlayerManager::LocalPlayer();
    worn = local->GetController<PageWornItems>();
    auto whole = std::make_shared<ServerCollectionGetItemsPacket>();
    for (int i = 0; i < kPageOwned; ++i) {
      auto entry = std::make_shared<CollectionItem>();
      // The step is 3000 / 500 = 6, so the owned ids are 10000, 10006 and on to 12994, spread over
      // the whole range. The division is in integers: with more owned than definitions the step
      // would be 0 and the same id would repeat.
      entry->ItemId = kPageFirstId + i * (kPageDefinitions / kPageOwned);
      whole->CollectionItems.push_back(entry);
    }
    // The definitions and the owned entries are in place before the view is built and shown, so
    // its first page already works on the full data.
    local->GetController<PlayerCollectionsController>()->OnCollectionGetItemsPacket(whole);
    view = CollectionsWindow::Build(e.activeScene()).view;
    e.Frame();
    view->Show(nullptr);
  }
  // The lookup set in the constructor is held by HudServices, reached through static calls, and
  // would otherwise outlast this world. A destructor's body runs before the members go, so the
  // engine still stands at this point.
  ~PageWorld() { HudServices::ResetAll(); }

  engine::Engine e;
  PlayerEntity* local = nullptr;
  PageWornItems* worn = nullptr;
  CollectionView* view = nullptr;
};

void BM_CollectionPageAfterEquipmentChange(benchmark::State& state) {
  PageWorld world;
  auto helm = std::make_shared<EquipmentInventorySlot>();
  // The helm is definition 0, which is both owned and hidden by default.
  helm->ItemId = kPageFirstId;
  double cpuMs = 0;
  bool on = false;
  for (auto _ : state) {
    on = !on;
    // The list flips between one helm and nothing, so no two events in a row report the same
    // equipment. It is built before the first clock reading and so stays out of the figure.
    world.worn->worn = on ? std::vector<std::shared_ptr<EquipmentInventorySlot>>{helm}
                          : std::vector<std::shared_ptr<EquipmentInventorySlot>>{};
    const double before = bench::ThreadCpuMs();
    // The readings cover what listeners do inside this call. No frame runs in the loop, so work
    // put off to a later frame would not be counted.
    EntityEventSystem::SendEvent(EventType::EquipmentInventoryModified, world.local);
    cpuMs += bench::ThreadCpuMs() - before;
  }
  // 3000 * 9 / 10 = 2700, the number of definitions not hidden by default. A page that lists fewer
  // would have less to filter, order and bind, and its time would say nothing about the goal.
  if (world.view->FilteredItems().size() < static_cast<std::size_t>(kPageDefinitions * 9 / 10))
    state.SkipWithError("the page did not list the definitions");
  // Unlike the benchmark's own time, this leaves out the list swap.
  state.counters["cpu_ms_per_change"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["entries"] = static_cast<double>(world.view->FilteredItems().size());
}
BENCHMARK(BM_CollectionPageAfterEquipmentChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
