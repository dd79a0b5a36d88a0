#include "core/services/profanity_filter.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/asset_system.h"
#include "shared/text/text_utils.h"
#include "shared/util/logger.h"

namespace varnhold {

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
  _loaded = true;
}

void ProfanityFilter::LoadFromContentPack() {
  _loaded = true;
  engine::AsyncOp<std::shared_ptr<engine::DataAsset>> handle =
      engine().assets().LoadAssetAsync<engine::DataAsset>(DataAssetPath);
  if (!handle.IsValid()) {
    Logger::Instance().LogError("The profanity word lists are missing: " + std::string(DataAssetPath), false);
    return;
  }
  handle.WaitForCompletion();
  auto data = std::dynamic_pointer_cast<ProfanityFilterData>(handle.Result());
  if (data) {
    _lists = data->Lists;
  } else {
    Logger::Instance().LogError("The profanity word lists could not be read: " + std::string(DataAssetPath),
                                false);
  }
  engine().assets().Release(handle);
}

bool ProfanityFilter::ContainsFilteredWord(std::string_view text, const std::vector<std::string>& sources) {
  if (!_loaded) LoadFromContentPack();
  for (const auto& list : _lists) {
    if (!sources.empty() && std::find(sources.begin(), sources.end(), list.Name) == sources.end()) continue;
    for (const auto& word : list.Words) {
      if (ContainsOrdinalIgnoreCase(text, word)) return true;
    }
  }
  return false;
}

std::string ProfanityFilter::ReplaceFilteredWords(std::string text, const std::vector<std::string>& sources) {
  if (!_loaded) LoadFromContentPack();
  for (const auto& list : _lists) {
    if (!sources.empty() && std::find(sources.begin(), sources.end(), list.Name) == sources.end()) continue;
    for (const auto& word : list.Words) {
      if (word.empty()) continue;
      std::size_t characters = 0;
      for (unsigned char c : word) characters += (c & 0xC0) != 0x80;
      std::size_t from = 0;
      while (from < text.size()) {
        const std::size_t at = IndexOfOrdinalIgnoreCase(std::string_view(text).substr(from), word);
        if (at == std::string_view::npos) break;
        const std::size_t start = from + at;
        // The match spans as many characters as the word (its bytes may differ with the case).
        std::size_t end = start, seen = 0;
        while (end < text.size()) {
          if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == characters) break;
          ++end;
        }
        const std::string mask(characters, '*');
        text.replace(start, end - start, mask);
        from = start + mask.size();
      }
    }
  }
  return text;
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
