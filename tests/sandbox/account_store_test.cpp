/*
 * Checks that what one AccountStore writes comes back unchanged from another opened on the same
 * database file. The usual path is to create an account, change the local copy, hand it back with
 * Update, let the store go out of scope and read through a new store; the inner scopes matter,
 * since they close the writer first. Import tests pass the constructor a second path, a JSON
 * accounts file, and check what is taken over, what makes it throw and that the text stays
 * untouched. Another test kills a writing process and inspects what it left behind.
 */
#include "sandbox/account_store.h"
#include "sandbox/sandbox_crypto.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>

#include "../support/temp_files.h"

namespace varnhold {
namespace {

TEST(AccountStoreTest, TheLastTileOfACharacterSurvivesAReload) {
  const auto folder = testing::TempDir("account_store_tile");
  const auto file = folder / AccountStore::kDatabaseFile;
  std::int32_t walked = 0, never = 0;
  {
    AccountStore store(file);
    SandboxAccount account = store.Create(AuthType::Device, "walker", 1);
    walked = account.AccountId;
    account.TileMapId = 1;
    // The negative x makes the test notice a lost sign as well as a lost tile.
    account.Tile = {-3, 12};
    // The tile was set on a local copy, so it reaches the database with this call and not before.
    store.Update(account);
    // No Update follows for this account, yet it is looked up after the reload, so Create has to
    // store it by itself.
    never = store.Create(AuthType::Device, "sitter", 1).AccountId;
  }
  AccountStore reread(file);
  const auto account = reread.FindById(walked);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->TileMapId, 1);
  EXPECT_EQ(account->Tile, (TilePosition{-3, 12}));
  // An account that was never given a tile must not come back with a map, neither a default one
  // nor that of the account beside it.
  EXPECT_FALSE(reread.FindById(never)->TileMapId);
}

TEST(AccountStoreTest, SkillTotalsSurviveAReload) {
  const auto folder = testing::TempDir("account_store_skills");
  const auto file = folder / AccountStore::kDatabaseFile;
  std::int32_t id = 0;
  // The second total does not fit in 32 bits (the unsigned limit is 4294967295), so a narrower
  // column or cast on the way to the file and back would change it.
  const std::vector<Skill> skills = {Skill(SkillType::Strength, 1234), Skill(SkillType::Defence, 9000000000)};
  {
    AccountStore store(file);
    SandboxAccount account = store.Create(AuthType::Device, "fighter", 1);
    id = account.AccountId;
    account.Skills = skills;
    store.Update(account);
  }
  // This store is a temporary that is destroyed at the end of the statement, so the account it
  // returned must stay usable without it.
  const auto account = AccountStore(file).FindById(id);
  ASSERT_TRUE(account);
  ASSERT_EQ(account->Skills.size(), 2u);
  // Comparing by index means that the order of the skills has to survive too, not just their
  // values.
  for (std::size_t i = 0; i < skills.size(); ++i) {
    EXPECT_EQ(account->Skills[i].SkillType, skills[i].SkillType);
    EXPECT_EQ(account->Skills[i].TotalXp, skills[i].TotalXp);
  }
}

TEST(AccountStoreTest, TheBagSurvivesAReloadWithEveryFieldOfItsStacks) {
  const auto folder = testing::TempDir("account_store_bag");
  const auto file = folder / AccountStore::kDatabaseFile;
  std::int32_t id = 0;
  InventorySlot sword;
  sword.ItemId = 120;
  sword.ItemCount = 1;
  sword.SlotId = 3;
  sword.Durability = 97;
  sword.FailedEnhanceCount = 2;
  sword.Skin = SkinSlot{310};
  sword.Augment = SkinSlot{320};
  // The second socket holds 0, and the list must still come back with two entries; dropping zeros
  // on saving would shift or shorten it.
  sword.Sockets = std::vector<SocketSlot>{{190}, {0}};
  InventorySlot twine;
  twine.ItemId = 110;
  twine.ItemCount = 42;
  // The shared slot constant has to be stored like an ordinary slot number: a load that renumbered
  // slots would fail the check on the second stack.
  twine.SlotId = kSlotIdExemptFromUniqueness;
  {
    AccountStore store(file);
    SandboxAccount account = store.Create(AuthType::Device, "carrier", 1);
    id = account.AccountId;
    AccountStore::GiveCharacter(account, "Carrier");
    // GiveCharacter sets this flag on the local copy; the Update below then stores it together
    // with the bag.
    EXPECT_TRUE(account.StarterBagDue);
    account.Bag = {sword, twine};
    store.Update(account);
  }
  const auto account = AccountStore(file).FindById(id);
  ASSERT_TRUE(account);
  // The flag is kept independently of the bag: it is still set although the bag already holds two
  // stacks.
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
  // Fields that were never set must come back unset. An empty value in their place would make the
  // stack differ from the one saved.
  EXPECT_FALSE(t.Skin || t.Augment || t.Sockets);
}

TEST(AccountStoreTest, AnAccountsFileFromBeforeBagsLoadsWithEmptyBagsAndNoStartingItemsDue) {
  const auto folder = testing::TempDir("account_store_old");
  const auto file = folder / AccountStore::kImportFile;
  testing::WriteText(file,
                     R"({"accounts": [{"id": 4, "logins": ["0:ab"], "factionId": 2, "hasCharacter": true,
                                             "characterName": "Elder"}]})");
  // The account is found under the id written in the file, so an import keeps ids rather than
  // handing out new ones.
  const auto account = AccountStore(folder / AccountStore::kDatabaseFile, file).FindById(4);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->CharacterName, "Elder");
  EXPECT_TRUE(account->Bag.empty());
  // The file says nothing of starting items, and that must read as not due; otherwise an existing
  // character would be handed them on its next spawn.
  EXPECT_FALSE(account->StarterBagDue);
}

// A number that is not a whole one of its field's range makes the file damaged: it is reported and left as
// it is, never cast out of range.
TEST(AccountStoreTest, ANumberOutOfItsFieldsRangeIsADamagedFileLeftAsItIs) {
  // One bad value per case: 3.1e46 is far beyond any integer field, 4294967296 is 2^32 and would
  // turn into 0 if cut to 32 bits, 1.5 is not whole, 40000 is above the 16-bit limit of 32767, and
  // the last is text where a number belongs.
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
    const auto file = folder / AccountStore::kImportFile;
    // The rest of the record is well formed, so the failure can be put down to the one field added
    // here.
    const std::string text = R"({"accounts": [{"id": 4, "hasCharacter": true, )" + field + "}]}";
    testing::WriteText(file, text);
    EXPECT_THROW(AccountStore(folder / AccountStore::kDatabaseFile, file), std::runtime_error);
    std::ifstream in(file);
    // The file is compared as a whole with what was written, so even a rewrite with the same
    // meaning but other spacing would fail.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  }
}

// An older build's file is imported into a new database once, then left as it was: the database is what
// is read and written from then on.
TEST(AccountStoreTest, AnOldAccountsFileIsImportedOnceAndKeptAsItWas) {
  const auto folder = testing::TempDir("account_store_import");
  const auto old = folder / AccountStore::kImportFile;
  const auto database = folder / AccountStore::kDatabaseFile;
  // The login keys come from LoginKey, the same function the store's users rely on, so the lookup
  // below matches without the test knowing how a key is built. Account 9 has a login and no
  // character, which must import as well.
  const std::string text = R"({"accounts": [
      {"id": 3, "logins": [")" + AccountStore::LoginKey(AuthType::Device, "phone-3") + R"("], "factionId": 2,
       "hasCharacter": true, "characterName": "Elder", "experience": 77, "tile": {"map": 1, "x": 4, "z": 5},
       "bag": [{"itemId": 110, "count": 3, "slotId": 1}], "skills": [{"type": 1, "xp": 40}]},
      {"id": 9, "logins": [")" + AccountStore::LoginKey(AuthType::Device, "phone-9") + R"("]}]})";
  testing::WriteText(old, text);
  {
    AccountStore store(database, old);
    EXPECT_EQ(store.Imported(), 2u);
    const auto elder = store.FindByLogin(AuthType::Device, "phone-3");
    ASSERT_TRUE(elder);
    EXPECT_EQ(elder->AccountId, 3);
    EXPECT_EQ(elder->CharacterName, "Elder");
    EXPECT_EQ(elder->Experience, 77);
    EXPECT_EQ(elder->Tile, (TilePosition{4, 5}));
    ASSERT_EQ(elder->Bag.size(), 1u);
    EXPECT_EQ(elder->Bag[0].ItemCount, 3);
    // The stored name is "Elder", so a name counts as taken whatever its case.
    EXPECT_TRUE(store.CharacterNameTaken("ELDER"));
    // New ids follow the imported ones.
    EXPECT_EQ(store.Create(AuthType::Device, "phone-new", 1).AccountId, 10);
    // The old file still says 77. Reading 78 after the reopening therefore proves that the
    // database was used and the import not repeated over it.
    store.Modify(3, [](SandboxAccount& a) { a.Experience = 78; });
  }
  AccountStore reopened(database, old);
  EXPECT_FALSE(reopened.Imported());
  // Two imported accounts and the one created above.
  EXPECT_EQ(reopened.Count(), 3u);
  EXPECT_EQ(reopened.FindById(3)->Experience, 78);
  std::ifstream in(old);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  std::filesystem::remove_all(folder);
}

// A child process writes accounts, each durable before it names it to the parent, and is killed at a
// point of the parent's choosing, mid-write more often than not: every account it named is stored whole.
TEST(AccountStoreTest, AKillDuringWritesLeavesEveryCommittedAccountReadable) {
  // A fixed seed gives the same six counts on each run; the exact moment at which the kill lands
  // still varies.
  std::mt19937 pick(12345);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const auto folder = testing::TempDir("account_store_kill_" + std::to_string(round));
    const auto database = folder / AccountStore::kDatabaseFile;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The fork comes before either process opens the database, so no open store is shared between
    // them.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      AccountStore store(database);
      // The child has no way out of this loop but the kill or _exit, so it never returns into the
      // test framework it was copied from.
      for (int i = 0;; ++i) {
        SandboxAccount a;
        a.Logins.push_back(AccountStore::LoginKey(AuthType::Device, "phone-" + std::to_string(i)));
        AccountStore::GiveCharacter(a, "Hero" + std::to_string(i));
        a.Experience = i;
        a.Skills = {Skill(SkillType::Strength, i * 10)};
        const std::int32_t id = store.Insert(a).AccountId;
        // Batched changes of earlier accounts go along between the durable ones.
        if (i > 0) store.Modify(id - 1, [](SandboxAccount& x) { x.Tile = {1, 2}; }, StoreWrite::Batched);
        // The id is sent after Insert has returned. Sending it earlier would let the parent count
        // an account that was not yet stored.
        if (::write(pipeFds[1], &id, sizeof id) != sizeof id) ::_exit(1);
      }
    }
    ::close(pipeFds[1]);
    // Between 1 and 60 accounts, so that some rounds stop early and others with more written.
    const int wanted = 1 + static_cast<int>(pick() % 60);
    std::vector<std::int32_t> committed;
    std::int32_t id = 0;
    // The parent has closed its own writing end, so if the child dies early the read returns 0 and
    // the loop ends instead of waiting forever.
    while (static_cast<int>(committed.size()) < wanted && ::read(pipeFds[0], &id, sizeof id) == sizeof id)
      committed.push_back(id);
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure that it is gone, with its hold on the database, before the
    // parent opens the same file.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_EQ(static_cast<int>(committed.size()), wanted);
    AccountStore store(database);
    // More may be stored than was counted: the child runs on until the signal arrives, and ids
    // still in the pipe are not read.
    EXPECT_GE(store.Count(), committed.size());
    for (const auto& a : store.All()) {
      // Whole or not there: the character, its skills and its login together.
      const int i = static_cast<int>(a.Experience);
      // Experience holds the child's counter, from which the rest follows: 7 means "Hero7", 70
      // experience in the one skill and the login "phone-7". The tile is not checked, as a batched
      // change may be lost in the kill.
      EXPECT_TRUE(a.HasCharacter);
      EXPECT_EQ(a.CharacterName, "Hero" + std::to_string(i));
      ASSERT_EQ(a.Skills.size(), 1u);
      EXPECT_EQ(a.Skills[0].TotalXp, i * 10);
      EXPECT_EQ(store.FindByLogin(AuthType::Device, "phone-" + std::to_string(i))->AccountId, a.AccountId);
    }
    for (std::int32_t c : committed) EXPECT_TRUE(store.FindById(c)) << c;
    std::filesystem::remove_all(folder);
  }
}

// Many accounts are read once at the start; a sign-in's lookups do not go through them one by one.
TEST(AccountStoreTest, TwentyThousandImportedAccountsAreFoundByLoginTokenAndName) {
  const auto folder = testing::TempDir("account_store_many");
  std::string text = R"({"accounts": [)";
  for (int i = 1; i <= 20000; ++i) {
    if (i > 1) text += ",";
    // The file holds the digest of the token while the lookup below passes the token itself, so
    // the store has to hash what it is given before it compares.
    text += R"({"id": )" + std::to_string(i) + R"(, "logins": [")" +
            AccountStore::LoginKey(AuthType::Device, "phone-" + std::to_string(i)) +
            R"("], "hasCharacter": true, "characterName": "Hero)" + std::to_string(i) +
            R"(", "accessTokenDigest": ")" + SandboxCrypto::Sha256Hex("token-" + std::to_string(i)) +
            R"(", "boundLogins": [{"type": 1, "identifier": "g)" + std::to_string(i) + R"("}]})";
  }
  text += "]}";
  testing::WriteText(folder / AccountStore::kImportFile, text);
  {
    AccountStore store(folder / AccountStore::kDatabaseFile, folder / AccountStore::kImportFile);
    EXPECT_EQ(store.Imported(), 20000u);
  }
  // Opened without the import path, so what is found from here on comes from the database.
  AccountStore store(folder / AccountStore::kDatabaseFile);
  EXPECT_EQ(store.Count(), 20000u);
  // The first, one from the middle and the last, to catch an import that stops short or skips an
  // end.
  for (int i : {1, 777, 20000}) {
    EXPECT_EQ(store.FindByLogin(AuthType::Device, "phone-" + std::to_string(i))->AccountId, i);
    EXPECT_EQ(store.FindByAccessToken(AuthType::Google, "token-" + std::to_string(i))->AccountId, i);
    EXPECT_TRUE(store.CharacterNameTaken("hero" + std::to_string(i)));
  }
  EXPECT_FALSE(store.CharacterNameTaken("Hero20001"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace varnhold
