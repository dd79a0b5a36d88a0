// The gem artisan on the sandbox game server, against a bare transport client: every answer and refusal
// in one table, run in order on one account, and the bag the account keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Starts a sandbox game server with a small catalogue of gems, rings and recipes, plays one client
// through a table of artisan requests and compares the replies as text. SetUp stores an account
// with a prepared bag and defines the NPC templates; the test signs in, spawns the NPCs and sends
// the cases one at a time. Since turns the messages after a given index into one line, Answered
// tells when a case is finished, and Stored reads the bag back from the account store. The cases
// share one bag, so their order is part of the expected results.
constexpr std::int32_t kArtisanShard = 150, kArtisanDust = 151, kArtisanAgate = 190, kArtisanGarnet = 191,
                       kArtisanRing = 300, kArtisanBareRing = 301, kArtisanAgateRecipe = 400,
                       kArtisanGarnetRecipe = 401, kArtisanForeignRecipe = 402;

ItemData GemStackable(std::int32_t stackSize) {
  ItemData data;
  data.ItemStackSize = stackSize;
  return data;
}

// The recipe is itself an item: its product goes in RecipeData.Item, and each pair in needs is an
// item id with the amount one craft uses up. An empty needs makes a recipe that asks for nothing.
std::shared_ptr<RecipeItem> GemRecipe(std::int32_t id, std::int32_t product,
                                      std::vector<std::pair<std::int32_t, std::int32_t>> needs) {
  auto recipe = std::make_shared<RecipeItem>();
  recipe->ServerData().ServerId = id;
  recipe->RecipeData.Item = std::make_shared<ItemWorkDefinition>(product);
  for (const auto& [item, count] : needs) {
    ItemAmountDefinition need(item);
    need.ItemCount = count;
    recipe->RecipeData.RequiredItems.push_back(need);
  }
  return recipe;
}

// Fills both maps of the catalogue under the same id: Definitions holds the plain data, Objects
// the item that carries a copy of it. Gems and materials stack to 50, rings and recipes to 1.
std::shared_ptr<SandboxItems> GemItems() {
  auto items = std::make_shared<SandboxItems>();
  const auto define = [&](std::int32_t id, std::int32_t stack, std::shared_ptr<Item> item) {
    items->Definitions[id] = GemStackable(stack);
    item->ServerData().ServerId = id;
    item->ItemData() = items->Definitions[id];
    items->Objects[id] = std::move(item);
  };
  for (std::int32_t id : {kArtisanShard, kArtisanDust, kArtisanAgate, kArtisanGarnet})
    define(id, 50, std::make_shared<Item>());
  for (std::int32_t id : {kArtisanRing, kArtisanBareRing}) define(id, 1, std::make_shared<Item>());
  define(kArtisanAgateRecipe, 1, GemRecipe(kArtisanAgateRecipe, kArtisanAgate, {{kArtisanShard, 3}}));
  define(kArtisanGarnetRecipe, 1,
         GemRecipe(kArtisanGarnetRecipe, kArtisanGarnet, {{kArtisanShard, 2}, {kArtisanDust, 1}}));
  // Needs nothing and is left off the artisan's list in SetUp, so a refusal to craft it can't be
  // put down to missing materials.
  define(kArtisanForeignRecipe, 1, GemRecipe(kArtisanForeignRecipe, kArtisanGarnet, {}));
  return items;
}

InventorySlot GemStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

class GemArtisanServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.WorldClock = &clock;
    options.Items = GemItems();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    // The same 3 and 0 lead the SpawnNpc calls in the test, which puts the player where the NPCs
    // will stand.
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();

    WorldNpcDefinition artisan;
    artisan.Npc.Type = NpcTypes::GemArtisan;
    // The reach cases rest on fixed distances, so the NPCs must stay on the tiles they are spawned
    // on.
    artisan.Npc.AllowMovement = false;
    artisan.GemArtisan.emplace();
    artisan.GemArtisan->Recipes = {ItemMaxAmountDefinition(kArtisanAgateRecipe),
                                   ItemMaxAmountDefinition(kArtisanGarnetRecipe)};
    server->DefineNpc(31, artisan);
    WorldNpcDefinition merchant;
    merchant.Npc.Type = NpcTypes::Merchant;
    merchant.Npc.AllowMovement = false;
    server->DefineNpc(32, merchant);

    // Create hands back an account to edit; the changes below count once Update writes them, and
    // that has to happen before the client signs in with this same device string.
    SandboxAccount account = store->Create(AuthType::Device, "device-gems", 1);
    AccountStore::GiveCharacter(account, "Cutter");
    // The expected slots 4 and 5 for the returned gems rely on slots 1 to 3 being the whole bag.
    account.StarterBagDue = false;
    account.Bag = {GemStack(kArtisanShard, 7, 1), GemStack(kArtisanRing, 1, 2),
                   GemStack(kArtisanBareRing, 1, 3)};
    // An empty socket between two filled ones: unsocketing has to skip the middle one, give back
    // two gems rather than three, and still leave three sockets.
    account.Bag[1].Sockets =
        std::vector<SocketSlot>{SocketSlot{kArtisanAgate}, SocketSlot{0}, SocketSlot{kArtisanGarnet}};
    account.Bag[2].Sockets = std::vector<SocketSlot>{SocketSlot{0}};
    store->Update(account);
    accountId = account.AccountId;
  }
  // The server was given the fixture's clock and store, so it goes while both still exist.
  void TearDown() override { server.reset(); }

  // Joins what arrived at index from and later, in order of arrival. Kinds without a branch here
  // are skipped, so unrelated traffic such as spawns does not disturb the comparison.
  std::string Since(std::size_t from) const {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    auto slot = [](const std::shared_ptr<InventorySlot>& s) {
      if (!s) return std::string("none");
      std::string text = std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount);
      // Slot 0 is left out, which is why the six shards taken read 150x6 and the stack in the
      // success message 190x2, with no place after them.
      if (s->SlotId != 0) text += "@" + std::to_string(s->SlotId);
      // An item with no socket list prints no brackets, while an emptied socket prints as 0;, so
      // losing the list and emptying it look different.
      if (s->Sockets) {
        text += "[";
        for (const SocketSlot& socket : *s->Sockets) text += std::to_string(socket.ItemId) + ";";
        text += "]";
      }
      return text;
    };
    auto slots = [&](const std::vector<std::shared_ptr<InventorySlot>>& list) {
      std::string text;
      for (const auto& s : list) text += (text.empty() ? "" : " ") + slot(s);
      return text;
    };
    for (std::size_t i = from; i < client->Messages.size(); ++i) {
      const auto& m = client->Messages[i];
      if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(m)) {
        add("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes::UnknownError))));
      } else if (auto opened = std::dynamic_pointer_cast<ServerNpcOpenGemArtisanPacket>(m)) {
        add(opened->ServerInstanceId == artisanId ? "open@artisan" : "open@other");
      } else if (auto take = std::dynamic_pointer_cast<ServerDestroyBagItemsPacket>(m)) {
        add("take " + slots(take->InventorySlots));
      } else if (auto gain = std::dynamic_pointer_cast<ServerAddBagItemsPacket>(m)) {
        add("add " + slots(gain->InventorySlots));
      } else if (auto update = std::dynamic_pointer_cast<ServerUpdateBagItemPacket>(m)) {
        add("update " + slot(update->InventorySlot));
      } else if (auto done = std::dynamic_pointer_cast<ServerNpcCombineSuccessPacket>(m)) {
        add(std::string("combined@") + (done->ServerInstanceId == artisanId ? "artisan " : "other ") +
            slot(done->CreatedItem));
      }
    }
    return out;
  }
  // Picks the messages that close a case. Take and add are left out because an update or a success
  // message follows them; stopping at an add would cut the unsocket line off before its update.
  static bool Answered(const std::shared_ptr<ServerPacket>& m) {
    return std::dynamic_pointer_cast<ServerInfoPacket>(m) ||
           std::dynamic_pointer_cast<ServerNpcOpenGemArtisanPacket>(m) ||
           std::dynamic_pointer_cast<ServerUpdateBagItemPacket>(m) ||
           std::dynamic_pointer_cast<ServerNpcCombineSuccessPacket>(m);
  }
  // Goes through the store instead of the client's messages, so it shows what was kept for the
  // account. Stacks appear in stored order, without slot ids.
  std::string Stored() const {
    std::string out;
    const std::optional<SandboxAccount> account = store->FindById(accountId);
    if (!account) return "no account";
    for (const InventorySlot& s : account->Bag) {
      out += (out.empty() ? "" : " ") + std::to_string(s.ItemId) + "x" + std::to_string(s.ItemCount);
      if (s.Sockets) {
        out += "[";
        for (const SocketSlot& socket : *s.Sockets) out += std::to_string(socket.ItemId) + ";";
        out += "]";
      }
    }
    return out;
  }

  ManualClock clock;
  vhtest::TempFolder folder;
  // Destruction runs in reverse order of declaration, so the store is closed after the server that
  // uses it and before the folder that holds its database file.
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<BareClient> client;
  std::int32_t accountId = 0;
  // Filled in by the test once the near artisan is spawned. Since compares against it, so it must
  // be set before the first case runs.
  Guid artisanId;
};

TEST_F(GemArtisanServerTest, ArtisanAnswersAndRefusals) {
  client = std::make_unique<BareClient>(server->Port());
  ASSERT_TRUE(client->PumpUntil([&] { return client->Connected; }));
  client->Login("device-gems");
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  client->Send(loaded);
  // Both artisans come from template 31, one near and one at {8, 6}, so the reach refusals differ
  // from accepted requests in distance and not in what the NPC offers.
  artisanId = server->SpawnNpc(3, 0, 31, {1, 0});
  const Guid farArtisan = server->SpawnNpc(3, 0, 31, {8, 6});
  const Guid merchant = server->SpawnNpc(3, 0, 32, {0, 1});
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerSpawnNpcPacket>().size() >= 3; }));

  using T = ClientPacketType;
  // Each builder sets the packet type by hand and returns the base pointer, so different requests
  // fit one table.
  const auto open = [](const Guid& npc) {
    auto p = std::make_shared<ClientOpenNpcGemArtisanPacket>();
    p->ClientPacketType = T::ClientOpenNpcGemArtisanPacket;
    p->NpcGuid = npc;
    return std::shared_ptr<ClientPacket>(p);
  };
  const auto unsocket = [](const Guid& npc, InventorySlot slot) {
    auto p = std::make_shared<ClientNpcUnsocketItemPacket>();
    p->ClientPacketType = T::ClientNpcUnsocketItemPacket;
    p->NpcGuid = npc;
    p->InventorySlot.Set(std::make_shared<InventorySlot>(slot));
    return std::shared_ptr<ClientPacket>(p);
  };
  // The recipe travels as a stack: ItemId names the recipe and ItemCount how many times to craft
  // it, so a count of 2 asks for 2 x 3 = 6 shards.
  const auto combine = [](const Guid& npc, std::int32_t recipe, std::int32_t count) {
    auto p = std::make_shared<ClientNpcCombineRecipePacket>();
    p->ClientPacketType = T::ClientNpcCombineRecipePacket;
    p->NpcGuid = npc;
    p->RecipeItem.Set(std::make_shared<InventorySlot>(GemStack(recipe, count, 0)));
    return std::shared_ptr<ClientPacket>(p);
  };
  // Removing the gems puts an agate in slot 4 and a garnet in slot 5; the last combine takes 6 of
  // the 7 shards and adds its two agates to slot 4, which gives the final 190x3. A count of 101
  // would need 303 shards, yet the answer is 121 and not 13, so the limit on the count comes
  // before the materials. The merchant gets 14 and not 7, so its kind and not its distance is what
  // refuses it.
  const struct {
    const char* what;
    std::shared_ptr<ClientPacket> request;
    const char* answer;
  } cases[] = {
      {"an artisan out of reach", open(farArtisan), "info 7"},
      {"an id nobody holds", open(Guid::NewGuid()), "info 14"},
      {"a merchant asked for gems", open(merchant), "info 14"},
      {"the artisan's screen, to the artisan", open(artisanId), "open@artisan"},
      {"a combine out of reach", combine(farArtisan, kArtisanAgateRecipe, 1), "info 7"},
      {"an unsocket out of reach", unsocket(farArtisan, GemStack(kArtisanRing, 1, 2)), "info 7"},
      {"a stack the bag does not hold", unsocket(artisanId, GemStack(kArtisanRing, 1, 9)), "info 6"},
      {"a ring with only empty sockets", unsocket(artisanId, GemStack(kArtisanBareRing, 1, 3)), "info 119"},
      {"a ring's two gems come back, its sockets empty in place",
       unsocket(artisanId, GemStack(kArtisanRing, 1, 2)), "add 190x1@4 191x1@5, update 300x1@2[0;0;0;]"},
      {"the same ring again", unsocket(artisanId, GemStack(kArtisanRing, 1, 2)), "info 119"},
      {"a recipe the artisan does not offer", combine(artisanId, kArtisanForeignRecipe, 1), "info 28"},
      {"no dust for the garnet", combine(artisanId, kArtisanGarnetRecipe, 1), "info 13"},
      {"three agates need nine of seven shards", combine(artisanId, kArtisanAgateRecipe, 3), "info 13"},
      {"no combine above a hundred", combine(artisanId, kArtisanAgateRecipe, 101), "info 121"},
      {"two agates from six shards", combine(artisanId, kArtisanAgateRecipe, 2),
       "take 150x6, add 190x2@4, combined@artisan 190x2"},
  };
  for (const auto& c : cases) {
    // Taken before sending, so messages of earlier cases stay out of this one's line.
    const std::size_t from = client->Messages.size();
    client->Send(*c.request);
    // A case without an answer ends the test, since later cases build on the bag it leaves; a
    // wrong answer is recorded and the table goes on.
    ASSERT_TRUE(client->PumpUntil([&] {
      for (std::size_t i = from; i < client->Messages.size(); ++i)
        if (Answered(client->Messages[i])) return true;
      return false;
    })) << c.what;
    EXPECT_EQ(Since(from), c.answer) << c.what;
  }
  // Refusals changed nothing; the unsocket and the combine are kept.
  EXPECT_EQ(Stored(), "150x1 300x1[0;0;0;] 301x1[0;] 190x3 191x1");
}

}  // namespace
}  // namespace varnhold
