/*
 * Exercises a key-value store in both its modes: one file per key under a folder, or memory when
 * no folder is given. The file tests each get a throwaway path from Folder, whose destructor
 * deletes what was written there. They look at the disk directly as well as through the store, so
 * permissions and leftover files are covered too.
 */
#include "engine/platform/protected_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() {
    std::random_device random;
    path = fs::temp_directory_path() / ("vh-protected-" + std::to_string(random()));
  }
  ~Folder() {
    // This overload reports filesystem errors through ec instead of throwing, since an exception
    // escaping a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

TEST(ProtectedStorage, KeepsEachEntryInAnOwnerOnlyFileThatOutlivesTheStore) {
  Folder folder;
  std::string error;
  {
    // The inner scope destroys this store first, so the later read has to come from disk.
    ProtectedStorage storage(folder.path / "protected");
    ASSERT_TRUE(storage.Set("AppleUserToken", "secret-value", error)) << error;
    ASSERT_TRUE(storage.Set("AppleUserToken", "second-value", error)) << error;
  }
  ProtectedStorage reopened(folder.path / "protected");
  EXPECT_EQ(reopened.Get("AppleUserToken").value_or(""), "second-value");
  struct stat file {};
  ASSERT_EQ(::stat((folder.path / "protected" / "AppleUserToken").c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  struct stat dir {};
  ASSERT_EQ(::stat((folder.path / "protected").c_str(), &dir), 0);
  EXPECT_EQ(dir.st_mode & 0777, 0700u);
  EXPECT_FALSE(fs::exists(folder.path / "protected" / "AppleUserToken.tmp"));
  reopened.Remove("AppleUserToken");
  EXPECT_FALSE(reopened.Has("AppleUserToken"));
}

TEST(ProtectedStorage, RefusesKeysThatAreNoPlainNames) {
  Folder folder;
  ProtectedStorage storage(folder.path);
  for (const std::string& key :
       std::vector<std::string>{"", "..", ".", "../escape", "a/b", "with space", std::string(129, 'k')}) {
    std::string error;
    EXPECT_FALSE(storage.Set(key, "v", error)) << key;
    EXPECT_FALSE(storage.Get(key)) << key;
  }
  // Joined to the folder, "../escape" would land beside it in the parent directory.
  EXPECT_FALSE(fs::exists(folder.path.parent_path() / "escape"));
}

TEST(ProtectedStorage, WithoutAFolderKeepsEntriesInMemory) {
  ProtectedStorage storage;
  std::string error;
  ASSERT_TRUE(storage.Set("k", "v", error));
  EXPECT_EQ(storage.Get("k").value_or(""), "v");
  storage.Remove("k");
  EXPECT_FALSE(storage.Get("k"));
}

}  // namespace
}  // namespace engine
