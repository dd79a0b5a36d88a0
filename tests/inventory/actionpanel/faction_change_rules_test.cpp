// The faction change scroll's rules over standings of our own: each rule refusing alone (with the values
// on both sides of its limit), the order in which they are tested, and the net worth summed with overflow
// detection, an overflow counting as too much; and the local player's standing as its controllers give it.
#include "inventory/actionpanel/faction_change_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/players/player_world.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/bank_inventory_controller.h"
#include "shared/inventory/item_constants.h"
#include "support/world/test_world.h"

namespace varnhold {
namespace {

// The credits keep their real id because net worth must recognise them as money; the other ids are
// free numbers that need only differ from each other.
constexpr std::int32_t kRulesCredits = ItemConstants::CreditsId;
constexpr std::int32_t kRulesJunk = 871, kRulesGem = 872, kRulesRareGem = 873, kRulesBlade20 = 874,
                       kRulesBlade21 = 875, kRulesBoundBlade21 = 876, kRulesHide = 877, kRulesBoundHide = 878;

using Standing = FactionChangeStanding;

// Builds one stack as a bag or bank would hold it, leaving SlotId and Durability at their
// defaults. The sockets argument lists gem ids in socket order, with 0 for an empty socket.
std::shared_ptr<InventorySlot> RulesStack(std::int32_t itemId, std::int32_t count,
                                          std::vector<std::int32_t> sockets = {}) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->ItemCount = count;
  // Without gems the optional Sockets stays unset, so an ordinary stack differs from one that has
  // sockets which are all empty.
  if (!sockets.empty()) {
    stack->Sockets.emplace();
    for (std::int32_t gem : sockets) stack->Sockets->push_back(SocketSlot{gem});
  }
  return stack;
}

// Supplies item definitions but no player: the standings in these tests are filled by hand, and
// the rules look up what each item id means in the tables built here.
class FactionChangeRulesTest : public ::testing::Test {
 protected:
  FactionChangeRulesTest() {
    BundleGroupData_Items group;
    // Fills in a definition and returns the same shared object that went into the group, so
    // changes made through the result, such as the junk's cost, still reach the tables as long as
    // they come before BuildTables.
    auto add = [&](std::shared_ptr<Item> item, std::int32_t id, ItemTypes type, ItemRarity rarity,
                   bool tradable) {
      item->ServerData().ServerId = id;
      item->ItemData().Name = "Item " + std::to_string(id);
      item->ItemData().Type = type;
      item->ItemData().Rarity = rarity;
      item->ItemData().Tradable = tradable;
      // The largest stack size keeps even the INT_MAX stacks of the overflow rows within what the
      // definition allows.
      item->ItemData().ItemStackSize = INT_MAX;
      group.Objects.push_back(item);
      return item;
    };
    // Credits are marked untradable, so a stack of them can test the net worth limit without
    // touching the rule on tradable items.
    add(std::make_shared<CurrencyItem>(), kRulesCredits, ItemTypes::Currency, ItemRarity::Common, false);
    // 800 a unit at the merchant.
    auto junk = add(std::make_shared<Item>(), kRulesJunk, ItemTypes::GarbageItem, ItemRarity::Garbage, true);
    // The junk is priced in credits. It is garbage as well as tradable, which keeps it clear of
    // the rule on tradable goods while its sale value still counts.
    junk->ItemData().ItemCost = std::make_shared<ItemCostDefinition>(kRulesCredits);
    junk->ItemData().ItemCost->CostAmount = 1000;
    add(std::make_shared<SocketableItem>(), kRulesGem, ItemTypes::Gem, ItemRarity::Uncommon, true);
    add(std::make_shared<SocketableItem>(), kRulesRareGem, ItemTypes::Gem, ItemRarity::Rare, true);
    // The three blades separate two properties: required level 20 against 21, and tradable against
    // bound at level 21. The bound one passes the equipment rule, so it can carry gems for the
    // socket rule.
    for (auto [id, level, tradable] :
         {std::tuple{kRulesBlade20, 20, true}, std::tuple{kRulesBlade21, 21, true},
          std::tuple{kRulesBoundBlade21, 21, false}}) {
      auto blade =
          add(std::make_shared<EquipableItem>(), id, ItemTypes::MainHand, ItemRarity::Common, tradable);
      blade->ItemData().Requirements.Stats.push_back(StatValue(StatType::CombatLevel, level));
    }
    add(std::make_shared<Item>(), kRulesHide, ItemTypes::CraftItem, ItemRarity::Common, true);
    add(std::make_shared<Item>(), kRulesBoundHide, ItemTypes::CraftItem, ItemRarity::Common, false);
    // The tables are built last, once the group holds every definition.
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
  }

  vhtest::TestWorld world;
};

// Each row starts from a standing that passes and changes one thing, so a refusal can come from
// one rule alone. Rows come in pairs around a limit where there is one: the last value allowed and
// the first refused.
TEST_F(FactionChangeRulesTest, EachRuleRefusesAloneAtItsLimit) {
  const std::string kWorth = "Cant change faction with more than 100K net worth";
  const std::string kEquipment = "Cant change faction with equipment for combat level 20 and above";
  const std::string kTradeable = "Cant change faction with Tradeable items that arent Garbage";
  const std::string kSocketed = "Cant change faction with socketed items that are Rare or above";
  // A reason of nullopt means that the change of faction is allowed.
  const struct {
    const char* name;
    std::function<void(Standing&)> change;
    std::optional<std::string> reason;
  } cases[] = {
      {"a newcomer", [](Standing&) {}, std::nullopt},
      {"combat level 20", [](Standing& s) { s.CombatLevel = 20; }, std::nullopt},
      {"combat level 21", [](Standing& s) { s.CombatLevel = 21; }, "Combat level too high"},
      {"skills at 20",
       [](Standing& s) {
         // The limit holds for each skill by itself: these sum to 41 and pass, while the next row
         // sums to 25 and is refused for its single 21.
         s.SkillLevels = {1, 20, 20};
       },
       std::nullopt},
      {"one skill at 21",
       [](Standing& s) {
         s.SkillLevels = {1, 21, 3};
       },
       "Skills level too high"},
      {"in a party", [](Standing& s) { s.InParty = true; }, "Cant change faction while in a party"},
      {"in a guild", [](Standing& s) { s.InGuild = true; }, "Cant change faction while in a guild"},
      {"listings", [](Standing& s) { s.HasMarketplaceListings = true; },
       "Cant change faction with items on the marketplace"},
      {"100K credits", [](Standing& s) { s.Bag = {RulesStack(kRulesCredits, 100000)}; }, std::nullopt},
      {"100K and one credits", [](Standing& s) { s.Bag = {RulesStack(kRulesCredits, 100001)}; }, kWorth},
      {"credits split over bag and bank",
       [](Standing& s) {
         // No stack here exceeds 100000, but 60000 + 20000 + 20001 = 100001, so the bag and the
         // bank must be added together before the comparison.
         s.Bag = {RulesStack(kRulesCredits, 60000)};
         s.Bank = {RulesStack(kRulesCredits, 20000), RulesStack(kRulesCredits, 20001)};
       },
       kWorth},
      {"goods selling for 100K", [](Standing& s) { s.Bank = {RulesStack(kRulesJunk, 125)}; }, std::nullopt},
      {"goods selling for more", [](Standing& s) { s.Bag = {RulesStack(kRulesJunk, 126)}; }, kWorth},
      {"credits and goods together",
       [](Standing& s) {
         // 99201 credits plus one junk at 800 make 100001, one over the limit, though neither part
         // reaches it alone.
         s.Bag = {RulesStack(kRulesCredits, 99201)};
         s.Bank = {RulesStack(kRulesJunk, 1)};
       },
       kWorth},
      {"a sale beyond 32 bits", [](Standing& s) { s.Bag = {RulesStack(kRulesJunk, INT_MAX)}; }, kWorth},
      {"credits summing beyond 32 bits",
       [](Standing& s) {
         // INT_MAX + 1 does not fit in 32 bits. A sum that wrapped to a negative number would look
         // poor and be let through, so this row expects a refusal.
         s.Bag = {RulesStack(kRulesCredits, INT_MAX)};
         s.Bank = {RulesStack(kRulesCredits, 1)};
       },
       kWorth},
      {"ten gems",
       [](Standing& s) {
         // The limit counts gems and not stacks: 6 + 4 = 10 passes, and the 6 + 5 of the next row
         // is refused. The gems are tradable, so these rows also show that the rule on tradable
         // goods leaves gems out.
         s.Bag = {RulesStack(kRulesGem, 6), RulesStack(kRulesGem, 4)};
       },
       std::nullopt},
      {"eleven gems",
       [](Standing& s) {
         s.Bag = {RulesStack(kRulesGem, 6), RulesStack(kRulesGem, 5)};
       },
       "Cant change faction with more than 10 gems"},
      {"eleven gems in the bank", [](Standing& s) { s.Bank = {RulesStack(kRulesGem, 11)}; }, std::nullopt},
      {"a rare gem", [](Standing& s) { s.Bag = {RulesStack(kRulesRareGem, 1)}; },
       "Cant change faction with Rare and above gems"},
      {"a rare gem in the bank", [](Standing& s) { s.Bank = {RulesStack(kRulesRareGem, 1)}; }, std::nullopt},
      {"a level 20 blade", [](Standing& s) { s.Bag = {RulesStack(kRulesBlade20, 1)}; }, std::nullopt},
      {"a level 21 blade", [](Standing& s) { s.Bag = {RulesStack(kRulesBlade21, 1)}; }, kEquipment},
      {"a level 21 blade in the bank", [](Standing& s) { s.Bank = {RulesStack(kRulesBlade21, 1)}; },
       kEquipment},
      {"a bound level 21 blade", [](Standing& s) { s.Bag = {RulesStack(kRulesBoundBlade21, 1)}; },
       std::nullopt},
      {"tradable hide", [](Standing& s) { s.Bank = {RulesStack(kRulesHide, 1)}; }, kTradeable},
      {"bound hide", [](Standing& s) { s.Bag = {RulesStack(kRulesBoundHide, 3)}; }, std::nullopt},
      {"tradable garbage", [](Standing& s) { s.Bag = {RulesStack(kRulesJunk, 3)}; }, std::nullopt},
      {"a rare gem socketed",
       [](Standing& s) {
         // The blade is bound, so the equipment and tradable rules stay quiet and the socket rule
         // has to speak. The empty socket comes first, so the check must go on past a 0 to find
         // the rare gem.
         s.Bank = {RulesStack(kRulesBoundBlade21, 1, {0, kRulesRareGem})};
       },
       kSocketed},
      {"a common gem socketed",
       [](Standing& s) {
         // The gem is below Rare and the blade needs level 20, so neither the socket rule nor the
         // equipment rule applies; the trailing 0 must not be taken for a gem.
         s.Bag = {RulesStack(kRulesBlade20, 1, {kRulesGem, 0})};
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh standing for each row, well inside the limits, so nothing carries over from the row
    // before.
    Standing standing;
    standing.CombatLevel = 3;
    standing.SkillLevels = {1, 2};
    c.change(standing);
    EXPECT_EQ(FactionChangeRules::Check(standing), c.reason);
  }
}

// A player may break several rules at once but is told one reason, so the order of the checks is
// visible behaviour. Moving a rule in Check breaks this test even if each rule still works alone.
TEST_F(FactionChangeRulesTest, TheFirstFailingRuleGivesTheReason) {
  // Every rule fails; each row lifts the earlier ones, so the next one speaks.
  const std::vector<std::string> order = {
      "Combat level too high",
      "Skills level too high",
      "Cant change faction while in a party",
      "Cant change faction while in a guild",
      "Cant change faction with items on the marketplace",
      "Cant change faction with more than 100K net worth",
      "Cant change faction with more than 10 gems",
      "Cant change faction with Rare and above gems",
      "Cant change faction with equipment for combat level 20 and above",
      "Cant change faction with Tradeable items that arent Garbage",
      "Cant change faction with socketed items that are Rare or above",
  };
  // The bound is inclusive: with 11 rules there are 12 rounds, and in the last one every rule is
  // lifted and the change is allowed.
  for (std::size_t lifted = 0; lifted <= order.size(); ++lifted) {
    SCOPED_TRACE(lifted);
    Standing s;
    // Rule number i, counted from 0, fails while lifted <= i. With lifted = 2 the levels are 3 and
    // 5, the party flag is still set, and the answer is order[2], the party.
    s.CombatLevel = lifted > 0 ? 3 : 40;
    s.SkillLevels = {lifted > 1 ? 5 : 30};
    s.InParty = lifted <= 2;
    s.InGuild = lifted <= 3;
    s.HasMarketplaceListings = lifted <= 4;
    if (lifted <= 5) s.Bank.push_back(RulesStack(kRulesCredits, 200000));
    // These gems are below Rare and trip the count; the single rare gem of the next line trips the
    // rarity. Once the eleven are gone, one gem is left and the count passes.
    if (lifted <= 6) s.Bag.push_back(RulesStack(kRulesGem, 11));
    if (lifted <= 7) s.Bag.push_back(RulesStack(kRulesRareGem, 1));
    if (lifted <= 8) s.Bag.push_back(RulesStack(kRulesBlade21, 1));
    if (lifted <= 9) s.Bank.push_back(RulesStack(kRulesHide, 1));
    // Being bound, this blade gives no reason under the equipment or tradable rules, so in the
    // round with lifted = 10 its socketed gem is the sole cause left.
    if (lifted <= 10) s.Bank.push_back(RulesStack(kRulesBoundBlade21, 1, {kRulesRareGem}));
    const auto reason = FactionChangeRules::Check(s);
    // In the last round order[lifted] would read past the end of the vector, so that round is
    // compared with nullopt.
    if (lifted < order.size())
      EXPECT_EQ(reason, order[lifted]);
    else
      EXPECT_EQ(reason, std::nullopt);
  }
}

TEST_F(FactionChangeRulesTest, TheNetWorthCountsCreditsAndSalesAndReportsAnOverflow) {
  Standing s;
  // The blade has no cost set and adds nothing: 40 + 2 x 800 + 7 + 800 = 2447.
  s.Bag = {RulesStack(kRulesCredits, 40), RulesStack(kRulesJunk, 2), RulesStack(kRulesBlade20, 1)};
  s.Bank = {RulesStack(kRulesCredits, 7), RulesStack(kRulesJunk, 1)};
  EXPECT_EQ(FactionChangeRules::NetWorth(s), 40 + 1600 + 7 + 800);
  // 2447 + (INT_MAX - 2448) = INT_MAX - 1, which leaves room for exactly one more credit.
  s.Bank.push_back(RulesStack(kRulesCredits, INT_MAX - 2448));
  EXPECT_EQ(FactionChangeRules::NetWorth(s), INT_MAX - 1);
  s.Bank.push_back(RulesStack(kRulesCredits, 1));
  EXPECT_EQ(FactionChangeRules::NetWorth(s), INT_MAX);
  s.Bank.push_back(RulesStack(kRulesCredits, 1));
  // INT_MAX itself was still a valid worth; one credit beyond it gives no number at all, which
  // keeps an overflow distinct from any real sum.
  EXPECT_EQ(FactionChangeRules::NetWorth(s), std::nullopt);
}

// The party as the social module answers it through the HUD's services.
class StandingParty : public Controller, public IPlayerPartyController {
 public:
  void Activate() override {}
  void Deactivate() override {}
  bool IsLocalPartyLeader() const override { return false; }
  bool IsInParty() const override { return true; }
};

// Gives the local player's controllers something to be read from: one item definition, and a party
// lookup registered with the HUD's services.
class FactionStandingWorld : public PlayerWorld {
 protected:
  FactionStandingWorld() {
    BundleGroupData_Items group;
    auto hide = std::make_shared<Item>();
    hide->ServerData().ServerId = kRulesHide;
    hide->ItemData().Type = ItemTypes::CraftItem;
    hide->ItemData().ItemStackSize = 50;
    group.Objects.push_back(hide);
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    // The lookup finds the party controller on the entity it is handed. The cast is to a
    // reference, so an entity that is not a NetworkEntity would throw std::bad_cast.
    HudServices::SetController<IPlayerPartyController>([](INetworkEntity& entity) {
      return dynamic_cast<NetworkEntity&>(entity).FindController<IPlayerPartyController>();
    });
  }
  // The registration is static and would outlive this fixture, so it is cleared for the tests that
  // follow.
  ~FactionStandingWorld() override { HudServices::ResetAll(); }
};

// Bag and bank get different counts, 2 and 7, so that a mix-up of the two inventories would show.
TEST_F(FactionStandingWorld, TheStandingIsReadFromTheLocalPlayersControllers) {
  // With no local player the standing is still usable, and no rule refuses it.
  EXPECT_EQ(FactionChangeRules::Check(FactionChangeRules::OfLocalPlayer()), std::nullopt) << "no player yet";
  Player p = MakeLocal([](PlayerEntity& player) {
    player.AddController(std::make_shared<BagInventoryController>(
        std::vector<std::shared_ptr<InventorySlot>>{RulesStack(kRulesHide, 2)}));
    player.AddController(std::make_shared<BankInventoryController>());
    auto guild = std::make_shared<FakeGuild>();
    guild->guild = std::make_shared<Guild>();
    player.AddController(guild);
    player.AddController(std::make_shared<StandingParty>());
  });
  world.Pump();
  // The bank starts empty and is filled after the player exists, so the standing must read its
  // current contents.
  p.entity->GetController<BankInventoryController>()->SetData({RulesStack(kRulesHide, 7)});
  const FactionChangeStanding standing = FactionChangeRules::OfLocalPlayer();
  EXPECT_TRUE(standing.InParty);
  EXPECT_TRUE(standing.InGuild);
  // No marketplace controller was added to this player, and that reads as having no listings.
  EXPECT_FALSE(standing.HasMarketplaceListings);
  ASSERT_EQ(standing.Bag.size(), 1u);
  EXPECT_EQ(standing.Bag[0]->ItemCount, 2);
  ASSERT_EQ(standing.Bank.size(), 1u);
  EXPECT_EQ(standing.Bank[0]->ItemCount, 7);
  // The player is in a guild too, but the party is tested first.
  EXPECT_EQ(FactionChangeRules::Check(standing), "Cant change faction while in a party");
}

}  // namespace
}  // namespace varnhold
