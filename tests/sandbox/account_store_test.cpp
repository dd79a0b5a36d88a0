#include "sandbox/account_store.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace varnhold
