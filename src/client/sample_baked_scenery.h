#pragma once

#include "client/split_scene_builder.h"

namespace varnhold {

// Scenery that merges its meshes when it wakes: a reed bank of two materials merged per material, and
// jetty posts of three materials of one shader merged into one with their textures in atlases.
struct SampleBakedScenery {
  static constexpr const char* ReedBank = "ReedBank";
  static constexpr const char* JettyPosts = "JettyPosts";
  // The texture properties the jetty's shader packs: colours lead, normal maps follow their layout.
  static constexpr const char* MainTexture = "_MainTex";
  static constexpr const char* NormalTexture = "_BumpMap";

  static SplitSceneObject BuildReedBank(float ground);
  static SplitSceneObject BuildJettyPosts(float ground);
};

}  // namespace varnhold
