/*
 * Checks a store of typed settings, first in memory and then kept in a JSON file. The constructor
 * loads the file, setters change memory only, and Save writes to a temporary file beside the real
 * one before it takes its place. Tests therefore write by one store and read by a new one, which
 * can know only what reached the disk. Damaged files are written by hand to see what loading
 * keeps, moves aside and logs.
 */
#include "engine/key_value_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/data_asset.h"
#include "engine/engine.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;

class StoredSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so tests that run side by side do not meet in one
    // file.
    dir = varnhold::testing::TempDir(std::string("settings_") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    file = dir / "settings.json";
  }
  void TearDown() override { fs::remove_all(dir); }

  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // a store opens it. Binary mode keeps the bytes as given, which the corrupt cases compare.
  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir, file;
  engine::Log log;
};

TEST_F(StoredSettings, TypedEntriesAndWrongTypeReads) {
  engine::KeyValueStore kv;
  kv.SetInt("i", 5);
  kv.SetFloat("f", 1.5f);
  kv.SetString("s", "text");
  EXPECT_EQ(kv.GetInt("i"), 5);
  EXPECT_EQ(kv.GetFloat("f"), 1.5f);
  EXPECT_EQ(kv.GetString("s"), "text");
  EXPECT_EQ(kv.GetInt("s", -1), -1);  // another type reads as the default
  EXPECT_EQ(kv.GetFloat("i", 2.f), 2.f);
  EXPECT_EQ(kv.GetString("i", "d"), "d");
  EXPECT_EQ(kv.GetInt("missing", 7), 7);
  kv.DeleteKey("i");
  EXPECT_FALSE(kv.HasKey("i"));
  kv.DeleteAll();
  EXPECT_FALSE(kv.HasKey("s"));
  kv.Save();
  kv.Save();
  // Both calls count, though this store has no file and nothing changed between them.
  EXPECT_EQ(kv.SaveCount(), 2);
}

TEST_F(StoredSettings, SaveThenReloadKeepsEveryValueExactly) {
  {
    engine::KeyValueStore kv(file, log);
    kv.SetInt("min", std::numeric_limits<int>::min());
    kv.SetFloat("third", 1.f / 3);
    // JSON has no number for NaN or infinity, so these two fail if floats are written as plain
    // numbers only.
    kv.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    kv.SetFloat("-inf", -std::numeric_limits<float>::infinity());
    kv.SetString("unicode", "Varnhold \xc3\xa9\xe2\x9c\x93 \"quoted\"\n");
    kv.Save();
    EXPECT_FALSE(kv.Dirty());
  }
  // The temporary file has become the real one; a leftover would mean that the last step did not
  // happen.
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
  engine::KeyValueStore again(file, log);
  EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(again.GetFloat("third"), 1.f / 3);
  EXPECT_TRUE(std::isnan(again.GetFloat("nan")));
  EXPECT_EQ(again.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(again.GetString("unicode"), "Varnhold \xc3\xa9\xe2\x9c\x93 \"quoted\"\n");
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(StoredSettings, UnsavedChangesAreNotWritten) {
  {
    engine::KeyValueStore kv(file, log);
    kv.SetInt("a", 1);
    kv.Save();
    // Left unsaved on purpose: going out of scope must not write, so the file still says 1.
    kv.SetInt("a", 2);
  }
  EXPECT_EQ(engine::KeyValueStore(file, log).GetInt("a"), 1);
}

// A full disk: the write goes to a device that takes nothing. The error names the file and the system's
// reason, and the stored file stays as it was.
TEST_F(StoredSettings, ASaveThatCannotBeWrittenNamesTheFileAndTheReason) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
  {
    engine::KeyValueStore kv(file, log);
    kv.SetInt("a", 1);
    kv.Save();
  }
  fs::path temp = file;
  temp += ".tmp";
  // Save opens this name first. Through the link its bytes go to a device that answers each write
  // with ENOSPC, while the real file is not touched.
  fs::create_symlink("/dev/full", temp);
  engine::KeyValueStore kv(file, log);
  kv.SetInt("a", 2);
  kv.Save();
  // Still dirty, so the change is not taken for stored and a later Save can try again.
  EXPECT_TRUE(kv.Dirty());
  EXPECT_TRUE(log.Contains("Cannot write stored settings to " + file.string() + ": " + std::strerror(ENOSPC)))
      << (log.Entries().empty() ? std::string() : log.Entries().back().message);
  EXPECT_EQ(engine::KeyValueStore(file, log).GetInt("a"), 1);
}

TEST_F(StoredSettings, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"version\": 1, \"entries\": {"},
      {"binary junk", std::string("\x00\xff\x10garbage", 10)},
      {"JSON of another shape", "[1, 2, 3]"},
      {"entries not an object", "{\"version\": 1, \"entries\": 5}"},
      {"nested beyond the data assets' limit",
       "{\"version\": 1, \"entries\": {\"a\": {\"string\": " + std::string(100, '[') + std::string(100, ']') + "}}}"},
  };
  for (const auto& c : cases) {
    // Without a fresh folder the second case would be moved to a numbered name, and the check
    // below would read the first case's text.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(c.text);
    log.Clear();
    engine::KeyValueStore kv(file, log);
    EXPECT_FALSE(kv.HasKey("anything")) << c.what;
    EXPECT_FALSE(fs::exists(file)) << c.what;
    EXPECT_EQ(Read(dir / "settings.json.corrupt"), c.text) << c.what;
    EXPECT_EQ(log.Count(engine::LogType::Error), 1) << c.what;
    // The store must remain usable after a bad load, and its next Save creates the file anew.
    kv.SetInt("fresh", 1);
    kv.Save();
    EXPECT_EQ(engine::KeyValueStore(file, log).GetInt("fresh"), 1) << c.what;
  }
}

TEST_F(StoredSettings, AFileLargerThanTheReadersLimitIsMovedAsideUnread) {
  Write("{}");
  // One byte over the limit is the smallest size that has to be refused.
  fs::resize_file(file, engine::JsonLimits{}.maxBytes + 1);  // sparse: nothing is written
  engine::KeyValueStore kv(file, log);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"));
  EXPECT_TRUE(log.Contains("too large"));
}

TEST_F(StoredSettings, ASecondCorruptFileDoesNotReplaceTheFirst) {
  Write("first bad");
  // Building the store is enough, because loading and moving aside happen in the constructor.
  engine::KeyValueStore(file, log);
  Write("second bad");
  engine::KeyValueStore(file, log);
  EXPECT_EQ(Read(dir / "settings.json.corrupt"), "first bad");
  EXPECT_EQ(Read(dir / "settings.json.corrupt.1"), "second bad");
}

TEST_F(StoredSettings, BadEntriesAreSkippedOneByOne) {
  // Five entries are bad: 99999999999 is above the int maximum of 2147483647, "three" is a text,
  // "two" names two types, "odd" is no object, and 1e300 is beyond a float's range of about
  // 3.4e38.
  Write(R"({"version": 1, "entries": {
      "ok": {"int": 3},
      "big": {"int": 99999999999},
      "wrong": {"int": "three"},
      "two": {"int": 1, "float": 2},
      "odd": 17,
      "huge": {"float": 1e300},
      "f": {"float": 0.5},
      "s": {"string": "x"}}})");
  engine::KeyValueStore kv(file, log);
  EXPECT_EQ(kv.GetInt("ok"), 3);
  EXPECT_EQ(kv.GetFloat("f"), 0.5f);
  EXPECT_EQ(kv.GetString("s"), "x");
  for (const char* bad : {"big", "wrong", "two", "odd", "huge"}) EXPECT_FALSE(kv.HasKey(bad)) << bad;
  // One error for each skipped entry, so none is lost silently and the good ones log nothing.
  EXPECT_EQ(log.Count(engine::LogType::Error), 5);
  EXPECT_TRUE(fs::exists(file));  // kept: the rest of it was good
}

TEST_F(StoredSettings, EngineKeepsThemUnderItsDataFolder) {
  engine::EngineOptions options;
  // The test does not create this folder itself, so the first Save must work without it being
  // prepared.
  options.persistentDataPath = dir / "data";
  {
    engine::Engine e(options);
    e.prefs().SetString("k", "v");
    e.prefs().Save();
  }
  // The first engine is gone by now, so the value can only come from the file.
  engine::Engine e(options);
  EXPECT_EQ(e.prefs().GetString("k"), "v");
  EXPECT_TRUE(fs::exists(dir / "data" / options.prefsFileName));
}

}  // namespace
