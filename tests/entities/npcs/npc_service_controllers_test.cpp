/*
 * Checks how a player opens the services of an NPC and what the server's answers then change. In
 * the table-driven test a button press walks the player to the NPC, a request naming it goes out,
 * and the answer delivers its data before the screen opens; the enhancer opens its screen without
 * asking. The fixture needs the NPC's definition before sign-in, so a test calls SetUpService
 * before anything else. The other tests cover refusals, a result that counts only while its screen
 * is open, and stock messages that come again or after the NPC is gone.
 */
#include "entities/npcs/npc_service_controllers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "entities/npcs/npc_services.h"
#include "entities/playable_world.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/merchant_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/packets/server/merchant_packets.h"

namespace varnhold {
namespace {

// Takes the place of the player's bank inventory and keeps what SetData was given, so a test can
// see that the bank's answer reached the player.
class FakeBank : public Controller, public INpcBankInventory {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::int32_t GetInventoryLimitSize() const override { return 96; }
  void SetData(std::vector<std::shared_ptr<InventorySlot>> slots) override { content = std::move(slots); }
  std::vector<std::shared_ptr<InventorySlot>> content;
};

// Does the same for the player's marketplace listings.
class FakeListings : public Controller, public INpcMarketplaceListings {
 public:
  void Activate() override {}
  void Deactivate() override {}
  void SetItems(std::vector<std::shared_ptr<MarketplaceItem>> listings) override {
    items = std::move(listings);
  }
  std::vector<std::shared_ptr<MarketplaceItem>> items;
};

std::shared_ptr<InventorySlot> Slot(std::int32_t itemId, std::int32_t count) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->ItemCount = count;
  return slot;
}

constexpr std::int32_t kServiceNpc = 1100;
constexpr TilePosition kServiceTile{20, 5};

// One service NPC: its definition and body, the button that opens the service, the request it makes (the
// NPC id in it, none for a message of another kind), the server's answer (none: the screen opens without
// one) and the screen that opens.
struct ServiceCase {
  const char* name;
  std::function<std::shared_ptr<Npc>()> definition;
  const char* body;
  ActionTypes button;
  std::function<std::optional<Guid>(const ClientPacket&)> request;
  std::function<std::shared_ptr<ServerPacket>()> answer;
  const char* screen;
};

// GoogleTest finds this function by its name when it prints a parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

// Builds a matcher for one packet type. The cast gives null for other packets, and the empty
// result lets the test pass over the walk's move packet while it scans what was sent.
template <class P>
std::function<std::optional<Guid>(const ClientPacket&)> RequestOf() {
  return [](const ClientPacket& m) -> std::optional<Guid> {
    const auto* p = dynamic_cast<const P*>(&m);
    return p ? std::optional<Guid>(p->NpcGuid) : std::nullopt;
  };
}

// The subtype alone separates a recipe NPC that opens the enhancement window from one that opens
// nothing, so both are built here with the same body.
std::shared_ptr<Npc> Enhancer(RecipeSubType subType) {
  auto npc = Definitions::Make<RecipeNpc>(kServiceNpc, BodyTemplates::EnhancerBody, 1);
  npc->RecipeNpcData.SubType = subType;
  return npc;
}

// Definitions and answers are stored as functions, so they are built inside the running test and
// not while this table is initialized.
const ServiceCase kServices[] = {
    {"Merchant", [] { return Definitions::Make<MerchantNpc>(kServiceNpc, BodyTemplates::MerchantBody, 1); },
     BodyTemplates::MerchantBody, ActionTypes::OpenShop, RequestOf<ClientOpenNpcMerchantPacket>(),
     [] {
       auto m = std::make_shared<ServerNpcMerchantItemsPacket>();
       // Two slots, because the merchant branch of the test expects a stock of exactly 2.
       m->InventorySlots = {Slot(140, 1), Slot(141, 1)};
       return m;
     },
     ScreenKeys::NpcMerchantInventory},
    {"Bank", [] { return Definitions::Make<BankNpc>(kServiceNpc, BodyTemplates::BankerBody, 1); },
     BodyTemplates::BankerBody, ActionTypes::OpenBank, RequestOf<ClientOpenNpcBankPacket>(),
     [] {
       auto m = std::make_shared<ServerNpcBankItemsPacket>();
       // Item 120 is what the bank branch later looks for in the player's bank.
       m->InventorySlots = {Slot(120, 2)};
       return m;
     },
     ScreenKeys::NpcBankInventory},
    {"GemArtisan",
     [] { return Definitions::Make<GemArtisanNpc>(kServiceNpc, BodyTemplates::GemArtisanBody, 1); },
     BodyTemplates::GemArtisanBody, ActionTypes::Socket, RequestOf<ClientOpenNpcGemArtisanPacket>(),
     [] { return std::make_shared<ServerNpcOpenGemArtisanPacket>(); }, ScreenKeys::GemArtisanWindow},
    {"Marketplace",
     [] { return Definitions::Make<MarketplaceNpc>(kServiceNpc, BodyTemplates::MarketplaceClerkBody, 1); },
     BodyTemplates::MarketplaceClerkBody, ActionTypes::Open, RequestOf<ClientOpenMarketplacePacket>(),
     [] {
       auto m = std::make_shared<ServerNpcMarketplacePlayerItemsPacket>();
       // One blank listing is enough, since only the number of listings is checked.
       m->MarketplaceItems = {std::make_shared<MarketplaceItem>()};
       return m;
     },
     ScreenKeys::Marketplace},
    {"Enhancer", [] { return Enhancer(RecipeSubType::Enhancement); }, BodyTemplates::EnhancerBody,
     ActionTypes::Open, nullptr, nullptr, ScreenKeys::EnhancementWindow},
};

class NpcServices : public PlayableWorld, public ::testing::WithParamInterface<ServiceCase> {
 protected:
  // The service NPC stands away from the player, so every open walks first.
  void SetUpService(std::shared_ptr<Npc> definition) {
    // The definition differs from case to case and must be in the list before SignIn, which is why
    // this isn't done in SetUp. The fakes are added to the local player after signing in.
    npcList.push_back(std::move(definition));
    placed->Place(kMap, EntityType::Npc, kServiceNpc, kServiceTile);
    SignIn();
    bank = local->AddController<FakeBank>(std::make_shared<FakeBank>());
    listings = local->AddController<FakeListings>(std::make_shared<FakeListings>());
    npcId = SpawnNpc(kServiceNpc, kServiceTile, 100);
    ASSERT_NE(ActionsOf(npcId), nullptr);
  }

  // The walk stops 2 half tiles inside the reach (the NPC's 2 and the default 4).
  bool OpenService(ActionTypes button) { return PressOn(kServiceTile, button, 4); }

  Guid npcId;
  FakeBank* bank = nullptr;
  FakeListings* listings = nullptr;
};

TEST_P(NpcServices, TheButtonWalksToTheNpcAsksTheServerAndTheAnswerOpensTheScreen) {
  const ServiceCase& c = GetParam();
  SetUpService(c.definition());
  // The screen is added before the press, because the enhancer opens its own without waiting for
  // an answer.
  ScreenView& screen = AddScreen(c.screen);
  std::vector<std::string> events;
  // Notes whether the screen was open when the event came. This proves the order: the bank's
  // contents have to be in place before the screen opens.
  local->EventInstanceObserver()->Subscribe(
      EventType::BankInventoryModified, [&](const std::shared_ptr<IEventData>&) {
        events.push_back(std::string("bank modified, open: ") + (screen.IsShown() ? "yes" : "no"));
      });

  ASSERT_TRUE(OpenService(c.button));
  // One walk, then the request for this NPC (none for the enhancer, which opens its screen itself).
  std::vector<std::optional<Guid>> requests;
  for (const auto& m : world.Sent()) {
    // The enhancer has no request function. An empty std::function tests as false here, and
    // calling it would throw.
    if (c.request) {
      if (auto id = c.request(*m)) requests.push_back(id);
    }
  }
  EXPECT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);
  if (c.request) {
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(*requests[0], npcId);
    EXPECT_FALSE(screen.IsShown());  // nothing opens before the server answers
    auto answer = c.answer();
    // Filled in here because the table can't know the id, which is settled only when the NPC
    // spawns; it directs the answer to this NPC.
    answer->ServerInstanceId = npcId;
    world.Server().Send(answer);
  }
  world.Pump();
  ASSERT_TRUE(screen.IsShown()) << c.name;
  EXPECT_TRUE(MenuManager::Instance()->IsScreenOpen(c.screen));

  const std::shared_ptr<IScreenData>& data = screen.LastScreenData();
  // The type of the data tells which service opened, so these branches don't look at the case. The
  // last one accepts only enhancement data, so missing data or an unexpected type fails there.
  if (auto merchant = std::dynamic_pointer_cast<NpcMerchantScreenData>(data)) {
    auto* controller = ActionsOf(npcId)->object().GetComponent<NpcMerchantController>();
    EXPECT_EQ(merchant->Controller.get(), controller);
    EXPECT_EQ(merchant->ShopItems, controller->Data());  // the stock itself
    EXPECT_EQ(merchant->ShopItems->ToList().size(), 2u);
  } else if (auto banked = std::dynamic_pointer_cast<NpcBankControllerScreenData>(data)) {
    EXPECT_NE(banked->Controller.get(), nullptr);
    ASSERT_EQ(bank->content.size(), 1u);
    EXPECT_EQ(bank->content[0]->ItemId, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"bank modified, open: no"}));
  } else if (auto gems = std::dynamic_pointer_cast<GemArtisanScreenData>(data)) {
    EXPECT_EQ(gems->NpcGuid, npcId);
  } else if (auto market = std::dynamic_pointer_cast<MarketplaceScreenData>(data)) {
    EXPECT_EQ(market->NpcGuid, npcId);
    EXPECT_EQ(listings->items.size(), 1u);  // in place before the screen opened
  } else {
    ASSERT_NE(std::dynamic_pointer_cast<NpcEnhancementScreenData>(data), nullptr) << c.name;
  }
}

// The case names become part of the test names, so they have to be unique and made of plain
// letters or digits.
INSTANTIATE_TEST_SUITE_P(Kinds, NpcServices, ::testing::ValuesIn(kServices),
                         [](const auto& info) { return std::string(info.param.name); });

using NpcServiceTest = NpcServices;

// The alias gives the tests without a parameter a suite name of their own. No parameter is set in
// them, so GetParam must not be called.
TEST_F(NpcServiceTest, AStandardRecipeNpcWalksButOpensNothing) {
  SetUpService(Enhancer(RecipeSubType::Standard));
  ScreenView& screen = AddScreen(ScreenKeys::EnhancementWindow);
  ASSERT_TRUE(OpenService(ActionTypes::Open));
  EXPECT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);
  EXPECT_FALSE(screen.IsShown());
  // Asks without naming a screen, so a different one opened by mistake would fail the test too.
  EXPECT_FALSE(MenuManager::Instance()->IsScreenOpen());
}

TEST_F(NpcServiceTest, ABankerWhoServesNoInvadersRefusesOneAfterTheWalkAndServesTheOthers) {
  SetUpService(Definitions::Make<BankNpc>(kServiceNpc, BodyTemplates::BankerBody, 1));
  PlayerPvpController* pvp = local->GetController<PlayerPvpController>();
  ASSERT_NE(pvp, nullptr);
  // The zone is set before the press, yet the refusal comes only on arrival: the move is sent and
  // the request to open the bank isn't.
  pvp->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
  ASSERT_TRUE(OpenService(ActionTypes::OpenBank));
  EXPECT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);
  EXPECT_TRUE(SentOf<ClientOpenNpcBankPacket>().empty());
  pvp->PlayerPvpZoneType = PlayerPvpZoneType::None;
  ASSERT_TRUE(row->Press(ActionTypes::OpenBank));  // in reach now: no second walk
  world.Pump();
  // The sent packets aren't cleared between the two presses, so this 1 is still the first walk.
  EXPECT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);
  EXPECT_EQ(SentOf<ClientOpenNpcBankPacket>().size(), 1u);
}

TEST_F(NpcServiceTest, ACombineResultReachesThePlayerOnlyWhileTheGemScreenIsOpen) {
  SetUpService(Definitions::Make<GemArtisanNpc>(kServiceNpc, BodyTemplates::GemArtisanBody, 1));
  AddScreen(ScreenKeys::GemArtisanWindow);
  std::vector<std::int32_t> combined;
  // Only the item id is noted, which is enough to tell the two results, 301 and 302, apart.
  local->EventInstanceObserver()->Subscribe(EventType::CombineGem, [&](const std::shared_ptr<IEventData>& d) {
    if (auto gem = std::dynamic_pointer_cast<CombineGemEventData>(d))
      combined.push_back(gem->InventorySlot->ItemId);
  });
  auto result = [&](std::int32_t itemId) {
    auto m = std::make_shared<ServerNpcCombineSuccessPacket>();
    m->ServerInstanceId = npcId;
    m->CreatedItem = Slot(itemId, 1);
    world.Server().Send(m);
    world.Pump();
  };
  result(301);  // closed: dropped
  // The open message is sent directly, without a walk or a request, because only the open screen
  // matters here.
  auto open = std::make_shared<ServerNpcOpenGemArtisanPacket>();
  open->ServerInstanceId = npcId;
  world.Server().Send(open);
  world.Pump();
  result(302);
  // The early result isn't saved up either: opening the screen must not deliver 301 after all.
  EXPECT_EQ(combined, (std::vector<std::int32_t>{302}));
}

TEST_F(NpcServiceTest, AStockAgainFillsTheSameContainerAndAPooledMerchantHearsNothing) {
  SetUpService(Definitions::Make<MerchantNpc>(kServiceNpc, BodyTemplates::MerchantBody, 1));
  auto* merchant = ActionsOf(npcId)->object().GetComponent<NpcMerchantController>();
  // Taken before the first stock message: the container already exists, and the checks in the loop
  // compare against it.
  const auto stock = merchant->Data();
  ASSERT_NE(stock, nullptr);
  AddScreen(ScreenKeys::NpcMerchantInventory);
  // The counts 1 and 3 tell replacing from adding: if slots were added, the second round would
  // leave 4.
  for (int count : {1, 3}) {
    auto m = std::make_shared<ServerNpcMerchantItemsPacket>();
    m->ServerInstanceId = npcId;
    for (int i = 0; i < count; ++i) m->InventorySlots.push_back(Slot(140 + i, 1));
    world.Server().Send(m);
    world.Pump();
    // The screen is given this very container, so putting a new one in its place would leave an
    // open screen with the old stock.
    EXPECT_EQ(merchant->Data(), stock);
    EXPECT_EQ(stock->ToList().size(), static_cast<std::size_t>(count));
  }
  // Gone from view: the body sleeps in its pool and the stock stays as it was.
  auto destroy = std::make_shared<ServerDestroyEntityPacket>();
  destroy->ServerInstanceId = npcId;
  world.Server().Send(destroy);
  world.Pump(3);
  // This message carries no slots, so a merchant that still listened would end up with 0 entries.
  // The 3 that remain show that the pooled one doesn't.
  auto late = std::make_shared<ServerNpcMerchantItemsPacket>();
  late->ServerInstanceId = npcId;
  world.Server().Send(late);
  EXPECT_EQ(stock->ToList().size(), 3u);
}

}  // namespace
}  // namespace varnhold
