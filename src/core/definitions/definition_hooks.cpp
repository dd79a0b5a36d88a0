/*
 * Answers the definition loaders' questions from callbacks held in one shared object; sprite
 * lookup, the update check and the loading text fall back to the asset or scene manager when their
 * callback is empty.
 */
#include "core/definitions/definition_hooks.h"

#include "core/assets/asset_manager.h"
#include "core/scenes/scene_manager.h"
#include "shared/util/logger.h"

namespace varnhold {

DefinitionHooks& DefinitionHooks::Instance() {
  static DefinitionHooks hooks;
  return hooks;
}

// Assigns over the one shared object instead of replacing it, so references taken from Instance()
// stay valid and see the emptied callbacks.
void DefinitionHooks::Reset() { Instance() = DefinitionHooks{}; }

std::shared_ptr<engine::Sprite> DefinitionHooks::FindSprite(const std::string& atlasName,
                                                            const std::string& spriteName) const {
  std::shared_ptr<engine::SpriteAtlas> atlas;
  // An installed callback decides alone: if it returns null, the asset manager is not asked and
  // the result is null.
  if (FindSpriteAtlas) {
    atlas = FindSpriteAtlas(atlasName);
  } else if (auto* assets = AssetManager::Instance(); assets && assets->SpriteAtlases) {
    auto it = assets->SpriteAtlases->find(atlasName);
    if (it != assets->SpriteAtlases->end()) atlas = it->second;
  }
  return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

bool DefinitionHooks::UpdateAvailable() const {
  if (HasUpdate) return HasUpdate();
  auto* assets = AssetManager::Instance();
  return assets && assets->HasUpdate;
}

void DefinitionHooks::LoadingText(const std::string& text) const {
  if (SetLoadingText) {
    SetLoadingText(text);
  } else if (auto* scenes = SceneManager::Instance()) {
    scenes->SetLoadingText(text);
  }
}

void DefinitionHooks::Info(const std::string& message) const {
  Logger::Instance().LogInfo(message);
  if (InfoLog) InfoLog(message);
}

}  // namespace varnhold
