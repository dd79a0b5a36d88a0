/*
 * Turns display names into plurals with word rules that a data asset can extend. The pluralizer is
 * created by whichever method needs it first, so plurals can be asked for before the asset has
 * arrived. Uncountable words go into that same instance when the load completes and affect later
 * calls only.
 */
#include "core/definitions/language_manager.h"

#include <vector>

#include "core/definitions/data_assets.h"

namespace varnhold {

void LanguageManager::Start() { EnsurePluralizer(); }

Pluralizer& LanguageManager::EnsurePluralizer() {
  if (!_pluralizer) _pluralizer = std::make_unique<Pluralizer>();
  return *_pluralizer;
}

engine::Routine LanguageManager::Load() {
  LoaderSpec spec;
  spec.Address = LanguageDataAssetPath;
  spec.LoadingText = "Languages";
  spec.StartInfo = "Loading Languages";
  spec.EndInfo = "Finished Loading Languages";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [](engine::DataAsset&) {}, [this] {
    _languageData = std::dynamic_pointer_cast<LanguageData>(LoadedAsset());
    if (!_languageData) return;
    auto& pluralizer = EnsurePluralizer();
    for (const auto& word : _languageData->Uncountables) pluralizer.AddUncountableWord(word);
  });
  co_yield nested;
}

std::string LanguageManager::Pluralize(const std::string& word) {
  auto& pluralizer = EnsurePluralizer();
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    auto space = word.find(' ', start);
    if (space == std::string::npos) {
      parts.push_back(word.substr(start));
      break;
    }
    parts.push_back(word.substr(start, space - start));
    // Even an empty word yields one part, so `parts.back()` below is valid. A trailing space makes
    // the last part empty, and that empty text is what gets pluralized.
    start = space + 1;
  }
  if (parts.size() == 1) return pluralizer.Pluralize(word);
  parts.back() = pluralizer.Pluralize(parts.back());
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ' ';
    out += parts[i];
  }
  return out;
}

void LanguageManager::OnDestroy() { ReleaseHandle(); }

}  // namespace varnhold
