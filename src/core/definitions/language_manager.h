#pragma once

#include <memory>
#include <string>

#include "core/definitions/definition_loader.h"
#include "core/definitions/pluralizer.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

class LanguageData;

class LanguageManager : public SceneSingleton<LanguageManager>, public DefinitionLoader {
 public:
  static constexpr const char* LanguageDataAssetPath = "Assets/Data/LanguageData.asset";

  void Start() override;
  engine::Routine Load();
  // Several words: only the last is made plural; the parts are split at single spaces, empty parts kept.
  std::string Pluralize(const std::string& word);
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::LanguageManager); }
  void OnDestroy() override;

 private:
  Pluralizer& EnsurePluralizer();
  std::shared_ptr<LanguageData> _languageData;
  std::unique_ptr<Pluralizer> _pluralizer;
};

}  // namespace varnhold
