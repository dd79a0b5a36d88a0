/*
 * Finds or masks listed words in a text, ignoring letter case. Both searches first make sure that
 * lists are present, loading them from the content pack once if SetLists has not supplied them.
 * The yes-or-no search compares against the words as written, while masking works on upper-case
 * copies cached in _upperLists. That cache is matched to _lists by count alone, so whatever
 * replaces _lists must also clear it.
 */
#include "core/services/profanity_filter.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/asset_system.h"
#include "shared/text/text_utils.h"
#include "shared/util/logger.h"

namespace varnhold {

// The first function reads the asset and the second writes it back in the same form. A missing
// "Lists" gives no lists, a "Lists" of another type throws, and a bad entry inside costs only
// itself.
void ProfanityFilterData::Register(engine::DataAssetRegistry& registry) {
  registry.Register<ProfanityFilterData>(
      "ProfanityFilterData",
      [](const nlohmann::json& j, ProfanityFilterData& data) {
        auto lists = j.find("Lists");
        if (lists == j.end()) return;
        if (!lists->is_array()) throw engine::DataAssetError("ProfanityFilterData.Lists is not a list");
        for (const auto& entry : *lists) {
          if (!entry.is_object()) {
            Logger::Instance().LogError("A profanity word list that is not an object was skipped", false);
            continue;
          }
          ProfanityWordList list;
          // The name is read before the words because the message about a skipped word quotes it.
          if (auto name = entry.find("Name"); name != entry.end() && name->is_string())
            list.Name = name->get<std::string>();
          if (auto words = entry.find("Words"); words != entry.end() && words->is_array()) {
            for (const auto& word : *words) {
              // An empty word would be found in every text.
              if (word.is_string() && !word.get_ref<const std::string&>().empty()) {
                list.Words.push_back(word.get<std::string>());
              } else {
                Logger::Instance().LogError(
                    "A profanity word in list \"" + list.Name + "\" that is no text was skipped", false);
              }
            }
          }
          data.Lists.push_back(std::move(list));
        }
      },
      [](const ProfanityFilterData& data, nlohmann::json& j) {
        nlohmann::json lists = nlohmann::json::array();
        for (const auto& list : data.Lists) lists.push_back({{"Name", list.Name}, {"Words", list.Words}});
        j["Lists"] = std::move(lists);
      });
}

void ProfanityFilter::SetLists(std::vector<ProfanityWordList> lists) {
  _lists = std::move(lists);
  // New lists may have the same count as the old ones, and the count check in ReplaceFilteredWords
  // would then keep the old words.
  _upperLists.clear();
  // Keeps the first search from loading the content pack over these lists.
  _loaded = true;
}

void ProfanityFilter::LoadFromContentPack() {
  // Set before the attempt, so a failed load is logged once and not repeated for each text; with
  // no lists, nothing is filtered.
  _loaded = true;
  engine::AsyncOp<std::shared_ptr<engine::DataAsset>> handle =
      engine().assets().LoadAssetAsync<engine::DataAsset>(DataAssetPath);
  if (!handle.IsValid()) {
    Logger::Instance().LogError("The profanity word lists are missing: " + std::string(DataAssetPath), false);
    return;
  }
  // Blocks until the asset is there, because the caller needs its answer in the same call.
  handle.WaitForCompletion();
  auto data = std::dynamic_pointer_cast<ProfanityFilterData>(handle.Result());
  if (data) {
    // Copied, not referenced, because the handle is released below.
    _lists = data->Lists;
    _upperLists.clear();
  } else {
    Logger::Instance().LogError("The profanity word lists could not be read: " + std::string(DataAssetPath),
                                false);
  }
  engine().assets().Release(handle);
}

bool ProfanityFilter::ContainsFilteredWord(std::string_view text, const std::vector<std::string>& sources) {
  if (!_loaded) LoadFromContentPack();
  for (const auto& list : _lists) {
    // A list is skipped only when sources names some lists and this one is not among them.
    if (!sources.empty() && std::find(sources.begin(), sources.end(), list.Name) == sources.end()) continue;
    for (const auto& word : list.Words) {
      if (ContainsOrdinalIgnoreCase(text, word)) return true;
    }
  }
  return false;
}

std::string ProfanityFilter::ReplaceFilteredWords(std::string text, const std::vector<std::string>& sources) {
  if (!_loaded) LoadFromContentPack();
  if (_upperLists.size() != _lists.size()) {
    // Each word in upper case once, not once per line.
    _upperLists.clear();
    for (const auto& list : _lists) {
      std::vector<std::u32string> upper;
      for (const auto& word : list.Words) {
        std::u32string w;
        for (std::size_t pos = 0; pos < word.size();) w += ToUpperInvariant(DecodeUtf8(word, pos));
        // An empty word would match at every position without moving the search below forward, so
        // it would never end.
        if (!w.empty()) upper.push_back(std::move(w));
      }
      _upperLists.push_back(std::move(upper));
    }
  }
  // The text as upper-case characters with each one's byte range, so a match masks whole characters.
  std::u32string upper;
  std::vector<std::size_t> starts;
  // Each decoded character adds one entry to both starts and upper, so an index into one fits the
  // other. For "né!" the starts are 0, 1 and 3, as é takes two bytes.
  for (std::size_t pos = 0; pos < text.size();) {
    starts.push_back(pos);
    upper += ToUpperInvariant(DecodeUtf8(text, pos));
  }
  // The end of the text closes the last character's range, so starts[i + 1] exists for every i
  // below.
  starts.push_back(text.size());
  // Matches are marked first and written out later, so words that overlap are each searched for in
  // the unmasked text.
  std::vector<bool> masked(upper.size(), false);
  bool any = false;
  for (std::size_t l = 0; l < _lists.size(); ++l) {
    if (!sources.empty() && std::find(sources.begin(), sources.end(), _lists[l].Name) == sources.end()) continue;
    for (const auto& word : _upperLists[l]) {
      // The search goes on behind the match: "abc" in "xabcy" is found at 1, marks 1 to 3, and the
      // next search begins at 4. The result is "x***y".
      for (std::size_t at = upper.find(word); at != std::u32string::npos; at = upper.find(word, at + word.size())) {
        std::fill(masked.begin() + static_cast<std::ptrdiff_t>(at),
                  masked.begin() + static_cast<std::ptrdiff_t>(at + word.size()), true);
        any = true;
      }
    }
  }
  if (!any) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (masked[i]) {
      out += '*';
    } else {
      // Unmasked characters are copied from the original bytes, so they keep their letter case.
      out.append(text, starts[i], starts[i + 1] - starts[i]);
    }
  }
  return out;
}

bool ProfanityFilter::TextContainsFilteredWord(std::string_view text,
                                               const std::vector<std::string>& sources) {
  ProfanityFilter* filter = Instance();
  if (!filter) {
    Logger::Instance().LogError("No profanity filter: the text was not checked", false);
    return false;
  }
  return filter->ContainsFilteredWord(text, sources);
}

}  // namespace varnhold
