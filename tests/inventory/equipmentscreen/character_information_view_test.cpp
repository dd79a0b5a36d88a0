/*
 * Compares the texts of the character sheet with a local player whose stats, skills, name, bag and
 * worn pieces are chosen by the test. SpawnSheet creates that player, Sheet builds a view with a
 * given number of stat lists, and Set fills the view, after which the rows are read. Faction
 * names, the current faction and the points come from the shared CharacterSheetSources, which the
 * fixture fills and its destructor resets. They are read through callbacks, so a test sets
 * currentFaction before it calls Set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../views/item_views_world.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/skills_controller.h"
#include "inventory/equipmentscreen/character_information_view.h"
#include "shared/combat/experience.h"
#include "shared/guilds/guild.h"

namespace varnhold {
namespace {

using namespace views_items;
constexpr std::int32_t kSheetHeatGem = 40;

// Replaces the whole table with the given one, so the modifiers of worn pieces add nothing to the
// numbers. A stat can thus be marked as fed by the blade and still read 0.
class SheetFixedStats : public IEntityStatsCalculator {
 public:
  explicit SheetFixedStats(StatTable stats) : _stats(std::move(stats)) {}
  void CalculateStats(const NetworkEntity&, StatTable& table) const override { table = _stats; }

 private:
  StatTable _stats;
};

class SheetGuild : public Controller, public IPlayerGuildSource {
 public:
  // Inside this class the name Guild means the method, so the type has to be written with its
  // namespace.
  explicit SheetGuild(std::shared_ptr<varnhold::Guild> guild) : _guild(std::move(guild)) {}
  std::shared_ptr<varnhold::Guild> Guild() const override { return _guild; }
  void Activate() override {}
  void Deactivate() override {}

 private:
  std::shared_ptr<varnhold::Guild> _guild;
};

// Skips inactive rows, so the result holds just the rows that are switched on, in list order.
std::vector<NameValueRow> ProgressRows(const panel::NameValueProgressListView& list) {
  std::vector<NameValueRow> rows;
  for (const auto& row : list.Items)
    if (row->object().activeSelf()) rows.emplace_back(row->Name->text, row->Value->text);
  return rows;
}

class CharacterSheetTest : public ItemViewsWorld {
 protected:
  CharacterSheetTest() {
    // The views' items, the blade given modifiers and a gem whose bonus links to heat damage.
    auto* items = ItemDefinitionManager::Instance();
    BundleGroupData_Items group;
    // The items already defined are gathered first, so the group given to BuildTables holds them
    // along with the new gem.
    for (const auto& item : items->GetFilteredItems([](const Item&) { return true; })) group.Objects.push_back(item);
    auto gem = Define<SocketableItem>(group, kSheetHeatGem, ItemTypes::Gem, 10, ItemRarity::Rare);
    // The sheet has no row of this name to check; the bonus is expected to lead to the Heat Damage
    // row among the elements.
    gem->SocketableItemData.Modifiers.Stats = {{StatType::AttackPercentAsHeatDamage, 5.f}};
    items->BuildTables(group);
    auto sword = std::dynamic_pointer_cast<EquipableItem>(items->GetItem(kViewSword));
    sword->EquipableItemDataValue.Modifiers.Stats = {StatValue(StatType::Attack, 6), StatValue(StatType::Accuracy, 4)};
    // The gem's bonus counts for the blade because of the stat type given here; the value 0 plays
    // no part in the test. The ring, with another gem stat, gets nothing from the same gem.
    sword->EquipableItemDataValue.StatForGem = StatValue(StatType::Attack, 0);
    auto& sources = CharacterSheetSources::Instance();
    // Each id but 1 gives a name with markup in it, so a current faction away from home also tests
    // the escaping.
    sources.FactionName = [](std::int32_t id) { return id == 1 ? "Marsh" : "Hill<b>"; };
    // Holds a pointer to the fixture and reads the member when called, not when it is set.
    sources.CurrentFactionId = [this] { return currentFaction; };
    sources.EldrithPoints = [](PlayerEntity&) { return std::optional<std::int64_t>(1234567); };
  }
  // The sources outlive the fixture, and one callback points to it, so they are emptied before it
  // goes.
  ~CharacterSheetTest() override { CharacterSheetSources::Instance() = {}; }

  void SpawnSheet(const std::string& name, std::shared_ptr<Guild> guild, StatTable stats,
                  std::vector<std::shared_ptr<InventorySlot>> bag = {},
                  std::vector<std::shared_ptr<EquipmentInventorySlot>> worn = {}) {
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<BagInventoryController>(bag));
      player.AddController(std::make_shared<EquipmentInventoryController>(worn));
      player.AddController(std::make_shared<StatsController>(std::make_shared<SheetFixedStats>(stats)));
      // Only two skills are given: each other row on the sheet has to come from the view's own
      // lists.
      player.AddController(std::make_shared<SkillsController>(
          std::vector<Skill>{{SkillType::Strength, 1000}, {SkillType::Fishing, 80}}));
      player.AddController(std::make_shared<NameController>(name, "Marsh", UserLevel::Standard, false, guild));
      // The guild reaches the player in two ways, through the name controller and through this
      // source. Without a guild neither has one, and the row reads "None".
      if (guild) player.AddController(std::make_shared<SheetGuild>(guild));
    });
    local = p.entity;
    world.Pump();
  }
  CharacterInformationView& Sheet(int statLists) {
    return CharacterInformationView::Build(*canvas, "Sheet", {0, 0}, true, statLists);
  }
  static std::shared_ptr<EquipmentInventorySlot> Wearing(std::int32_t itemId, std::int16_t slotId) {
    auto entry = std::make_shared<EquipmentInventorySlot>();
    entry->ItemId = itemId;
    entry->SlotId = slotId;
    return entry;
  }
  std::int32_t currentFaction = 1;
};

TEST_F(CharacterSheetTest, IdentityRowsEscapeNamesAndShowTheFactionAwayFromHome) {
  auto guild = std::make_shared<Guild>();
  guild->GuildData = std::make_shared<GuildData>();
  guild->GuildData->Prefix = "<b>X";
  guild->GuildData->Name = "Reeds";
  // At home, faction 1, there are six rows. In faction 2 "Current Faction:" appears between the
  // home faction and the guild, making seven. The combat level 7 comes from the fixed stat table.
  struct Case {
    const char* name;
    std::shared_ptr<Guild> guild;
    std::int32_t current;
    std::vector<NameValueRow> rows;
  } cases[] = {
      {"Orla",
       nullptr,
       1,
       {{"Player Name:", "Orla"},
        {"Combat Level:", "7"},
        {"Eldrith Points:", "1,234,567"},
        {"Home Faction:", "Marsh"},
        {"Guild:", "None"},
        {"Skull Level:", ""}}},
      {"<color=red>Orla</color>",
       guild,
       2,
       {{"Player Name:", engine::EscapeRichText("<color=red>Orla</color>")},
        {"Combat Level:", "7"},
        {"Eldrith Points:", "1,234,567"},
        {"Home Faction:", "Marsh"},
        {"Current Faction:", engine::EscapeRichText("Hill<b>")},
        {"Guild:", "[" + engine::EscapeRichText("<b>X") + "] Reeds"},
        {"Skull Level:", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be set before Set fills the rows, since that is when the callback is asked.
    currentFaction = c.current;
    SpawnSheet(c.name, c.guild, {{StatType::CombatLevel, 7}});
    CharacterInformationView& sheet = Sheet(0);
    sheet.Set(local.get());
    EXPECT_EQ(sheet.PlayerInformation->Shown(), c.rows);
    // The expected rows are made with the same escape function, so equality alone would also hold
    // if it returned nothing. This makes sure that the name itself survives.
    EXPECT_NE(c.rows[0].second.find("Orla"), std::string::npos);
  }
}

TEST_F(CharacterSheetTest, SkillListsKeepTheirOrderAndShowUntrainedSkills) {
  SpawnSheet("Orla", nullptr, {});
  CharacterInformationView& sheet = Sheet(0);
  sheet.Set(local.get());
  const IExperienceStrategy& curve = ExperienceStrategyFactory::GetStrategy(SkillType::Strength);
  const std::string strength = "Level: " + std::to_string(curve.ToLevel(1000));
  // The Strength curve also serves for the four other combat skills, so the test relies on their
  // having the same level at 0 experience.
  const std::string untrained = "Level: " + std::to_string(curve.ToLevel(0));
  EXPECT_EQ(sheet.CombatSkillLevels->Heading->text, "Combat Skills");
  EXPECT_EQ(ProgressRows(*sheet.CombatSkillLevels),
            (std::vector<NameValueRow>{{"<color=yellow>Strength</color>", strength},
                                       {"<color=yellow>Dexterity</color>", untrained},
                                       {"<color=yellow>Defense</color>", untrained},
                                       {"<color=yellow>Intellect</color>", untrained},
                                       {"<color=yellow>Vitality</color>", untrained}}));
  EXPECT_EQ(sheet.GeneralSkillLevels->Heading->text, "General Skills");
  EXPECT_EQ(sheet.GatheringSkillLevels->Heading->text, "Gathering Skills");
  const auto gathering = ProgressRows(*sheet.GatheringSkillLevels);
  // Fishing alone is trained here, yet four rows are expected. An ASSERT, because the rows are
  // indexed next.
  ASSERT_EQ(gathering.size(), 4u);
  EXPECT_EQ(gathering[0].first, "<color=yellow>Mining</color>");
  // Fishing stays second although it is the trained one: experience does not move a row up.
  EXPECT_EQ(gathering[1].first, "<color=yellow>Fishing</color>");
  EXPECT_EQ(ProgressRows(*sheet.CraftingSkillLevels).size(), 7u);
  EXPECT_EQ(sheet.CombatSkillLevels->Items[0]->object().activeSelf(), true);
}

TEST_F(CharacterSheetTest, StatTextsGroupsAndMissingOnes) {
  struct Case {
    StatType stat;
    std::int32_t value;
    std::string text;
  } cases[] = {
      {StatType::Health, 1250, "+ 1,250"}, {StatType::SpeedPercent, 15, "+ 15%"},
      {StatType::Attack, -3, "-3"},        {StatType::Block, 0, "0"},
  };
  // Positive values get "+ " and groups of three digits, percent stats a percent sign. A negative
  // value keeps its own minus without a space, and zero stands bare.
  for (const Case& c : cases) EXPECT_EQ(CharacterInformationView::StatText(c.stat, c.value), c.text);

  SpawnSheet("Orla", nullptr, {{StatType::Health, 1250}, {StatType::Attack, -3}});
  CharacterInformationView& sheet = Sheet(6);
  sheet.Set(local.get());
  EXPECT_EQ(sheet.CombatStats[0]->Heading->text, "General Stats");
  const auto general = sheet.CombatStats[0]->Shown();
  // The table holds just one stat of this group, yet the group keeps all five rows, with "0" for
  // those missing.
  ASSERT_EQ(general.size(), 5u);
  EXPECT_EQ(general[0], (NameValueRow{"Health", "+ 1,250"}));
  EXPECT_EQ(general[1], (NameValueRow{"Speed", "0"}));
  EXPECT_EQ(sheet.CombatStats[1]->Heading->text, "Melee Stats");
  EXPECT_EQ(sheet.CombatStats[1]->Shown()[0], (NameValueRow{"Melee Attack", "-3"}));
  EXPECT_EQ(sheet.CombatStats[4]->Heading->text, "Elemental Stats");
  EXPECT_EQ(sheet.CombatStats[4]->Shown().size(), 11u);
  EXPECT_FALSE(sheet.CombatStats[5]->object().activeSelf()) << "five groups at most";

  // With three lists the magic and elemental groups are not shown.
  CharacterInformationView& short3 = CharacterInformationView::Build(*canvas, "Short", {0, 0}, false, 3);
  short3.Set(local.get());
  // The groups keep their order when there are fewer lists: general, melee, ranged, so index 2 is
  // the last of three.
  EXPECT_EQ(short3.CombatStats[2]->Heading->text, "Ranged Stats");
}

// The marking follows the worn piece's durability, not the stat's value. At 20 and at 0 the stats
// the blade feeds turn orange, at 100 they stay plain. Attack reads 6 from the table; accuracy
// reads 0, though the blade lists 4, and is still marked.
TEST_F(CharacterSheetTest, WornOutPiecesMarkTheirStatsAndTheirGemsLinkedStatsOrange) {
  struct Case {
    const char* name;
    std::int32_t durability;
    bool marked;
  } cases[] = {{"in repair", 100, false}, {"damaged", 20, true}, {"broken", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sword = ViewStack(kViewSword, 1, 1, c.durability);
    sword->Sockets = std::vector<SocketSlot>{SocketSlot{kSheetHeatGem}, SocketSlot{0}};
    // The worn entry carries slot id 1 like the stack, which links it to the stack's durability
    // and sockets.
    SpawnSheet("Orla", nullptr, {{StatType::Attack, 6}}, {sword}, {Wearing(kViewSword, 1)});
    CharacterInformationView& sheet = Sheet(5);
    sheet.Set(local.get());
    const auto melee = sheet.CombatStats[1]->Shown();
    const auto elements = sheet.CombatStats[4]->Shown();
    const std::string attack = c.marked ? "<color=orange>+ 6</color>" : "+ 6";
    const std::string accuracy = c.marked ? "<color=orange>0</color>" : "0";
    EXPECT_EQ(melee[0].second, attack);
    EXPECT_EQ(melee[1].second, accuracy);
    EXPECT_EQ(melee[2].second, "0") << "defence is not fed by the blade";
    // The mark comes through the gem: the blade itself has no heat modifier.
    EXPECT_EQ(elements[1], (NameValueRow{"Heat Damage", c.marked ? "<color=orange>0</color>" : "0"}));
  }
  // The same gem in a piece whose gem stat is another contributes nothing.
  auto ring = ViewStack(kViewRing, 1, 2);
  ring->Sockets = std::vector<SocketSlot>{SocketSlot{kSheetHeatGem}};
  // Asks for the stat types of a stack directly, with no player or view involved.
  EXPECT_TRUE(CharacterInformationView::GetStatTypes(*ring).empty());
  EXPECT_TRUE(CharacterInformationView::GetStatTypes(*ViewStack(kViewEel, 1, 3)).empty());
}

}  // namespace
}  // namespace varnhold
