#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/data_asset.h"

namespace varnhold {

// One named list of filtered words.
struct ProfanityWordList {
  std::string Name;
  std::vector<std::string> Words;
};

// The word lists of the filter as the content pack ships them.
class ProfanityFilterData : public engine::DataAsset {
 public:
  std::vector<ProfanityWordList> Lists;

  // Registers the class as "ProfanityFilterData". Entries that are not texts are logged and skipped.
  static void Register(engine::DataAssetRegistry& registry);
};

// Tells whether a text (a character name, a chat line) contains a filtered word: a case-insensitive
// substring match over the word lists. The lists are read from the content pack on first use unless they
// were set beforehand. Main thread only.
class ProfanityFilter : public SceneSingleton<ProfanityFilter> {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/ProfanityFilterData.asset";

  // sources names the lists to search; an empty one searches every list.
  bool ContainsFilteredWord(std::string_view text, const std::vector<std::string>& sources = {});
  // Every filtered word found (without regard to case) masked in place with one '*' per character, no
  // marks before or after it; sources as above.
  std::string ReplaceFilteredWords(std::string text, const std::vector<std::string>& sources = {});
  void SetLists(std::vector<ProfanityWordList> lists);
  bool IsLoaded() const { return _loaded; }

  // The registered filter's answer. Without a filter the text passes, which is logged: the server
  // checks names and chat again.
  static bool TextContainsFilteredWord(std::string_view text, const std::vector<std::string>& sources = {});

 private:
  void LoadFromContentPack();

  std::vector<ProfanityWordList> _lists;
  // The words of each list in upper case, for masking; rebuilt when the lists change.
  std::vector<std::vector<std::u32string>> _upperLists;
  bool _loaded = false;
};

}  // namespace varnhold
