#pragma once

#include <memory>
#include <string>

#include "engine/sprite.h"

namespace varnhold {

// A sprite named by atlas and sprite name, resolved through the loaded atlases.
struct SpriteReference {
  // Authoring path of the sprite.
  std::string Sprite;
  std::string Name;
  std::string Atlas;

  // None while the atlas is not loaded.
  std::shared_ptr<engine::Sprite> Icon() const;
  bool IsSet() const { return !Name.empty() && !Atlas.empty(); }
};

// The same as an icon of a constant definition.
struct IconDefinition {
  std::string IconPath;
  std::string SpriteAtlas;
  std::string IconName;

  std::shared_ptr<engine::Sprite> Icon() const;
  bool Valid() const { return !IconPath.empty() && !SpriteAtlas.empty() && !IconName.empty(); }
};

template <class V>
void Describe(V& v, SpriteReference& x) {
  v("Sprite", x.Sprite);
  v("Name", x.Name);
  v("Atlas", x.Atlas);
}
template <class V>
void Describe(V& v, IconDefinition& x) {
  v("IconPath", x.IconPath);
  v("SpriteAtlas", x.SpriteAtlas);
  v("IconName", x.IconName);
}

}  // namespace varnhold
