// The collection book and skins on the sandbox game server, against a bare transport client: each request
// in turn with its answer or refusal, and the bag stacks the book lends for the entries it wears.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "net/rsa_utils.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_social.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

// Plays one long conversation between a transport client and a running game server about a
// player's collection book, then asks for the book and the skins. The fixture fills an item
// catalogue and an account, the helpers build the requests, and a table of steps sends them in
// order over one connection. Every step builds on the bag, book and worn piece left by the steps
// before it, so neither the rows nor their running totals can be moved alone. The end state is
// read from the account store and the shared social object as well as from the messages.
constexpr std::int32_t kBookCirclet = 30, kBookHelm = 31, kBookFeather = 32, kBookCharm = 33;

// Registers one item under the same id in each catalogue map the fixture needs. T picks the item
// class while type is set separately, so the caller has to keep the two in agreement.
template <class T>
void DefineBookItem(SandboxItems& items, std::int32_t id, ItemTypes type, bool collectable) {
  auto item = std::make_shared<T>();
  item->ServerData().ServerId = id;
  item->ItemData().Name = "Item " + std::to_string(id);
  item->ItemData().Type = type;
  item->ItemData().ItemStackSize = 1;
  item->ItemData().CanAddToCollections = collectable;
  items.Objects[id] = item;
  items.Names[id] = item->ItemData().Name;
  items.Definitions[id] = item->ItemData();
  // The branch has to be settled at compile time, because it reads a field of the equipment class
  // that a plain Item is not expected to offer. The feather and the charm therefore get no
  // Equipables entry.
  if constexpr (std::is_same_v<T, EquipableItem>) items.Equipables[id] = item->EquipableItemDataValue;
}

// Serves both sides of the test: the stacks stored in the account and the stacks named in
// requests. A request finds its stack only if item id and slot agree, as the first step shows by
// asking for the circlet in slot 9.
InventorySlot BookStack(std::int32_t itemId, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.SlotId = slotId;
  slot.ItemCount = 1;
  return slot;
}

class GameServerCollectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    auto items = std::make_shared<SandboxItems>();
    DefineBookItem<EquipableItem>(*items, kBookCirclet, ItemTypes::Head, true);
    DefineBookItem<EquipableItem>(*items, kBookHelm, ItemTypes::Head, true);
    DefineBookItem<Item>(*items, kBookFeather, ItemTypes::CraftItem, false);
    DefineBookItem<Item>(*items, kBookCharm, ItemTypes::CraftItem, true);
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Items = items;
    options.Social = social;
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
    SandboxAccount account = store->Create(AuthType::Device, kDevice, 1);
    AccountStore::GiveCharacter(account, "Isolde");
    account.StarterBagDue = false;
    // Two circlets are needed so that the second can be offered after the first is already in the
    // book. Slots 1 to 5 are the ones the steps name, and the feather in slot 4 is the item whose
    // definition is not collectable.
    account.Bag = {BookStack(kBookCirclet, 1), BookStack(kBookCirclet, 2), BookStack(kBookHelm, 3),
                   BookStack(kBookFeather, 4), BookStack(kBookCharm, 5)};
    // The account changed above is a local object, so the character and the bag reach the store
    // only through this call. It has to come before the client logs in.
    store->Update(account);
    accountId = account.AccountId;
    player = account.PlayerGuid;
  }

  // Reads the stored account rather than the client's messages. Ids are sorted so that a
  // comparison does not depend on slots or bag order, while duplicates stay visible. The account
  // must exist, since the optional is dereferenced unchecked.
  std::vector<std::int32_t> BagIds() const {
    std::vector<std::int32_t> ids;
    const std::optional<SandboxAccount> account = store->FindById(accountId);
    for (const auto& s : account->Bag) ids.push_back(s.ItemId);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static ClientCollectionItemAddPacket Add(std::int32_t itemId, std::int16_t slotId) {
    ClientCollectionItemAddPacket message;
    message.ClientPacketType = ClientPacketType::ClientCollectionItemAddPacket;
    message.InventorySlot.Set(std::make_shared<InventorySlot>(BookStack(itemId, slotId)));
    return message;
  }
  // One request serves both directions: sent for a piece that is not worn it puts the piece on,
  // and sent again for the worn piece it takes it off. It names an item id and no slot, since the
  // entry is in the book and not in the bag.
  static ClientCollectionItemActionPacket Act(std::int32_t itemId) {
    ClientCollectionItemActionPacket message;
    message.ClientPacketType = ClientPacketType::ClientCollectionItemActionPacket;
    message.CollectionItem = std::make_shared<CollectionItem>();
    message.CollectionItem->ItemId = itemId;
    return message;
  }
  template <class T>
  static T Plain(ClientPacketType type) {
    T message;
    message.ClientPacketType = type;
    return message;
  }

  static constexpr const char* kDevice = "device-book-server";
  vhtest::TempFolder folder;
  // Shared with the server through its options, so the test can grant skins and look up lent
  // stacks on the very object the server works with.
  std::shared_ptr<SandboxSocial> social = std::make_shared<SandboxSocial>();
  std::unique_ptr<AccountStore> store;
  // Declared after the store and the folder, so it is destroyed before them and does not outlive
  // the database it was given.
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
  Guid player;
};

TEST_F(GameServerCollectionsTest, BookAndSkinRequestsInTurn) {
  social->GrantSkins(player, {71, 72});
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login(kDevice);
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));

  // What a step leaves behind: the counts of each answer so far, the last refusal, and the worn pieces.
  struct Step {
    const char* what;
    std::function<void()> send;
    // Running totals since login, not amounts per step. Wearing the circlet moves them from 5, 0,
    // 0, 2 to 5, 1, 1, 2: one stack lent and one equipment change, with nothing destroyed.
    std::size_t infos, added, changes, destroyed;
    std::optional<InfoTypes> refusal;
  };
  // Has to run when its step is sent, not when the table is built, because the slot of the lent
  // stack is known only from the latest message that added bag items.
  const auto UnEquipLent = [&] {
    ClientUnEquipBagItemPacket message;
    message.ClientPacketType = ClientPacketType::ClientUnEquipBagItemPacket;
    const auto lent = client.Of<ServerAddBagItemsPacket>().back()->InventorySlots.at(0);
    message.InventorySlot.Set(std::make_shared<InventorySlot>(BookStack(lent->ItemId, lent->SlotId)));
    return message;
  };
  // Destroyed stacks come from two sources. An item entering the book leaves the bag, as with the
  // circlet, charm and helm, and a lent stack goes when its piece comes off. Wearing the helm over
  // the circlet thus raises the total from 3 to 4, and taking the helm off raises it to 5.
  const std::vector<Step> steps = {
      {"a stack the bag does not hold", [&] { client.Send(Add(kBookCirclet, 9)); }, 1, 0, 0, 0,
       InfoTypes::ItemDoesntExist},
      {"an item the book does not take", [&] { client.Send(Add(kBookFeather, 4)); }, 2, 0, 0, 0,
       InfoTypes::InvalidItemForCollections},
      {"a circlet into the book", [&] { client.Send(Add(kBookCirclet, 1)); }, 2, 0, 0, 1, std::nullopt},
      {"the second circlet", [&] { client.Send(Add(kBookCirclet, 2)); }, 3, 0, 0, 1,
       InfoTypes::ItemAlreadyExistsInCollections},
      {"wearing what the book lacks", [&] { client.Send(Act(kBookHelm)); }, 4, 0, 0, 1,
       InfoTypes::InvalidItemForCollections},
      {"a charm into the book", [&] { client.Send(Add(kBookCharm, 5)); }, 4, 0, 0, 2, std::nullopt},
      {"wearing a charm", [&] { client.Send(Act(kBookCharm)); }, 5, 0, 0, 2, InfoTypes::CantEquipItem},
      {"wearing the circlet from the book", [&] { client.Send(Act(kBookCirclet)); }, 5, 1, 1, 2,
       std::nullopt},
      {"the helm into the book", [&] { client.Send(Add(kBookHelm, 3)); }, 5, 1, 1, 3, std::nullopt},
      {"wearing the helm in the circlet's place", [&] { client.Send(Act(kBookHelm)); }, 5, 2, 2, 4,
       std::nullopt},
      {"taking the helm off", [&] { client.Send(Act(kBookHelm)); }, 5, 2, 3, 5, std::nullopt},
      {"wearing the circlet again", [&] { client.Send(Act(kBookCirclet)); }, 5, 3, 4, 5, std::nullopt},
      {"the bag's own unequip of the lent circlet", [&] { client.Send(UnEquipLent()); }, 5, 3, 5, 6,
       std::nullopt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.send();
    // All four totals must match at the same moment. A surplus message makes the equality
    // unreachable and the wait fails, so unexpected answers are caught along with absent ones, and
    // the assertion stops the run before later totals mislead.
    ASSERT_TRUE(client.PumpUntil([&] {
      return client.Of<ServerInfoPacket>().size() == step.infos &&
             client.Of<ServerAddBagItemsPacket>().size() == step.added &&
             client.Of<ServerChangeEquipmentItemPacket>().size() == step.changes &&
             client.Of<ServerDestroyBagItemPacket>().size() == step.destroyed;
    }));
    if (step.refusal) {
      EXPECT_EQ(client.Of<ServerInfoPacket>().back()->Information, step.refusal);
    }
  }
  // Index 1 is the swap from circlet to helm and index 2 is the helm coming off, so the swap is a
  // single message carrying both the removed and the new piece.
  const auto& changes = client.Of<ServerChangeEquipmentItemPacket>();
  ASSERT_EQ(changes[1]->UnEquipped.size(), 1u);
  EXPECT_EQ(changes[1]->UnEquipped[0]->ItemId, kBookCirclet);
  EXPECT_EQ(changes[1]->Equipped[0]->ItemId, kBookHelm);
  EXPECT_TRUE(changes[2]->Equipped.empty());
  // The lent stacks went again: the bag keeps the second circlet and the refused feather.
  EXPECT_EQ(BagIds(), (std::vector<std::int32_t>{kBookCirclet, kBookFeather}));
  EXPECT_EQ(social->LentStack(player, kBookHelm), std::nullopt);
  EXPECT_EQ(social->LentStack(player, kBookCirclet), std::nullopt);
  // Circlet, charm and helm each announce a new entry once; the refused feather and second circlet
  // add none.
  EXPECT_EQ(client.Of<ServerCollectionNewItemPacket>().size(), 3u);

  client.Send(Plain<ClientCollectionGetItemsPacket>(ClientPacketType::ClientCollectionGetItemsPacket));
  client.Send(Plain<ClientGetSkinsPacket>(ClientPacketType::ClientGetSkinsPacket));
  ASSERT_TRUE(client.PumpUntil([&] {
    return !client.Of<ServerCollectionGetItemsPacket>().empty() && !client.Of<ServerGetSkinsPacket>().empty();
  }));
  std::vector<std::int32_t> book;
  for (const auto& entry : client.Of<ServerCollectionGetItemsPacket>()[0]->CollectionItems)
    book.push_back(entry->ItemId);
  // The charm went in before the helm, yet the helm is expected first: the book is answered in
  // order of item id, 30, 31, 33, and not in order of entry.
  EXPECT_EQ(book, (std::vector<std::int32_t>{kBookCirclet, kBookHelm, kBookCharm}));
  EXPECT_EQ(client.Of<ServerGetSkinsPacket>()[0]->AvailableSkinSlots, (std::vector<SkinSlot>{{71}, {72}}));
}

}  // namespace
}  // namespace varnhold
