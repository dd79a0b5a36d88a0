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

}  // namespace
}  // namespace varnhold
