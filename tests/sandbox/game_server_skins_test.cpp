// Applying skins on the sandbox game server, against a bare transport client: every refusal refuses the
// whole request and changes nothing; an honoured request answers the changed stacks in one update.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_social.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

// Sends a table of skin changes to a running GameServer and checks, after each, the answer and the
// skins left in the stored bag. The fixture defines the gear and skins, stores an account with
// four stacks and grants it three of the four skins. All steps share one client and one account,
// so each starts from the bag the previous step left. The refusals come first and must leave that
// bag as it was stored; the two honoured steps then build on each other.
constexpr std::int32_t kSkinsSword = 40, kSkinsHelm = 41, kSkinsPick = 42, kSkinsTwine = 43;
// 64 is defined just like 61 but is left out of the grant in SetUp, so ownership is what tells the
// two sword skins apart.
constexpr std::int32_t kSwordSkin = 61, kBowSkin = 62, kHelmSkin = 63, kUnownedSwordSkin = 64;

// Fills in the item the caller made and registers it under its id in the three lookups of
// SandboxItems. The caller picks the class, so one helper serves equipment, craft items and
// consumable skins.
std::shared_ptr<Item> DefineSkinsItem(SandboxItems& items, std::shared_ptr<Item> item, std::int32_t id, ItemTypes type,
                                      ItemSubCategory sub, WeaponTypes weapon = WeaponTypes::None) {
  item->ServerData().ServerId = id;
  item->ItemData().Name = "Item " + std::to_string(id);
  item->ItemData().Type = type;
  item->ItemData().ItemSubCategory = sub;
  item->ItemData().WeaponType = weapon;
  item->ItemData().ItemStackSize = 1;
  items.Objects[id] = item;
  items.Names[id] = item->ItemData().Name;
  // Taken from ItemData after its fields are set, so this line has to stay below them.
  items.Definitions[id] = item->ItemData();
  return item;
}

// Makes a single item with no skin. The stored bag and the requests both use it, so they agree on
// item, slot and count.
InventorySlot SkinsStack(std::int32_t itemId, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.SlotId = slotId;
  slot.ItemCount = 1;
  return slot;
}

class GameServerSkinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    auto items = std::make_shared<SandboxItems>();
    DefineSkinsItem(*items, std::make_shared<EquipableItem>(), kSkinsSword, ItemTypes::MainHand, ItemSubCategory::Sword,
                    WeaponTypes::Sword);
    DefineSkinsItem(*items, std::make_shared<EquipableItem>(), kSkinsHelm, ItemTypes::Head,
                    ItemSubCategory::HelmetArmour);
    // The pickaxe goes in the main hand like the sword but has another subcategory and weapon
    // type, so the tool step shows that the hand slot alone does not make an item skinnable.
    DefineSkinsItem(*items, std::make_shared<EquipableItem>(), kSkinsPick, ItemTypes::MainHand,
                    ItemSubCategory::Pickaxe, WeaponTypes::PickAxe);
    DefineSkinsItem(*items, std::make_shared<Item>(), kSkinsTwine, ItemTypes::CraftItem, ItemSubCategory::Raw);
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // others are converted to it.
    for (auto [id, sub] : {std::pair{kSwordSkin, ItemSubCategory::SwordSkin}, {kBowSkin, ItemSubCategory::BowSkin},
                           {kHelmSkin, ItemSubCategory::HeadSkin}, {kUnownedSwordSkin, ItemSubCategory::SwordSkin}})
      DefineSkinsItem(*items, std::make_shared<ConsumableItem>(), id, ItemTypes::Consumable, sub);
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Items = items;
    // The server and the fixture share this object, which is why skins granted after Start still
    // count.
    options.Social = social;
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
    SandboxAccount account = store->Create(AuthType::Device, kDevice, 1);
    AccountStore::GiveCharacter(account, "Maelis");
    account.StarterBagDue = false;
    InventorySlot helm = SkinsStack(kSkinsHelm, 2);
    // The helm starts out skinned, so a refused request that wrongly cleared or replaced a skin
    // would show in the stored bag.
    helm.Skin = SkinSlot{kHelmSkin};
    // StoredSkins reports in this order: sword, helm, pick, twine. The starting bag therefore
    // reads 0, 63, 0, 0.
    account.Bag = {SkinsStack(kSkinsSword, 1), helm, SkinsStack(kSkinsPick, 3), SkinsStack(kSkinsTwine, 4)};
    store->Update(account);
    accountId = account.AccountId;
    social->GrantSkins(account.PlayerGuid, {kSwordSkin, kBowSkin, kHelmSkin});
  }

  // The skin each stack of the stored bag wears, 0 for none, in bag order.
  std::vector<std::int32_t> StoredSkins() const {
    std::vector<std::int32_t> skins;
    // Read from the store on each call, so it shows what the server saved and not what it told the
    // client.
    const std::optional<SandboxAccount> stored = store->FindById(accountId);
    for (const auto& s : stored->Bag) skins.push_back(s.Skin ? s.Skin->ItemId : 0);
    return skins;
  }
  // Puts all the changes into one message, in the order given; the check of the answer relies on
  // that order. A skin id of 0 asks for the skin to be taken off.
  static ClientUpdateItemSkinPacket Apply(std::vector<std::pair<InventorySlot, std::int32_t>> changes) {
    ClientUpdateItemSkinPacket message;
    message.ClientPacketType = ClientPacketType::ClientUpdateItemSkinPacket;
    for (auto& [stack, skin] : changes) {
      auto skinned = std::make_shared<SkinnedSlot>();
      skinned->InventorySlot.Set(std::make_shared<InventorySlot>(stack));
      skinned->SkinItemId = skin;
      message.SkinnedSlots.push_back(skinned);
    }
    return message;
  }

  static constexpr const char* kDevice = "device-skins-server";
  vhtest::TempFolder folder;
  std::shared_ptr<SandboxSocial> social = std::make_shared<SandboxSocial>();
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
};

TEST_F(GameServerSkinsTest, RefusalsRefuseTheWholeRequestAndChangesComeInOneUpdate) {
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login(kDevice);
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
  // This helm carries no skin although the stored one does, so the honoured steps also show that a
  // request need not repeat the skin a stack wears.
  const InventorySlot sword = SkinsStack(kSkinsSword, 1), helm = SkinsStack(kSkinsHelm, 2);
  struct Step {
    const char* what;
    std::vector<std::pair<InventorySlot, std::int32_t>> changes;
    // Empty when the request is to be honoured. The twine row asks for skin 0 and is still
    // refused, so the kind of item matters even when no skin is put on.
    std::optional<InfoTypes> refusal;
    // In the two refused rows that hold two changes, the sword's change is good by itself. A
    // server applying changes one by one would leave 61 at the front here, not 0.
    std::vector<std::int32_t> skinsAfter;
  } steps[] = {
      {"a stack the bag lacks", {{sword, kSwordSkin}, {SkinsStack(kSkinsSword, 9), kSwordSkin}},
       InfoTypes::ItemDoesntExist, {0, kHelmSkin, 0, 0}},
      {"a skin not owned", {{sword, kUnownedSwordSkin}}, InfoTypes::SkinUnknown, {0, kHelmSkin, 0, 0}},
      {"a tool no skin dresses", {{SkinsStack(kSkinsPick, 3), kSwordSkin}}, InfoTypes::CantBeSkinned,
       {0, kHelmSkin, 0, 0}},
      {"a craft item", {{SkinsStack(kSkinsTwine, 4), 0}}, InfoTypes::CantBeSkinned, {0, kHelmSkin, 0, 0}},
      {"a helmet skin on the sword", {{sword, kHelmSkin}}, InfoTypes::SkinIncorrectType, {0, kHelmSkin, 0, 0}},
      {"a bow skin on the sword", {{sword, kBowSkin}}, InfoTypes::SkinIncorrectType, {0, kHelmSkin, 0, 0}},
      {"a good change beside a wrong one", {{sword, kSwordSkin}, {helm, kSwordSkin}}, InfoTypes::SkinIncorrectType,
       {0, kHelmSkin, 0, 0}},
      {"the sword skinned, the helm's skin taken off", {{sword, kSwordSkin}, {helm, 0}}, std::nullopt,
       {kSwordSkin, 0, 0, 0}},
      {"the helm skinned again, the sword kept", {{sword, kSwordSkin}, {helm, kHelmSkin}}, std::nullopt,
       {kSwordSkin, kHelmSkin, 0, 0}},
  };
  // Totals of the answers expected so far; after the nine steps they stand at seven refusals and
  // two updates.
  std::size_t infos = 0, updates = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    client.Send(Apply(step.changes));
    (step.refusal ? infos : updates) += 1;
    // Waits on both totals at once, so an update sent for a refused request, or a refusal of a
    // good one, does not pass as the answer.
    ASSERT_TRUE(client.PumpUntil([&] {
      return client.Of<ServerInfoPacket>().size() == infos && client.Of<ServerUpdateBagItemsPacket>().size() == updates;
    }));
    if (step.refusal) {
      EXPECT_EQ(client.Of<ServerInfoPacket>().back()->Information, step.refusal);
    } else {
      const auto& answer = client.Of<ServerUpdateBagItemsPacket>().back()->InventorySlots;
      // The last step names the sword with the skin it already wears, and the update still has to
      // list both stacks.
      ASSERT_EQ(answer.size(), step.changes.size());
      for (std::size_t i = 0; i < answer.size(); ++i) {
        EXPECT_EQ(answer[i]->ItemId, step.changes[i].first.ItemId);
        // A stack without a skin reads as 0, the same value that asked for its removal.
        EXPECT_EQ(answer[i]->Skin ? answer[i]->Skin->ItemId : 0, step.changes[i].second);
      }
    }
    // Read without a further wait, so the change must be saved by the time the client has its
    // answer.
    EXPECT_EQ(StoredSkins(), step.skinsAfter);
  }
}

}  // namespace
}  // namespace varnhold
