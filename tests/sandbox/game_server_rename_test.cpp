// The renaming scroll on the sandbox game server, against bare transport clients: the name checked as a new
// character's is, the refusals as info messages that spend nothing, and a rename told to the player and to
// a player who sees it, kept with the account.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bare_game_client.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Drives a running GameServer over its port with two bare clients, one whose bag holds a renaming
// scroll in slot 3 and one whose character owns a name the first may not take. The fixture writes
// both accounts to the store before either client logs in, and Enter brings each client as far as
// its spawn. The test sends the refused renames while the scroll is still there, then one good
// rename, and follows that to both clients and into the store.
constexpr std::int32_t kRenameScrollItem = 702;

class RenameServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    auto items = std::make_shared<SandboxItems>();
    items->NameChangeItems = {kRenameScrollItem};
    items->Names = {{kRenameScrollItem, "Scroll of Renaming"}};
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Items = items;
    options.Maps = testing::SmallWorldMaps();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
    // Create hands back an account that is edited here as a local value; the character, the flag
    // and the bag reach the store with the Update call below.
    SandboxAccount renamer = store->Create(AuthType::Device, "device-renamer", 1);
    AccountStore::GiveCharacter(renamer, "Cerys");
    // The test expects exactly one stack before the rename and none after it, so the bag must hold
    // nothing besides the scroll.
    renamer.StarterBagDue = false;
    InventorySlot scroll;
    scroll.ItemId = kRenameScrollItem;
    scroll.ItemCount = 1;
    // The good rename names this slot; slot 8 in the refused list is left empty on purpose.
    scroll.SlotId = 3;
    renamer.Bag = {scroll};
    store->Update(renamer);
    accountId = renamer.AccountId;
    SandboxAccount other = store->Create(AuthType::Device, "device-watcher", 1);
    AccountStore::GiveCharacter(other, "Taken");
    other.StarterBagDue = false;
    store->Update(other);
  }
  // Connects, logs in, waits for the spawn and then reports loading as complete. The waits use
  // EXPECT because ASSERT needs a function that returns void, so after a failed wait the client is
  // still returned and the test goes on with the failure recorded.
  std::unique_ptr<BareClient> Enter(const char* device) {
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(device);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client->Send(loaded);
    return client;
  }
  // Builds the request with the stack as the client claims to hold it: one scroll in slotId,
  // whether or not the stored bag has it there.
  static ClientUseNameChangeBagItemPacket Rename(std::int16_t slotId, const std::string& name) {
    ClientUseNameChangeBagItemPacket use;
    use.ClientPacketType = ClientPacketType::ClientUseChangeNameBagItemPacket;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = kRenameScrollItem;
    slot->SlotId = slotId;
    slot->ItemCount = 1;
    use.InventorySlot.Set(slot);
    use.Name = name;
    return use;
  }

  // Members are destroyed in reverse order: the server goes before the store it was built on, and
  // the store before the folder that holds its database file.
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
};

TEST_F(RenameServerTest, ANameIsCheckedAsAtCreationAndTheRenameIsToldAndKept) {
  auto renamer = Enter("device-renamer");
  auto watcher = Enter("device-watcher");
  // The watcher sees the renamer (each client's transport sends what it queued when it is polled).
  ASSERT_TRUE(watcher->PumpUntil([&] {
    renamer->Poll();
    // One spawn is the watcher's own, so the second one is the renamer coming into view.
    return watcher->Of<ServerSpawnPlayerPacket>().size() >= 2;
  }));
  // Each row breaks one rule and keeps the rest valid, so the expected info type shows which check
  // refused it. The third row differs from the stored "Taken" in letter case alone.
  const struct {
    const char* what;
    ClientUseNameChangeBagItemPacket use;
    InfoTypes refusal;
  } refused[] = {
      {"an empty name", Rename(3, ""), InfoTypes::InvalidName},
      {"seventeen letters", Rename(3, "Abcdefghijklmnopq"), InfoTypes::InvalidName},
      {"another character's name in other letters", Rename(3, "tAKEN"), InfoTypes::NameTaken},
      {"a scroll the bag does not hold", Rename(8, "Ashwren"), InfoTypes::ItemDoesntExist},
  };
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    SCOPED_TRACE(refused[i].what);
    renamer->Send(refused[i].use);
    ASSERT_TRUE(renamer->PumpUntil([&] {
      watcher->Poll();
      // Received packets pile up over the loop, so the wait is for a running total: one info after
      // the first row, four after the last. Two answers to one request would overshoot the total
      // and fail the wait.
      return renamer->Of<ServerInfoPacket>().size() == i + 1;
    }));
    EXPECT_EQ(renamer->Of<ServerInfoPacket>().back()->Information, refused[i].refusal);
  }
  EXPECT_EQ(store->FindById(accountId)->Bag.size(), 1u) << "no refusal spends the scroll";

  renamer->Send(Rename(3, "Ashwren"));
  ASSERT_TRUE(renamer->PumpUntil([&] { return !renamer->Of<ServerUpdateCharacterPacket>().empty(); }));
  EXPECT_EQ(renamer->Of<ServerUpdateCharacterPacket>()[0]->CharacterData->Name, "Ashwren");
  // Checked without more pumping, so the scroll's removal has to be in by the time the character
  // update is.
  EXPECT_EQ(renamer->Of<ServerDestroyBagItemPacket>().size(), 1u);
  ASSERT_TRUE(watcher->PumpUntil([&] {
    renamer->Poll();
    return !watcher->Of<ServerUpdateCharacterPacket>().empty();
  }));
  EXPECT_EQ(watcher->Of<ServerUpdateCharacterPacket>()[0]->CharacterData->Name, "Ashwren");
  // Both name plates are told the new name, addressed to the renamed character.
  const Guid renamed = renamer->Of<ServerSpawnPlayerPacket>()[0]->ServerInstanceId;
  for (BareClient* client : {renamer.get(), watcher.get()}) {
    ASSERT_TRUE(client->PumpUntil([&] {
      renamer->Poll();
      watcher->Poll();
      return !client->Of<ServerUpdateNamePacket>().empty();
    }));
    EXPECT_EQ(client->Of<ServerUpdateNamePacket>()[0]->Name, "Ashwren");
    EXPECT_EQ(client->Of<ServerUpdateNamePacket>()[0]->ServerInstanceId, renamed);
  }
  const auto kept = store->FindById(accountId);
  EXPECT_EQ(kept->CharacterName, "Ashwren");
  EXPECT_TRUE(kept->Bag.empty());
  // The lookup ignores letter case, so "ashwren" finds the stored "Ashwren".
  EXPECT_TRUE(store->CharacterNameTaken("ashwren"));
  EXPECT_FALSE(store->CharacterNameTaken("Cerys")) << "the old name is free again";
}

}  // namespace
}  // namespace varnhold
