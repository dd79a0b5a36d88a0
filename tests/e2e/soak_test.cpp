// Many connect, play and disconnect cycles keep the client's memory and open sockets flat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/game_harness.h"
#include "support/sanitizers.h"


namespace varnhold {
namespace {

// Counts the entries of /proc/self/fd. The iterator's own descriptor is among them in each call,
// so it cancels out when two counts are compared.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The second field of statm is resident pages, scaled here to kB: with 4096-byte pages, 500 pages
// give 2000. A failed read gives 0.
long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(SessionSoakTest, TwoHundredCyclesKeepMemoryAndSocketsFlat) {
  vhtest::SandboxServers servers;
  servers.Accounts().AddAccountWithCharacter(AuthType::Device, "device-soak", "Soaker");
  vhtest::GameClient client(servers, {.DeviceId = "device-soak"});
  ASSERT_TRUE(client.SignIn());
  const auto channel = client.Manager().ChannelInstance;
  auto spawns = client.Collect<ServerSpawnPlayerPacket>();
  client.Manager().SetInitialLoadComplete();

  std::size_t descriptors = 0;
  long resident = 0;
  constexpr int kWarmUp = 20;
  constexpr int kCycles = 200;
  for (int cycle = 0; cycle < kWarmUp + kCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    // Both totals grow across cycles, so the waits below look for growth past these marks, not for
    // a fixed count.
    const std::size_t connects = client.Connects.size();
    const std::size_t spawned = spawns->size();
    if (cycle == 0) {
      client.Manager().Connect();
    } else {
      client.Manager().SetReconnectChannel(channel);
      client.Manager().Reconnect();
    }
    ASSERT_TRUE(client.RunUntil([&] { return client.Connects.size() > connects; }));
    PacketObserver::Instance().HandlePacketQueue();
    ASSERT_TRUE(client.RunUntil([&] { return spawns->size() > spawned; }));
    client.Send(std::make_shared<ClientLoadingCompletePacket>());
    client.Manager().Disconnect(false);
    // Waiting for the server to drop the peer keeps one cycle's connection out of the next cycle
    // and out of the counts below.
    ASSERT_TRUE(client.RunUntil([&] { return servers.Game(0).ConnectedPeers() == 0; }));
    // Taken at the end of cycle 19, so first-use allocations fall in the baseline and the 200
    // cycles after it are measured.
    if (cycle == kWarmUp - 1) {
      descriptors = OpenDescriptors();
      resident = ResidentKilobytes();
    }
  }
  EXPECT_LE(OpenDescriptors(), descriptors);
#if defined(VH_UNDER_ASAN)
  // The sanitizer's quarantine keeps freed memory resident; its leak check at exit covers this build.
  (void)resident;
#else
  // 8192 kB over 200 cycles tolerates about 41 kB a cycle, while descriptors get no slack.
  EXPECT_LT(ResidentKilobytes() - resident, 8 * 1024) << "kB before: " << resident;
#endif
  EXPECT_TRUE(client.Host().Dialogs.empty());
}

}  // namespace
}  // namespace varnhold
