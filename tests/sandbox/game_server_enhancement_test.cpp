// Enhancement and transmutation on the sandbox game server, against a bare transport client: the answers
// and refusals in one table, run in order on one account, and the bag the account keeps. The chances are
// 100 and 0 so that the outcome does not hang on the seed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/work_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// A tier-1 sword and what it becomes, a tier-3 blade that cannot be enhanced, the stone both recipes take
// and the transmuted sword.
constexpr std::int32_t kEnhSword = 40, kEnhSwordPlus = 41, kEnhBlade = 43, kEnhBladePlus = 44, kEnhStone = 45,
                       kEnhRapier = 46;
// Recipes are items too and share one id space with the pieces. The last one has the same skill,
// product and need as the transmutation and differs in its id and in being left off the enhancer's
// list, so its refusal can only concern the offer.
constexpr std::int32_t kEnhSwordRecipe = 50, kEnhBladeRecipe = 51, kEnhTransmute = 52, kEnhUnoffered = 53;
constexpr std::int32_t kEnhancerId = 33, kCookId = 34;

// Builds bag stacks as well as the recipe and target of a request. The failure count matters only
// for stored stacks here, since requests leave it at 0.
InventorySlot EnhStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId, std::int32_t failures = 0) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  slot.FailedEnhanceCount = failures;
  return slot;
}

// Builds the catalogue through two local helpers, one for equipment and one for recipes, which
// both write into the same Objects map.
std::shared_ptr<SandboxItems> EnhItems() {
  auto items = std::make_shared<SandboxItems>();
  auto piece = [&](std::int32_t id, std::int32_t tier) {
    auto item = std::make_shared<EquipableItem>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Piece " + std::to_string(id);
    item->ItemData().Type = ItemTypes::MainHand;
    item->ItemData().ItemStackSize = 1;
    item->EquipableItemDataValue.Tier = tier;
    item->EquipableItemDataValue.HasDurability = true;
    // Deriving the maximum from the id makes each product recognisable by its durability in the
    // expected text: 41 gives 91, 43 gives 93 and 46 gives 96.
    item->EquipableItemDataValue.MaxDurability = 50 + id;
    items->Objects[id] = item;
    items->Names[id] = item->ItemData().Name;
  };
  piece(kEnhSword, 1);
  piece(kEnhSwordPlus, 2);
  piece(kEnhBlade, 3);
  piece(kEnhBladePlus, 3);
  piece(kEnhRapier, 1);
  auto stone = std::make_shared<Item>();
  stone->ServerData().ServerId = kEnhStone;
  stone->ItemData().Type = ItemTypes::CraftItem;
  stone->ItemData().ItemStackSize = 50;
  items->Objects[kEnhStone] = stone;
  // A failed id of 0 means the recipe has no failure product, as with both transmutations. Each
  // need is a pair of item id and count.
  auto recipe = [&](std::int32_t id, SkillType skill, std::int32_t product, std::int32_t failed,
                    std::vector<std::pair<std::int32_t, std::int32_t>> needs) {
    auto item = std::make_shared<RecipeItem>();
    item->ServerData().ServerId = id;
    item->ItemData().Type = ItemTypes::RecipeItem;
    item->RecipeData.SkillType = skill;
    item->RecipeData.Item = std::make_shared<ItemWorkDefinition>(product);
    if (failed) item->RecipeData.FailedItem = std::make_shared<ItemDefinition>(failed);
    for (auto [itemId, count] : needs) {
      ItemAmountDefinition need(itemId);
      need.ItemCount = count;
      item->RecipeData.RequiredItems.push_back(need);
    }
    items->Objects[id] = item;
  };
  // The failure product is the input piece itself, so a failed attempt takes the piece and gives
  // the same item back with a higher failure count.
  recipe(kEnhSwordRecipe, SkillType::Enhancing, kEnhSwordPlus, kEnhSword, {{kEnhSword, 1}, {kEnhStone, 1}});
  recipe(kEnhBladeRecipe, SkillType::Enhancing, kEnhBladePlus, kEnhBlade, {{kEnhBlade, 1}, {kEnhStone, 1}});
  recipe(kEnhTransmute, SkillType::Transmute, kEnhRapier, 0, {{kEnhSword, 1}});
  recipe(kEnhUnoffered, SkillType::Transmute, kEnhRapier, 0, {{kEnhSword, 1}});
  return items;
}

class EnhancementServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.Items = EnhItems();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    // Has to precede the login, as it decides where the next player appears. The NPCs are later
    // spawned under the same leading pair, 3 and 0.
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
    WorldNpcDefinition enhancer;
    enhancer.Npc.Type = NpcTypes::Recipe;
    // The reach cases depend on the distance between player and NPC, so the NPCs must stay where
    // they are spawned.
    enhancer.Npc.AllowMovement = false;
    enhancer.Recipe = RecipeNpcData{};
    enhancer.Recipe->SubType = RecipeSubType::Enhancement;
    // The fourth recipe is left out on purpose; one case asks this NPC for it and expects a
    // refusal.
    for (std::int32_t id : {kEnhSwordRecipe, kEnhBladeRecipe, kEnhTransmute})
      enhancer.Recipe->Recipes.push_back(ItemMaxAmountDefinition(id));
    server->DefineNpc(kEnhancerId, enhancer);
    // Copied once the recipe list is filled, so the cook lists the same recipes and differs only
    // in its subtype. The refusal it gives for the sword recipe therefore turns on the subtype and
    // not on the list.
    WorldNpcDefinition cook = enhancer;
    cook.Recipe->SubType = RecipeSubType::Standard;
    server->DefineNpc(kCookId, cook);
    SandboxAccount account = store->Create(AuthType::Device, "device-enhancer", 1);
    AccountStore::GiveCharacter(account, "Smith");
    account.StarterBagDue = false;
    // Each stack serves certain cases. The sword in slot 1 carries ten failures for the sure
    // success, the one in slot 2 is worn, and the one in slot 5 is first refused for want of a
    // stone and then transmuted. Two stones cover exactly the success and the failure.
    account.Bag = {EnhStack(kEnhSword, 1, 1, 10), EnhStack(kEnhSword, 1, 2), EnhStack(kEnhBlade, 1, 3, 4),
                   EnhStack(kEnhStone, 2, 4), EnhStack(kEnhSword, 1, 5)};
    // A worn piece stays in the bag, and the equipment entry points at it by item id and slot.
    // Slot 2 here must match the second sword above, or the case of the worn sword would not be
    // refused for being worn.
    EquipmentInventorySlot worn;
    worn.ItemId = kEnhSword;
    worn.SlotId = 2;
    account.EquipmentBodies = {SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(worn))};
    store->Update(account);
    accountId = account.AccountId;
  }
  // Drops the client first, so that it does not outlive the server it talks to.
  void TearDown() override {
    client.reset();
    server.reset();
  }
  // Logs in, reports loading as complete and only then spawns the NPCs, whose guids the request
  // table needs.
  void Enter() {
    client = std::make_unique<BareClient>(server->Port());
    ASSERT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login("device-enhancer");
    ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client->Send(loaded);
    farGuid = server->SpawnNpc(3, 0, kEnhancerId, {8, 6});
    cookGuid = server->SpawnNpc(3, 0, kCookId, {0, 1});
    enhancerGuid = server->SpawnNpc(3, 0, kEnhancerId, {1, 0});
    // Looks for the near enhancer by guid rather than counting spawn messages, so other NPC
    // announcements do not matter. It is the last of the three to be spawned.
    ASSERT_TRUE(client->PumpUntil([&] {
      for (const auto& spawn : client->Of<ServerSpawnNpcPacket>())
        if (spawn->ServerInstanceId == enhancerGuid) return true;
      return false;
    }));
  }
  // Turns the messages from one index onward into a single line of text, so a case can check
  // kinds, order and contents in one comparison. Message types other than the four handled here
  // leave no trace in it.
  std::string Since(std::size_t from) const {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    auto slot = [](const std::shared_ptr<InventorySlot>& s) {
      return s ? std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount) + "@" + std::to_string(s->SlotId)
               : std::string("none");
    };
    for (std::size_t i = from; i < client->Messages.size(); ++i) {
      const auto& m = client->Messages[i];
      if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(m)) {
        add("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes::UnknownError))));
      } else if (auto take = std::dynamic_pointer_cast<ServerDestroyBagItemPacket>(m)) {
        add("take " + slot(take->InventorySlot));
      } else if (auto gain = std::dynamic_pointer_cast<ServerAddBagItemPacket>(m)) {
        // The f and d parts show the failure count and durability of the gained stack. For
        // example, "add 43x1@3 f5 d93" is one blade in slot 3 with five failures and durability
        // 93.
        add("add " + slot(gain->InventorySlot) + " f" + std::to_string(gain->InventorySlot->FailedEnhanceCount) +
            " d" + std::to_string(gain->InventorySlot->Durability));
      } else if (auto result = std::dynamic_pointer_cast<ServerEnhanceResultRecipeWorkEntityPacket>(m)) {
        add(std::string(result->Success ? "success " : "failure ") + std::to_string(result->StartId) + ">" +
            std::to_string(result->ResultId));
      }
    }
    return out;
  }
  // Tells when a request is finished: either a refusal or the enhancement result. The bag messages
  // do not count, because they come ahead of the result and stopping at them would cut the text
  // short.
  static bool Answered(const std::shared_ptr<ServerPacket>& m) {
    return std::dynamic_pointer_cast<ServerInfoPacket>(m) ||
           std::dynamic_pointer_cast<ServerEnhanceResultRecipeWorkEntityPacket>(m);
  }
  // Writes the stored bag in the order the account holds it, with the first socket's item added
  // only where a stack has sockets.
  std::string Stored() const {
    std::string out;
    const std::optional<SandboxAccount> stored = store->FindById(accountId);
    for (const InventorySlot& s : stored->Bag) {
      out += (out.empty() ? "" : " ") + std::to_string(s.ItemId) + "x" + std::to_string(s.ItemCount) + "@" +
             std::to_string(s.SlotId) + "f" + std::to_string(s.FailedEnhanceCount);
      if (s.Sockets && !s.Sockets->empty()) out += "s" + std::to_string(s.Sockets->front().ItemId);
    }
    return out;
  }

  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<BareClient> client;
  std::int32_t accountId = 0;
  Guid enhancerGuid, farGuid, cookGuid;
};

// The recipe travels as a stack too, with count 1 and slot 0, while the target names the real bag
// slot of the piece.
std::shared_ptr<ClientEnhanceRecipeWorkEntityPacket> Enhance(const Guid& place, std::int32_t recipeId,
                                                             std::int32_t itemId, std::int16_t slotId) {
  auto message = std::make_shared<ClientEnhanceRecipeWorkEntityPacket>();
  message->ClientPacketType = ClientPacketType::ClientEnhanceRecipeWorkEntityPacket;
  message->TargetGuid = place;
  message->RecipeItem.Set(std::make_shared<InventorySlot>(EnhStack(recipeId, 1, 0)));
  message->TargetInventorySlot.Set(std::make_shared<InventorySlot>(EnhStack(itemId, 1, slotId)));
  return message;
}

TEST_F(EnhancementServerTest, EnhancementsAndTransmutationsAnswerOrRefuseAndTheBagIsKept) {
  // A fatal assertion inside Enter returns only from Enter, so this wrapper is what ends the test
  // when entering failed.
  ASSERT_NO_FATAL_FAILURE(Enter());
  // The requests are built here, with the guids already set by Enter, and run on one shared bag.
  // The success uses the first stone and the failure the second, which is why the next case finds
  // none. That also empties slot 4, and the transmuted sword lands there although its input came
  // from slot 5.
  const struct {
    const char* what;
    std::shared_ptr<ClientPacket> request;
    const char* answer;
  } cases[] = {
      {"a standard recipe NPC", Enhance(cookGuid, kEnhSwordRecipe, kEnhSword, 1), "info 28"},
      {"an enhancer out of reach", Enhance(farGuid, kEnhSwordRecipe, kEnhSword, 1), "info 7"},
      {"an NPC that is not there", Enhance(Guid::NewGuid(), kEnhSwordRecipe, kEnhSword, 1), "info 14"},
      {"a recipe the enhancer does not offer", Enhance(enhancerGuid, kEnhUnoffered, kEnhSword, 1), "info 28"},
      {"a sword the bag does not hold", Enhance(enhancerGuid, kEnhSwordRecipe, kEnhSword, 9), "info 13"},
      {"a piece the recipe does not take", Enhance(enhancerGuid, kEnhSwordRecipe, kEnhBlade, 3), "info 13"},
      {"the worn sword", Enhance(enhancerGuid, kEnhSwordRecipe, kEnhSword, 2), "info 127"},
      {"ten failures: a sure success",
       Enhance(enhancerGuid, kEnhSwordRecipe, kEnhSword, 1),
       "take 40x1@1, take 45x1@4, add 41x1@1 f0 d91, success 40>41"},
      {"tier 3: a sure failure, one failure more",
       Enhance(enhancerGuid, kEnhBladeRecipe, kEnhBlade, 3), "take 43x1@3, take 45x1@4, add 43x1@3 f5 d93, failure 43>43"},
      {"no stone left", Enhance(enhancerGuid, kEnhSwordRecipe, kEnhSword, 5), "info 13"},
      {"a transmutation needs no chance", Enhance(enhancerGuid, kEnhTransmute, kEnhSword, 5),
       "take 40x1@5, add 46x1@4 f0 d96, success 40>46"},
  };
  for (const auto& c : cases) {
    // Taken before sending, so that only messages arriving after this request are searched and
    // compared.
    const std::size_t from = client->Messages.size();
    client->Send(*c.request);
    ASSERT_TRUE(client->PumpUntil([&] {
      for (std::size_t i = from; i < client->Messages.size(); ++i)
        if (Answered(client->Messages[i])) return true;
      return false;
    })) << c.what;
    EXPECT_EQ(Since(from), c.answer) << c.what;
  }
  // The answer can reach the client before the account is stored, so the last change is awaited in
  // the store before the whole bag is compared.
  ASSERT_TRUE(client->PumpUntil([&] { return Stored().find("46x1") != std::string::npos; })) << Stored();
  // The worn sword in slot 2 is untouched, both stones are gone and the blade keeps its fifth
  // failure. The stacks are expected by item id, not by slot.
  EXPECT_EQ(Stored(), "40x1@2f0 41x1@1f0 43x1@3f5 46x1@4f0");
}

}  // namespace
}  // namespace varnhold
