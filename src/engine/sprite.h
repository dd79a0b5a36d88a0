#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/delegate.h"
#include "engine/event.h"
#include "engine/math_types.h"
#include "engine/object.h"

namespace engine {

class Texture2D;

class Sprite : public Object {
 public:
  Sprite() = default;
  Sprite(std::string spriteName, Vector2 spriteSize) : Object(std::move(spriteName)), size(spriteSize) {}
  Vector2 size{};
  std::string atlasName;  // empty for a loose sprite
  // A sprite made from a picture at run time: the whole texture, and the pivot as a fraction of its size.
  std::shared_ptr<Texture2D> texture;
  Vector2 pivot{0.5f, 0.5f};
};

// Named sprites packed together; looked up by sprite name.
class SpriteAtlas : public Object {
 public:
  SpriteAtlas() = default;
  explicit SpriteAtlas(std::string atlasName) : Object(std::move(atlasName)) {}
  std::vector<std::shared_ptr<Sprite>> sprites;
  std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
  int spriteCount() const { return static_cast<int>(sprites.size()); }
};

// The sprites that rich text shows inline (emoji), by name.
class SpriteSet : public Object {
 public:
  SpriteSet() = default;
  explicit SpriteSet(std::string setName) : Object(std::move(setName)) {}
  std::vector<std::shared_ptr<Sprite>> sprites;
  std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
};

// The engine's sprite services: the late-binding request for an atlas by name (a widget that names an
// atlas the engine has not got asks for it here; whoever loads atlases answers through the callback) and
// the default sprite set of rich text.
class Sprites {
 public:
  using AtlasCallback = Delegate<void(std::shared_ptr<SpriteAtlas>)>;

  Event<std::string, AtlasCallback> atlasRequested;
  // Raises atlasRequested; returns false when nobody listens (the request is then lost).
  bool RequestAtlas(const std::string& atlasName, AtlasCallback callback);

  void SetDefaultSpriteSet(std::shared_ptr<SpriteSet> set) { _defaultSet = std::move(set); }
  const std::shared_ptr<SpriteSet>& DefaultSpriteSet() const { return _defaultSet; }

 private:
  std::shared_ptr<SpriteSet> _defaultSet;
};

}  // namespace engine
