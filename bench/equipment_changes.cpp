// A hundred remote players in view, each receiving three equipment changes in the same frame (a sword
// and a cape put on and a helmet taken off, then back): every change is applied to the data and the
// avatar in message order. Reports the frames until all have been applied and the longest frame, which
// should stay within three frames and 2 ms on one core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/render/mesh_renderer.h"
#include "entities/appearance/body_mesh_slot.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/appearance/player_slots.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/players/player_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

constexpr int kBenchRemote = 100;
constexpr std::int32_t kBenchSword = 1, kBenchHelm = 2, kBenchCape = 3;

class BenchWearers : public PlayerManager {
 protected:
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    auto& actions = body.AddComponent<CharacterActionsController>();
    // The shared skeleton's attach points, so that each model hangs where a real body's would.
    CharacterSkeleton::Build(body);
    body.AddComponent<PlayerSlots>();
    player->SetBody(&body);
    player->CharacterActionsController = &actions;
    player->AddController(std::make_shared<EquipmentInventoryController>(player->SpawnPlayerData->EquipmentItems));
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  void ReleasePlayerBody(engine::SceneObject&) override {}
};

std::shared_ptr<EquipmentInventorySlot> BenchSlot(std::int32_t itemId) {
  auto slot = std::make_shared<EquipmentInventorySlot>();
  slot->ItemId = itemId;
  slot->SlotId = static_cast<std::int16_t>(itemId);
  return slot;
}

std::shared_ptr<ServerSpawnPlayerPacket> BenchSpawn(bool withHelm) {
  auto message = std::make_shared<ServerSpawnPlayerPacket>();
  message->ServerInstanceId = Guid::NewGuid();
  message->PlayerGuid = Guid::NewGuid();
  message->CharacterData = std::make_shared<CharacterData>();
  message->CharacterData->PlayerGuid = message->PlayerGuid;
  if (withHelm) message->EquipmentItems = {BenchSlot(kBenchHelm)};
  return message;
}

std::shared_ptr<ServerPacket> BenchChange(std::vector<std::int32_t> on, std::vector<std::int32_t> off) {
  auto change = std::make_shared<ServerChangeEquipmentItemPacket>();
  for (std::int32_t id : on) change->Equipped.push_back(BenchSlot(id));
  for (std::int32_t id : off) change->UnEquipped.push_back(BenchSlot(id));
  return change;
}

struct BenchWorld {
  BenchWorld() {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    BundleGroupData_Items group;
    const std::tuple<std::int32_t, ItemTypes, BodyPartLocation, const char*> items[] = {
        {kBenchSword, ItemTypes::MainHand, BodyPartLocation::RightHand, "Weapons/Sword"},
        {kBenchHelm, ItemTypes::Head, BodyPartLocation::Head, "Helmets/Iron"},
        {kBenchCape, ItemTypes::Cape, BodyPartLocation::Back, "Capes/Red"}};
    for (const auto& [id, type, location, path] : items) {
      auto item = std::make_shared<EquipableItem>();
      item->ServerData().ServerId = id;
      item->ItemData().Type = type;
      item->HasBodyMeshSlot = true;
      item->TemplateAttachBodyLocation = location;
      item->TemplatePath = path;
      group.Objects.push_back(item);
    }
    common.AddComponent<ItemDefinitionManager>().BuildTables(group);
    // Each model a rigid part, loaded as the real items' are.
    for (const auto& [id, type, location, path] : items) {
      e.assets().RegisterPrefab(path, [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& part = scene.CreateObject("BenchPart", parent);
        part.AddComponent<BodyMeshSlot>();
        part.AddComponent<engine::MeshRenderer>();
        return part;
      });
    }
    players = &common.AddComponent<BenchWearers>();
    e.Frame();
    players->AddLocalPlayer(BenchSpawn(false));
    players->SpawnLocalPlayer();
    for (int i = 0; i < kBenchRemote; ++i) {
      auto player = std::make_shared<PlayerEntity>(BenchSpawn(true));
      players->SpawnRemotePlayer(player);
      remote.push_back(player.get());
    }
    for (int i = 0; i < 10; ++i) e.Frame();
  }

  bool Settled(bool dressed) const {
    return std::all_of(remote.begin(), remote.end(), [dressed](PlayerEntity* p) {
      const auto& shown = p->Body()->GetComponent<PlayerSlots>()->Overrides();
      return dressed ? shown.size() == 2 && !shown.count(BodyPartLocation::Head)
                     : shown.size() == 1 && shown.count(BodyPartLocation::Head);
    });
  }

  engine::Engine e;
  BenchWearers* players = nullptr;
  std::vector<PlayerEntity*> remote;
};

void BM_ThreeChangesForAHundredPlayersInOneFrame(benchmark::State& state) {
  BenchWorld w;
  const std::shared_ptr<ServerPacket> dress[] = {BenchChange({kBenchSword}, {}), BenchChange({kBenchCape}, {}),
                                                 BenchChange({}, {kBenchHelm})};
  const std::shared_ptr<ServerPacket> undress[] = {BenchChange({}, {kBenchSword}), BenchChange({}, {kBenchCape}),
                                                   BenchChange({kBenchHelm}, {})};
  bool dressed = false;
  double longestFrameMs = 0;
  int mostFrames = 0;
  for (auto _ : state) {
    dressed = !dressed;
    for (PlayerEntity* p : w.remote)
      for (const auto& message : dressed ? dress : undress) p->PacketInstanceObserver()->Invoke(message);
    int frames = 0;
    while (!w.Settled(dressed) && frames < 30) {
      const auto start = std::chrono::steady_clock::now();
      w.e.Frame();
      longestFrameMs = std::max(
          longestFrameMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      ++frames;
    }
    mostFrames = std::max(mostFrames, frames);
  }
  state.counters["frames_to_apply_max"] = mostFrames;
  state.counters["longest_frame_ms"] = longestFrameMs;
}

BENCHMARK(BM_ThreeChangesForAHundredPlayersInOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
