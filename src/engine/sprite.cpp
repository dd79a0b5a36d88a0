/*
 * Finds sprites by name for atlases and sprite sets through one shared linear search, and passes
 * atlas requests on to listeners.
 */
#include "engine/sprite.h"

namespace engine {

namespace {
std::shared_ptr<Sprite> FindSprite(const std::vector<std::shared_ptr<Sprite>>& sprites,
                                   const std::string& name) {
  for (const auto& s : sprites) {
    // Empty entries are skipped, and the first of several equal names wins.
    if (s && s->name == name) return s;
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
  return FindSprite(sprites, spriteName);
}

std::shared_ptr<Sprite> SpriteSet::GetSprite(const std::string& spriteName) const {
  return FindSprite(sprites, spriteName);
}

bool Sprites::RequestAtlas(const std::string& atlasName, AtlasCallback callback) {
  // False means the callback will never be called.
  if (atlasRequested.ListenerCount() == 0) return false;
  atlasRequested.Invoke(atlasName, std::move(callback));
  return true;
}

}  // namespace engine
