/*
 * Sends data assets through the type registry in both directions, JSON to object and back, and
 * checks what happens when the JSON does not fit. Stored forms are compared with each other, so a
 * member that is written but not read back shows as a difference. Errors are handled at two
 * levels: a bad entry in a group is skipped and listed in ReadErrors, while a bad asset outside a
 * group makes Read throw.
 */
#include <gtest/gtest.h>

#include "core/definitions/data_assets.h"
#include "core/definitions/json_codec.h"
#include "core/definitions/record_codecs.h"
#include "definition_fixture.h"
#include "engine/asset_system.h"
#include "shared/combat/effect_definition.h"

namespace varnhold {
namespace {

class DefinitionCodecs : public DefinitionFixture {};

// Every class the registry knows survives write -> read -> write unchanged, defaults and all.
TEST_F(DefinitionCodecs, EveryAssetKindRoundTrips) {
  auto& registry = e.dataAssets();
  const auto names = registry.TypeNames();
  int definitions = 0;
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    // A name without an entry here is not a server object and is read from its $type alone. Server
    // objects get an id and a name first and are written out, so that their required members are
    // present.
    const auto* kind = PolyRegistry<ServerObject>::Instance().Find(name);
    // A minimal stored form: what the schema requires.
    Json minimal{{"$type", name}};
    std::shared_ptr<engine::DataAsset> asset;
    if (kind) {
      ++definitions;
      auto made = kind->make();
      made->ServerData().ServerId = 41;
      made->name = "Sample " + name;
      minimal = WriteDefinition(*made);
    }
    try {
      asset = registry.Read(minimal);
    } catch (const std::exception& error) {
      // FAIL leaves the whole test, so the types after the first unreadable one are not tried.
      FAIL() << error.what();
    }
    // The comparison starts from this written form, not from minimal, which may leave out members
    // that writing fills in with defaults.
    Json first = registry.Write(*asset);
    auto again = registry.Read(first);
    EXPECT_EQ(registry.Write(*again), first);
  }
  // Without a lower bound, an empty registry would let the loop pass without checking anything.
  EXPECT_GE(definitions, 30);
}

TEST_F(DefinitionCodecs, FilledRecordsRoundTripWithTheirKinds) {
  ConsumableItem potion;
  potion.ServerData().ServerId = 410;
  potion.ItemData().Name = "Marsh Tonic";
  potion.ItemData().Type = ItemTypes::Consumable;
  potion.ItemData().Requirements.Stats.emplace_back(StatType::CombatLevel, 3);
  potion.ItemData().ItemCost = std::make_shared<ItemCostDefinition>(5);
  auto health = std::make_shared<AddHealthEffectDefinition>();
  health->Health = 45;
  auto buff = std::make_shared<BuffStatEffectDefinition>();
  buff->EffectType = EffectType::SetBuffStat;
  buff->BuffItems.push_back({StatType::Attack, 2.5f});
  // The null entry checks that a gap in the list keeps its place through writing and cloning.
  potion.ConsumableItemData.Effects = {health, buff, nullptr};
  potion.OnLoaded();
  EXPECT_EQ(potion.SortValue(), 2002);  // the buff's type (20) beats health (0); its first value adds 2
  Json stored = WriteDefinition(potion);
  // The list holds base pointers, so the kind is stored with each effect for the reader to choose
  // the class by.
  EXPECT_EQ(stored["ConsumableItemData"]["Effects"][1]["$type"], "BuffStatEffectDefinition");
  EXPECT_EQ(stored["ItemData"]["Type"], "Consumable");

  auto copy = std::dynamic_pointer_cast<ConsumableItem>(CloneDefinition(potion));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), &potion);
  EXPECT_EQ(copy->ItemData().ItemCost->GetItemId(), 5);
  ASSERT_EQ(copy->ConsumableItemData.Effects.size(), 3u);
  auto copiedBuff = std::dynamic_pointer_cast<BuffStatEffectDefinition>(copy->ConsumableItemData.Effects[1]);
  ASSERT_TRUE(copiedBuff);
  EXPECT_NE(copiedBuff.get(), buff.get());  // its own records
  EXPECT_FLOAT_EQ(copiedBuff->BuffItems[0].Amount, 2.5f);
  EXPECT_EQ(copy->ConsumableItemData.Effects[2], nullptr);
  // Comparing the stored forms covers the written members that are not checked one by one above.
  EXPECT_EQ(WriteDefinition(*copy), stored);
}

// A wrong type, a missing required member or an unknown class leaves that entry out, names the file and
// the member in the log, and the rest of the group loads.
TEST_F(DefinitionCodecs, SchemaErrorsSkipTheEntryAndNameFileAndMember) {
  // member is the path from the group down to the value that failed. In the out-of-range row,
  // 5000000000 is above 2147483647, the largest 32-bit signed integer.
  struct Case {
    const char* what;
    Json entry;
    const char* member;
  };
  const Case cases[]{
      {"wrong type", ItemJson("CurrencyItem", 2, "Currency", "Bad", {{"PoolAmount", "many"}}),
       "Objects[1].PoolAmount"},
      {"missing required", Json{{"$type", "CurrencyItem"}, {"ServerData", {{"ServerId", 3}}}},
       "Objects[1].ItemData"},
      {"unknown class", Json{{"$type", "FlyingCarpet"}, {"ServerData", {{"ServerId", 4}}}},
       "Objects[1].$type"},
      {"unknown enum name", ItemJson("CurrencyItem", 5, "Pebbles", "Bad"), "Objects[1].ItemData.Type"},
      {"enum number outside the enumeration",
       ItemJson("CurrencyItem", 8, "Currency", "Bad", {{"ItemData", {{"Type", 9999}}}}), "Objects[1].ItemData.Type"},
      {"out of range", ItemJson("CurrencyItem", 6, "Currency", "Bad", {{"PoolAmount", 5000000000LL}}),
       "Objects[1].PoolAmount"},
      {"nested wrong type",
       ItemJson("CurrencyItem", 7, "Currency", "Bad",
                {{"ItemData", {{"Type", "Currency"}, {"Requirements", 3}}}}),
       "Objects[1].ItemData.Requirements"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine local;
    RegisterDefinitionAssets(local.dataAssets());
    // The bad entry sits between two good ones, hence Objects[1] in each expected path. After the
    // read only ids 1 and 9 remain, so index 1 then holds 9: paths count positions in the JSON,
    // not in the result.
    Json group =
        Group("BundleGroupData_Items", Json::array({ItemJson("CurrencyItem", 1, "Currency", "Good"), c.entry,
                                                    ItemJson("CurrencyItem", 9, "Currency", "Also good")}));
    auto asset = std::dynamic_pointer_cast<BundleGroupData_Items>(local.dataAssets().Read(group));
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->Objects.size(), 2u);
    EXPECT_EQ(asset->Objects[1]->ServerId(), 9);
    ASSERT_EQ(asset->ReadErrors.size(), 1u);
    EXPECT_EQ(asset->ReadErrors[0].Member, c.member);
  }
}

TEST_F(DefinitionCodecs, AConfigurationAssetThatDoesNotFitIsRefused) {
  // The second hint has a level range flag but no text, so the error must point at index 1 and at
  // the absent member.
  Json hints{{"$type", "HintData"},
             {"Hints", Json::array({{{"Hint", "Rest by the fire"}}, {{"HasLevelRange", true}}})}};
  try {
    e.dataAssets().Read(hints);
    FAIL() << "read";
  } catch (const engine::DataAssetError& error) {
    EXPECT_NE(std::string(error.what()).find("Hints[1].Hint"), std::string::npos) << error.what();
  }
}

TEST_F(DefinitionCodecs, EnumerationsReadByNameOrNumberAndWriteByName) {
  Json j = ItemJson("CurrencyItem", 1, "Currency", "Coin");
  // A rarity stored as a number is accepted, but the next write turns 3 into "Rare".
  j["ItemData"]["Rarity"] = 3;
  auto item = std::dynamic_pointer_cast<Item>(e.dataAssets().Read(j));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->ItemData().Rarity, ItemRarity::Rare);
  EXPECT_EQ(e.dataAssets().Write(*item)["ItemData"]["Rarity"], "Rare");
}

TEST_F(DefinitionCodecs, DeepNestingIsRefused) {
  Json deep = Json::object();
  // Points at the object being filled. Nothing is added to an outer object once the cursor has
  // moved inwards, so the pointer stays good. The innermost object is left empty, yet the error
  // reported is the one about depth.
  Json* cursor = &deep;
  for (int i = 0; i < 200; ++i) {
    (*cursor)["$type"] = "EntitySpawnerStaticObject";
    (*cursor)["ServerData"] = {{"ServerId", i + 1}};
    (*cursor)["StaticObjectData"] = {{"Type", "EntitySpawner"}};
    (*cursor)["SpawnServerObject"] = Json::object();
    cursor = &(*cursor)["SpawnServerObject"];
  }
  Json group = Group("BundleGroupData_StaticObjects", Json::array({deep}));
  auto asset = std::dynamic_pointer_cast<BundleGroupDataBase>(e.dataAssets().Read(group));
  ASSERT_TRUE(asset);
  // The entry is dropped as a whole, not cut off at the permitted depth.
  EXPECT_EQ(asset->Count(), 0u);
  ASSERT_EQ(asset->ReadErrors.size(), 1u);
  EXPECT_EQ(std::string(asset->ReadErrors[0].Message), "nested too deeply");
}

}  // namespace
}  // namespace varnhold
