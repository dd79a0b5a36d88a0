/*
 * Checks how an item pack is loaded and what a new character starts with. The tests on the sample
 * pack find it through an environment variable and are skipped without it. The other cases fill
 * the tables of a SandboxItems by hand, so the starter bag and the starter weapon can be checked
 * against a few known entries.
 */
#include "sandbox/sandbox_items.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "../support/temp_files.h"

namespace varnhold {
namespace {

TEST(SandboxItemsTest, TheSamplePacksCharacterItemsAreFoundByTheirEffects) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  const SandboxItems items = SandboxItems::Load(std::filesystem::path(source) / "data");
  EXPECT_EQ(items.FactionChangeItems, (std::set<std::int32_t>{200}));
  EXPECT_EQ(items.AppearanceChangeItems, (std::set<std::int32_t>{201}));
  EXPECT_EQ(items.NameOf(200), "Faction Change Scroll");
  // An id without a definition still gets a printable name, made from the number.
  EXPECT_EQ(items.NameOf(999), "item 999");
  const auto bag = items.StarterBag();
  ASSERT_EQ(bag.size(), 2u);
  EXPECT_EQ(std::tie(bag[0].ItemId, bag[0].ItemCount, bag[0].SlotId), std::make_tuple(200, 1, std::int16_t{1}));
  EXPECT_EQ(std::tie(bag[1].ItemId, bag[1].ItemCount, bag[1].SlotId), std::make_tuple(201, 1, std::int16_t{2}));
}

// A new character's weapon: the first main-hand weapon that fights without ammunition or skills; the
// pieces' stats and the weapon types come with the items.
TEST(SandboxItemsTest, TheStarterWeaponIsTheFirstPlainFightingWeapon) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  const SandboxItems items = SandboxItems::Load(std::filesystem::path(source) / "data");
  EXPECT_EQ(items.StarterWeapon(), std::optional<std::int32_t>(119));  // the practice blade
  ASSERT_TRUE(items.Equipables.contains(119));
  EXPECT_FALSE(items.Equipables.at(119).Modifiers.Stats.empty());
  EXPECT_TRUE(items.WeaponTypeDefinitions.contains(WeaponTypes::Sword));
  EXPECT_TRUE(items.WeaponTypeDefinitions.contains(WeaponTypes::None));

  SandboxItems tools;
  // The first three entries are each barred for a different reason: 1 is a pickaxe, 2 is not a
  // main-hand item, and 3 gets an attack requirement below. That leaves 4.
  for (const auto& [id, type, weapon] : std::vector<std::tuple<std::int32_t, ItemTypes, WeaponTypes>>{
           {1, ItemTypes::MainHand, WeaponTypes::PickAxe},
           {2, ItemTypes::Head, WeaponTypes::None},
           {3, ItemTypes::MainHand, WeaponTypes::Sword},
           {4, ItemTypes::MainHand, WeaponTypes::Sword}}) {
    tools.Definitions[id].Type = type;
    tools.Definitions[id].WeaponType = weapon;
  }
  // A first level every new character has is no bar; a higher one is.
  tools.Requirements[3].Stats = {StatValue(StatType::Attack, 5)};
  tools.Requirements[4].Stats = {StatValue(StatType::CombatLevel, 1)};
  EXPECT_EQ(tools.StarterWeapon(), std::optional<std::int32_t>(4));
  // One further requirement bars the last candidate, and the answer is then empty instead of a
  // weapon the character cannot use.
  tools.Requirements[4].Stats.push_back(StatValue(StatType::Attack, 2));
  EXPECT_EQ(tools.StarterWeapon(), std::nullopt);
}

TEST(SandboxItemsTest, APackWithoutSuchItemsStartsCharactersEmptyAndAMissingPackIsAnError) {
  SandboxItems none;
  EXPECT_TRUE(none.StarterBag().empty());
  SandboxItems mirrorOnly;
  mirrorOnly.AppearanceChangeItems = {201};
  ASSERT_EQ(mirrorOnly.StarterBag().size(), 1u);
  // The appearance item has slot 2 in the sample pack but slot 1 here, so slots are given out in
  // turn and not tied to the kind of item.
  EXPECT_EQ(mirrorOnly.StarterBag()[0].SlotId, 1);
  EXPECT_THROW(SandboxItems::Load(testing::TempDir("sandbox_items_empty")), std::runtime_error);
}

}  // namespace
}  // namespace varnhold
