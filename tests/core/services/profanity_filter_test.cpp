/*
 * Checks how the profanity filter finds and masks listed words, where its lists come from and what
 * happens when they are missing or malformed. Most tests hand the lists over with SetLists; the
 * others let the filter read them from the content pack on first use, or parse the data asset
 * directly.
 */
#include "core/services/profanity_filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/definitions/game_data_managers.h"
#include "engine/asset_system.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

// The environment variable names the source tree; without it the working directory is taken, so
// the data folder must then lie there.
std::filesystem::path SourceDir() {
  const char* dir = std::getenv("VH_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

class ProfanityFilterTest : public ::testing::Test {
 protected:
  // Each call creates another object with its own filter, so a test calls this once and keeps the
  // reference.
  ProfanityFilter& Filter() { return e.CreateObject("filter").AddComponent<ProfanityFilter>(); }
  engine::Engine e;
};

TEST_F(ProfanityFilterTest, MasksListedWordsInPlaceLetterForLetter) {
  auto& filter = Filter();
  // The bytes are UTF-8 for a lower-case a with umlaut. The texts below use the upper-case form,
  // so ignoring case has to work beyond ASCII.
  filter.SetLists({{"en", {"darn", "heck", "arn"}}, {"de", {"\xC3\xA4rger"}}});
  // No sources means that all lists are searched; naming some limits the search to them, which is
  // why the "de" word passes with {"en"}. In "Darnarn", "darn" covers letters 1 to 4 and "arn"
  // covers 2 to 4 and 5 to 7, so seven marks come out.
  struct Case {
    std::string text;
    std::vector<std::string> sources;
    std::string masked;
  } cases[] = {
      {"Darn it, DARN", {}, "**** it, ****"},
      {"heckheck", {}, "********"},
      {"Darnarn", {}, "*******"},  // overlapping and touching words mask together
      {"so much \xC3\x84RGER!", {}, "so much *****!"},  // one mark per character, not per byte
      {"so much \xC3\x84RGER!", {"en"}, "so much \xC3\x84RGER!"},
      {"clean", {}, "clean"},
      {"", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(filter.ReplaceFilteredWords(c.text, c.sources), c.masked) << c.text;
  // New lists take effect at once.
  filter.SetLists({{"en", {"clean"}}});
  EXPECT_EQ(filter.ReplaceFilteredWords("clean darn"), "***** darn");
}

TEST_F(ProfanityFilterTest, FindsAnyListedWordInsideTheTextIgnoringCase) {
  auto& filter = Filter();
  filter.SetLists({{"en", {"darn", "heck"}}, {"extra", {"blast"}}});
  // A match needs no word boundary, so "HECKler" is caught, but the letters must be adjacent, so
  // "Dar n" is not. A source name that no list has matches nothing.
  struct Case {
    const char* text;
    std::vector<std::string> sources;
    bool filtered;
  } cases[] = {
      {"Darn", {}, true},         {"xxDaRnxx", {}, true},       {"HECKler", {}, true}, {"Blasted", {}, true},
      {"Blasted", {"en"}, false}, {"Blasted", {"extra"}, true}, {"Dar n", {}, false},  {"", {}, false},
      {"Aldric", {}, false},      {"heck", {"none"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(filter.ContainsFilteredWord(c.text, c.sources), c.filtered) << c.text;
  // The static form finds the filter through the engine instead of being given one.
  EXPECT_TRUE(ProfanityFilter::TextContainsFilteredWord("oh HECK"));
}

TEST_F(ProfanityFilterTest, TheContentPackShipsTheWordListAndItIsReadOnFirstUse) {
  ASSERT_TRUE(e.assets().LoadContentPack(SourceDir() / "data"));
  auto& managers = AddGameDataManagers(e.activeScene());
  auto* filter = managers.GetComponent<ProfanityFilter>();
  ASSERT_NE(filter, nullptr);
  // Adding the component reads nothing; the first question asked below loads the list.
  EXPECT_FALSE(filter->IsLoaded());
  EXPECT_TRUE(filter->ContainsFilteredWord("BiTcHy"));
  EXPECT_TRUE(filter->IsLoaded());
  EXPECT_FALSE(filter->ContainsFilteredWord("Aldric"));
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
}

TEST_F(ProfanityFilterTest, MissingOrBrokenListsAreLoggedAndLetTextThrough) {
  // No filter at all.
  EXPECT_FALSE(ProfanityFilter::TextContainsFilteredWord("anything"));
  // Without a filter the static call answers false and logs it, so text is let through.
  EXPECT_TRUE(e.log().Contains("No profanity filter"));

  // No word list in the pack.
  auto& filter = Filter();
  EXPECT_FALSE(filter.ContainsFilteredWord("anything"));
  EXPECT_TRUE(
      e.log().Contains("The profanity word lists are missing: Assets/Data/ProfanityFilterData.asset"));

  // Entries that are not texts are skipped, the rest kept.
  ProfanityFilterData::Register(e.dataAssets());
  auto data = e.dataAssets().ReadAs<ProfanityFilterData>(nlohmann::json::parse(R"({
    "$type": "ProfanityFilterData",
    "Lists": [{"Name": "en", "Words": ["darn", 7, "", null, "heck"]}, 3, {"Words": ["blast"]}]
  })"));
  // The bare 3 is dropped, while the list without a name stays with an empty one: two of three
  // entries remain. Among the words the empty text goes too, along with 7 and null.
  ASSERT_EQ(data->Lists.size(), 2u);
  EXPECT_EQ(data->Lists[0].Words, (std::vector<std::string>{"darn", "heck"}));
  EXPECT_EQ(data->Lists[1].Name, "");
  EXPECT_EQ(data->Lists[1].Words, std::vector<std::string>{"blast"});
  // What is read writes back to a form that reads the same.
  const nlohmann::json written = e.dataAssets().Write(*data);
  EXPECT_EQ(e.dataAssets().Write(*e.dataAssets().Read(written)), written);
  // A malformed entry is skipped, but a Lists value that is no array fails the whole read.
  EXPECT_THROW(e.dataAssets().Read(nlohmann::json::parse(R"({"$type": "ProfanityFilterData", "Lists": 5})")),
               engine::DataAssetError);
}

}  // namespace
}  // namespace varnhold
