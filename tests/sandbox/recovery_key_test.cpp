/*
 * Checks how an account gets a recovery key that logs it in, and how a login passes from one
 * account to another. The first test goes through the service: the store must find the account by
 * the plain key, while neither the database's bytes nor the log may contain that key. The second
 * works on an AccountStore alone, in a temporary folder.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "sandbox/account_service.h"
#include "sandbox/account_store.h"
#include "sandbox/sandbox_crypto.h"
#include "support/sandbox_harness.h"
#include "support/temp_files.h"

namespace varnhold {
namespace {

TEST(RecoveryKey, IsIssuedForAnAccountAndKeptOnlyAsADigest) {
  vhtest::SandboxService sandbox;
  auto account = sandbox.AddAccountWithCharacter(AuthType::Device, "old-phone", "Aldric");
  // An id that was not given out here gets no key.
  EXPECT_FALSE(sandbox->IssueRecoveryKey(account.AccountId + 100));
  auto first = sandbox->IssueRecoveryKey(account.AccountId);
  ASSERT_TRUE(first);
  EXPECT_TRUE(std::regex_match(*first, std::regex("[0-9A-F]{4}(-[0-9A-F]{4}){3}")));
  auto found = sandbox->Accounts().FindByLogin(AuthType::Recovery, *first);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->AccountId, account.AccountId);

  // A new key replaces the earlier one.
  auto second = sandbox->IssueRecoveryKey(account.AccountId);
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  EXPECT_FALSE(sandbox->Accounts().FindByLogin(AuthType::Recovery, *first));
  EXPECT_TRUE(sandbox->Accounts().FindByLogin(AuthType::Recovery, *second));

  const std::string stored = testing::DatabaseBytes(sandbox->Accounts().File());
  EXPECT_EQ(stored.find(*second), std::string::npos);
  for (const auto& line : sandbox.LogLines()) EXPECT_EQ(line.find(*second), std::string::npos) << line;
}

TEST(RecoveryKey, MovingALoginTakesItFromTheAccountThatHeldIt) {
  vhtest::TempFolder folder;
  AccountStore store(folder.Path() / AccountStore::kDatabaseFile);
  auto old = store.Create(AuthType::Device, "old-phone", 1);
  auto fresh = store.Create(AuthType::Device, "new-phone", 1);
  // AddLogin refuses a login that another account holds; MoveLogin takes it over and leaves that
  // account in place without logins.
  EXPECT_FALSE(store.AddLogin(old.AccountId, AuthType::Device, "new-phone"));
  EXPECT_TRUE(store.MoveLogin(old.AccountId, AuthType::Device, "new-phone"));
  EXPECT_EQ(store.FindByLogin(AuthType::Device, "new-phone")->AccountId, old.AccountId);
  EXPECT_TRUE(store.FindById(fresh.AccountId)->Logins.empty());
  EXPECT_FALSE(store.MoveLogin(999, AuthType::Device, "new-phone"));
  // Drops both of the account's device logins, its own and the one it took over.
  store.RemoveLogins(old.AccountId, AuthType::Device);
  EXPECT_FALSE(store.FindByLogin(AuthType::Device, "old-phone"));
  EXPECT_FALSE(store.FindByLogin(AuthType::Device, "new-phone"));
}

}  // namespace
}  // namespace varnhold
