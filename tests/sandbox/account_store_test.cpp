#include "sandbox/account_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>

#include "../support/temp_files.h"

namespace varnhold {
namespace {

TEST(AccountStoreTest, TheLastTileOfACharacterSurvivesAReload) {
  const auto folder = testing::TempDir("account_store_tile");
  const auto file = folder / "accounts.json";
  std::int32_t walked = 0, never = 0;
  {
    AccountStore store(file);
    SandboxAccount account = store.Create(AuthType::Device, "walker", 1);
    walked = account.AccountId;
    account.TileMapId = 1;
    account.Tile = {-3, 12};
    store.Update(account);
    never = store.Create(AuthType::Device, "sitter", 1).AccountId;
  }
  AccountStore reread(file);
  const auto account = reread.FindById(walked);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->TileMapId, 1);
  EXPECT_EQ(account->Tile, (TilePosition{-3, 12}));
  EXPECT_FALSE(reread.FindById(never)->TileMapId);
}

TEST(AccountStoreTest, SkillTotalsSurviveAReload) {
  const auto folder = testing::TempDir("account_store_skills");
  const auto file = folder / "accounts.json";
  std::int32_t id = 0;
  const std::vector<Skill> skills = {Skill(SkillType::Strength, 1234), Skill(SkillType::Defence, 9000000000)};
  {
    AccountStore store(file);
    SandboxAccount account = store.Create(AuthType::Device, "fighter", 1);
    id = account.AccountId;
    account.Skills = skills;
    store.Update(account);
  }
  const auto account = AccountStore(file).FindById(id);
  ASSERT_TRUE(account);
  ASSERT_EQ(account->Skills.size(), 2u);
  for (std::size_t i = 0; i < skills.size(); ++i) {
    EXPECT_EQ(account->Skills[i].SkillType, skills[i].SkillType);
    EXPECT_EQ(account->Skills[i].TotalXp, skills[i].TotalXp);
  }
}

TEST(AccountStoreTest, TheBagSurvivesAReloadWithEveryFieldOfItsStacks) {
  const auto folder = testing::TempDir("account_store_bag");
  const auto file = folder / "accounts.json";
  std::int32_t id = 0;
  InventorySlot sword;
  sword.ItemId = 120;
  sword.ItemCount = 1;
  sword.SlotId = 3;
  sword.Durability = 97;
  sword.FailedEnhanceCount = 2;
  sword.Skin = SkinSlot{310};
  sword.Augment = SkinSlot{320};
  sword.Sockets = std::vector<SocketSlot>{{190}, {0}};
  InventorySlot twine;
  twine.ItemId = 110;
  twine.ItemCount = 42;
  twine.SlotId = kSlotIdExemptFromUniqueness;
  {
    AccountStore store(file);
    SandboxAccount account = store.Create(AuthType::Device, "carrier", 1);
    id = account.AccountId;
    AccountStore::GiveCharacter(account, "Carrier");
    EXPECT_TRUE(account.StarterBagDue);
    account.Bag = {sword, twine};
    store.Update(account);
  }
  const auto account = AccountStore(file).FindById(id);
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->StarterBagDue);
  ASSERT_EQ(account->Bag.size(), 2u);
  const InventorySlot& s = account->Bag[0];
  EXPECT_EQ(
      std::tie(s.ItemId, s.ItemCount, s.SlotId, s.Durability, s.FailedEnhanceCount),
      std::tie(sword.ItemId, sword.ItemCount, sword.SlotId, sword.Durability, sword.FailedEnhanceCount));
  EXPECT_EQ(s.Skin, sword.Skin);
  EXPECT_EQ(s.Augment, sword.Augment);
  EXPECT_EQ(s.Sockets, sword.Sockets);
  const InventorySlot& t = account->Bag[1];
  EXPECT_EQ(t.ItemCount, 42);
  EXPECT_EQ(t.SlotId, kSlotIdExemptFromUniqueness);
  EXPECT_FALSE(t.Skin || t.Augment || t.Sockets);
}

TEST(AccountStoreTest, AnAccountsFileFromBeforeBagsLoadsWithEmptyBagsAndNoStartingItemsDue) {
  const auto folder = testing::TempDir("account_store_old");
  const auto file = folder / "accounts.json";
  testing::WriteText(file,
                     R"({"accounts": [{"id": 4, "logins": ["0:ab"], "factionId": 2, "hasCharacter": true,
                                             "characterName": "Elder"}]})");
  const auto account = AccountStore(file).FindById(4);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->CharacterName, "Elder");
  EXPECT_TRUE(account->Bag.empty());
  EXPECT_FALSE(account->StarterBagDue);
}

// A number that is not a whole one of its field's range makes the file damaged: it is reported and left as
// it is, never cast out of range.
TEST(AccountStoreTest, ANumberOutOfItsFieldsRangeIsADamagedFileLeftAsItIs) {
  const std::string fields[] = {
      R"("tile": {"map": 1, "x": 3.1e46, "z": -2})",
      R"("tile": {"map": 1, "x": 4294967296, "z": 0})",
      R"("factionId": 1.5)",
      R"("bag": [{"itemId": 200, "count": 1, "slotId": 40000}])",
      R"("experience": "lots")",
  };
  for (const std::string& field : fields) {
    SCOPED_TRACE(field);
    const auto folder = testing::TempDir("account_store_range");
    const auto file = folder / "accounts.json";
    const std::string text = R"({"accounts": [{"id": 4, "hasCharacter": true, )" + field + "}]}";
    testing::WriteText(file, text);
    EXPECT_THROW(AccountStore{file}, std::runtime_error);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  }
}

}  // namespace
}  // namespace varnhold
