#include "core/definitions/definition_hooks.h"

#include "shared/logger.h"

namespace varnhold {

DefinitionHooks& DefinitionHooks::Instance() {
  static DefinitionHooks hooks;
  return hooks;
}

void DefinitionHooks::Reset() { Instance() = DefinitionHooks{}; }

std::shared_ptr<engine::Sprite> DefinitionHooks::FindSprite(const std::string& atlasName,
                                                            const std::string& spriteName) const {
  if (!FindSpriteAtlas) return nullptr;
  auto atlas = FindSpriteAtlas(atlasName);
  return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

void DefinitionHooks::Info(const std::string& message) const {
  Logger::Instance().LogInfo(message);
  if (InfoLog) InfoLog(message);
}

}  // namespace varnhold
