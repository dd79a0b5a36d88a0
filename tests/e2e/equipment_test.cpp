// Worn equipment end to end: the running client equips a sabre from its bag and takes it off again through
// the sandbox's answers (the avatar shows it, the world's reach follows it), a refused equip shows its
// info with the loading taken down, and another player's new weapon shows on that player's body.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include <future>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "entities/appearance/player_slots.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/player_tasks_controller.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/bare_game_client.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/info_types.h"
#include "ui/framework/popup_manager.h"
#include "client/sample_pack_world.h"

namespace varnhold {
namespace {

// Checks a worn item from several sides: the client's equipment controller, the model drawn in the
// right hand and the reach the server holds for the player. Items are given on the server, found
// again in the client's bag, and then equipped or socketed through the bag controller. As the
// answers arrive later, the tests wait for the state and for the loading popup to close. In the
// test with another player, a bare client in the same process sends the packets and has to be
// polled inside the waits. The last fixture stores a job in the account and reads it back after
// the spawn.
constexpr const char* kWearDevice = "device-wear";
constexpr const char* kWearWitness = "device-wear-witness";
// The Fenwarden Sabre: a sword of reach 3 drawn in the right hand.
constexpr std::int32_t kWearBlade = 482;
// Compared as a whole string with the right-hand entry of the body's overrides.
constexpr const char* kWearBladeModel = "Assets/Prefabs/Items/ReedcutterBlade.prefab";

class EquipmentEndToEnd : public SamplePackWorldTest {
 protected:
  EquipmentEndToEnd() : SamplePackWorldTest(kWearDevice, "Wren") {}

  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  EquipmentInventoryController* Worn() const { return Local()->GetController<EquipmentInventoryController>(); }
  // Finds a sabre that is not worn, or null while none has arrived, which lets it serve as a wait
  // condition. Once the sabre is equipped it is skipped, so a test that wants to take it off has
  // to keep the pointer.
  std::shared_ptr<InventorySlot> Blade() const {
    for (const auto& slot : Bag()->Data().ToList())
      if (slot->ItemId == kWearBlade && !Worn()->IsEquipped(*slot)) return slot;
    return nullptr;
  }
  // The info text may carry rich-text tags, which are stripped before the search in the dumped UI.
  bool InfoShown(InfoTypes code) { return DumpUi(e).find(engine::StripRichText(InfoText(code))) != std::string::npos; }
  // An empty string can mean no body, no slots component or nothing in the right hand. Tests that
  // expect a weapon therefore wait for the exact model path.
  static std::string InRightHand(const PlayerEntity& player) {
    auto* slots = player.Body() ? player.Body()->GetComponent<PlayerSlots>() : nullptr;
    if (!slots) return "";
    const PlayerSlots::Parts parts = slots->Overrides();
    auto it = parts.find(BodyPartLocation::RightHand);
    return it == parts.end() ? "" : it->second;
  }
  // The world's reach for the local player, read on the server's thread.
  std::optional<std::int32_t> WorldReach() {
    std::future<std::optional<std::int32_t>> reach = servers.Game(0).PlayerReach(Local()->ServerGuid());
    bool ready = false;
    // Polls with a zero timeout so that the client keeps running while the server's thread
    // answers. The single equals sign is intended: it stores the result for the line below.
    EXPECT_TRUE(Run([&] { return ready = reach.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // Calling get on a future that is not ready would block the test, so a timeout yields nullopt
    // instead.
    return ready ? reach.get() : std::nullopt;
  }
};

TEST_F(EquipmentEndToEnd, ABladeIsEquippedAndTakenOffByTheServersAnswers) {
  ClientScenes::Start(e);
  ASSERT_TRUE(Run([&] {
    // The tap is repeated on each pass until the map is entered, so it does not matter when the
    // play button becomes available.
    SamplePackClient::TapPlay(e, *view);
    return Has("map: entered") && LocalReady();
  })) << Seen();
  InventorySlot given;
  given.ItemId = kWearBlade;
  given.ItemCount = 1;
  given.Durability = 50;
  servers.Game(0).GiveItems(Account().AccountId, {given}, true);
  ASSERT_TRUE(Run([&] { return Blade() != nullptr; })) << Seen();
  // Kept for the whole test, because Blade() no longer returns this stack while it is worn.
  const std::shared_ptr<InventorySlot> blade = Blade();

  Bag()->EquipItem(blade, false);
  // Being worn is not enough: the loading popup raised for the request has to be gone too.
  ASSERT_TRUE(Run([&] { return Worn()->IsEquipped(*blade) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();
  ASSERT_NE(Worn()->EquippedWeapon(), nullptr);
  EXPECT_EQ(Worn()->EquippedWeapon()->ServerData().ServerId, kWearBlade);
  EXPECT_EQ(Worn()->GetEquippedWeaponType(false), WeaponTypes::Sword);
  // The drawn model gets its own wait, since the body may follow the equipment state later.
  ASSERT_TRUE(Run([&] { return InRightHand(*Local()) == kWearBladeModel; })) << Seen();
  EXPECT_EQ(WorldReach(), 3);

  Bag()->UnEquipItem(blade);
  ASSERT_TRUE(Run([&] { return !Worn()->IsEquipped(*blade) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();
  ASSERT_TRUE(Run([&] { return InRightHand(*Local()).empty(); })) << Seen();
  // Without the sabre the server's reach is compared with the client's own attack range, so both
  // sides have to agree without a fixed number here.
  EXPECT_EQ(WorldReach(), Worn()->AttackRange());

  // A stack the server's bag does not hold: refused with its info, nothing worn, the loading down.
  auto missing = std::make_shared<InventorySlot>(*blade);
  // Changed on a copy, so the real stack in the bag keeps its slot. Item 482 is still valid; only
  // slot 99 makes the request one the server must refuse.
  missing->SlotId = 99;
  Bag()->EquipItem(missing, false);
  ASSERT_TRUE(Run([&] { return InfoShown(InfoTypes::ItemDoesntExist) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();
  EXPECT_FALSE(Worn()->IsEquipped(*missing));
}

// The bare client plays the other player by packets alone, while the real client under test only
// watches.
TEST_F(EquipmentEndToEnd, AnotherPlayersNewWeaponShowsOnItsBody) {
  SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kWearWitness, "Osk");
  const std::int32_t witnessAccount = servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kWearWitness)->AccountId;
  InventorySlot given;
  given.ItemId = kWearBlade;
  given.ItemCount = 1;
  given.Durability = 50;
  // Given before the other player signs in, so that the sabre is already in the bag its spawn
  // packet carries.
  servers.Game(0).GiveItems(witnessAccount, {given}, false);
  EnterWorld();

  BareClient other(servers.Game(0).Port());
  ASSERT_TRUE(Run([&] {
    other.Poll();
    return other.Connected;
  }));
  other.Login(kWearWitness);
  ASSERT_TRUE(Run([&] {
    other.Poll();
    return !other.Of<ServerSpawnPlayerPacket>().empty();
  }));
  // Supplies the other player's guid, used to find its entity in the real client, and its bag with
  // the slot ids the server assigned.
  const auto self = other.Of<ServerSpawnPlayerPacket>()[0];
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  other.Send(loaded);
  PlayerEntity* seen = nullptr;
  ASSERT_TRUE(Run([&] {
    other.Poll();
    if (auto* players = PlayerManager::Instance()) {
      // Matched by guid, and only once the body exists. The wait also needs the equipment
      // controller to have finished initializing, as the right hand and the worn state are read
      // from here on.
      for (const auto& [id, p] : players->RemotePlayers())
        if (p && p->PlayerGuid == self->PlayerGuid && p->Body()) seen = p.get();
    }
    return seen && seen->GetController<EquipmentInventoryController>() &&
           seen->GetController<EquipmentInventoryController>()->FinishedInitialize();
  })) << Seen();
  // Used only in the failure message further down, to tell a hand that never changed from one that
  // shows the wrong model.
  const std::string before = InRightHand(*seen);

  std::shared_ptr<InventorySlot> sabre;
  for (const auto& stack : self->BagInventory)
    if (stack && stack->ItemId == kWearBlade) sabre = stack;
  ASSERT_NE(sabre, nullptr);
  ClientEquipBagItemPacket equip;
  equip.ClientPacketType = ClientPacketType::ClientEquipBagItemPacket;
  equip.InventorySlot.Set(sabre);
  other.Send(equip);

  // The client keeps the other player's worn stack in its bag and draws the sabre in its hand.
  auto* worn = seen->GetController<EquipmentInventoryController>();
  // The bare client is polled on each pass as well, so its connection is served while the real
  // client waits for the change.
  ASSERT_TRUE(Run([&] {
    other.Poll();
    return worn->IsEquipped(kWearBlade) && InRightHand(*seen) == kWearBladeModel;
  })) << Seen() << " right hand before: " << before;
  EXPECT_NE(seen->GetController<BagInventoryController>()->GetItem(kWearBlade, sabre->SlotId, false), nullptr);
  EXPECT_EQ(worn->GetEquippedWeaponType(false), WeaponTypes::Sword);
  // The local player's own equipment did not change.
  EXPECT_FALSE(Worn()->IsEquipped(kWearBlade));
}

TEST_F(EquipmentEndToEnd, AGemGoesIntoTheSabresSocket) {
  constexpr std::int32_t kWearGem = 190;
  EnterWorld();
  InventorySlot sabre;
  sabre.ItemId = kWearBlade;
  sabre.ItemCount = 1;
  sabre.Durability = 50;
  InventorySlot gems;
  gems.ItemId = kWearGem;
  gems.ItemCount = 2;
  servers.Game(0).GiveItems(Account().AccountId, {sabre, gems}, false);
  std::shared_ptr<InventorySlot> piece, gem;
  ASSERT_TRUE(Run([&] {
    // Both pointers are looked up again on each pass, so they refer to stacks from the same state
    // of the bag.
    piece = Blade();
    gem = nullptr;
    for (const auto& slot : Bag()->Data().ToList())
      if (slot->ItemId == kWearGem) gem = slot;
    return piece && gem;
  })) << Seen();

  // The last argument is a zero-based socket index: 1 fills the second socket, which is why the
  // wait expects two sockets and the gem at index 1.
  Bag()->SocketItem(gem, piece, 1);
  ASSERT_TRUE(Run([&] {
    // Read from the bag again instead of through piece, as an update may replace the stack object.
    const auto held = Bag()->GetItem(kWearBlade, piece->SlotId, false);
    return held && held->Sockets && held->Sockets->size() == 2 && (*held->Sockets)[1].ItemId == kWearGem &&
           !PopupManager::Instance()->IsLoadingShown();
  })) << Seen();
  // One of the two gems is used, however the bag stacked them.
  std::int32_t gemsLeft = 0;
  for (const auto& slot : Bag()->Data().ToList())
    if (slot->ItemId == kWearGem) gemsLeft += slot->ItemCount;
  EXPECT_EQ(gemsLeft, 1);
}

// The account keeps a worker job; the spawn carries it to the local player's job list.
class WorkerJobsEndToEnd : public SamplePackWorldTest {
 protected:
  WorkerJobsEndToEnd() : SamplePackWorldTest("device-jobs", "Ysolde") {}
  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, Device());
    PlayerTask job;
    job.SlotType = PlayerTaskSlotType::Second;
    job.WorkStaticObjectId = 70;
    job.RecipeItemId = 150;
    job.TotalItemCount = 3;
    // The account stores each job as text: the serialized bytes in Base64. The spawn has to bring
    // the same values back to the client.
    account.TaskBodies = {SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(job))};
    servers.Accounts()->Accounts().Update(account);
  }
};

TEST_F(WorkerJobsEndToEnd, TheSpawnCarriesTheAccountsWorkerJobs) {
  EnterWorld();
  auto* jobs = Local()->GetController<PlayerTasksController>();
  ASSERT_NE(jobs, nullptr);
  ASSERT_EQ(jobs->PlayerTasks().size(), 1u);
  EXPECT_EQ(jobs->PlayerTasks()[0]->SlotType, PlayerTaskSlotType::Second);
  EXPECT_EQ(jobs->PlayerTasks()[0]->TotalItemCount, 3);
  // The job sits in the second slot, yet the count is 1: occupied slots are counted, not the
  // highest slot in use.
  EXPECT_EQ(jobs->UsedSlotsCount(), 1);
}

}  // namespace
}  // namespace varnhold
