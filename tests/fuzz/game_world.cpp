// Client messages reach the sandbox's world once decoded. Whatever a message asks for, and in whatever
// order, the world must never fault, and neither the player nor the wandering enemy that fights it may
// ever stand on a tile it could not walk to.
#include "protocol/client/client_packet_wire.h"
#include "sandbox/game_world.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <span>

#include "../support/small_world_map.h"
#include "engine/log.h"
#include "fuzz_input.h"
#include "protocol/client/client_packet_serializer.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/time/clock.h"
#include "shared/util/guid.h"

using namespace varnhold;

namespace {

struct Fixture {
  std::shared_ptr<SandboxMaps> Maps = testing::SmallWorldMaps();
  ClientPacketSerializer Serializer;
  Guid Npc = *Guid::TryParse("6f1c2a4e-1b7d-4f7e-9a51-3d2f1e0a9b01");
};

// The map's NPC as an enemy that wanders, fights back and follows.
WorldNpcDefinition Enemy() {
  WorldNpcDefinition enemy;
  enemy.Npc.Type = NpcTypes::Enemy;
  enemy.Npc.RandomWalkRadius = 3;
  enemy.Enemy.emplace();
  enemy.Enemy->Stats.Stats = {StatValue(StatType::Health, 50), StatValue(StatType::Attack, 1),
                              StatValue(StatType::Accuracy, 1)};
  return enemy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  engine::CurrentLog().Clear();
  ManualClock clock;
  GameWorld world(fixture.Maps, clock, [](std::uint32_t, ServerPacket&) {});
  world.DefineNpc(7, Enemy());
  auto seen = std::make_shared<ServerSpawnPlayerPacket>();
  seen->MapId = 3;
  seen->Position = {0, 0};
  seen->MoveSpeed = 4;
  world.Enter(1, seen);
  const SandboxMaps::Map& map = fixture.Maps->Maps.at(3);
  while (size > 0) {
    const std::uint8_t kind = Take<std::uint8_t>(data, size);
    if (kind & 1) {
      // A whole datagram body as the client's codec reads it.
      const std::size_t length = std::min<std::size_t>(Take<std::uint8_t>(data, size), size);
      try {
        if (auto message = fixture.Serializer.Deserialize(std::span<const std::uint8_t>(data, length)))
          world.Handle(1, *message);
      } catch (const std::exception&) {
        // The server logs and drops what does not decode.
      }
      data += length;
      size -= length;
    } else {
      ClientMoveEntityPacket move;
      const std::uint8_t tiles = Take<std::uint8_t>(data, size) % 8;
      for (std::uint8_t i = 0; i < tiles; ++i) {
        const auto x = Take<std::int32_t>(data, size);
        move.Path.push_back({x, Take<std::int32_t>(data, size)});
      }
      world.Handle(1, move);
    }
    clock.Advance(TimeSpan::FromMilliseconds(Take<std::uint16_t>(data, size)));
    world.Tick();
    if (!map.IsWalkable(*world.PlayerTile(1)) || !map.IsWalkable(*world.NpcTile(fixture.Npc))) std::abort();
  }
  return 0;
}
