// Bodies as the running client shows them, over the real client and the sandbox servers on loopback: the
// login menu's preview character merges its parts into one skinned mesh and fades in; in the world the
// local player's body has faded in, and the marsh's scenery has merged its meshes by material and by
// shader into an atlas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/character_menu_scene.h"
#include "client/console_view.h"
#include "client/fight_player.h"
#include "client/loading_game.h"
#include "client/preview_body.h"
#include "client/sample_baked_scenery.h"
#include "client/sample_pack_client.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "entities/appearance/dissolve.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "client/sample_pack_world.h"

namespace varnhold {
namespace {

constexpr const char* kBodiesDevice = "device-bodies";

engine::SceneObject* Find(engine::SceneObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (engine::SceneObject* child : root.children()) {
    if (auto* found = Find(*child, name)) return found;
  }
  return nullptr;
}

engine::SceneObject* FindLoaded(engine::Engine& e, const std::string& name) {
  for (engine::Scene* scene : e.scenes().Loaded()) {
    for (engine::SceneObject* root : scene->RootObjects()) {
      if (auto* found = Find(*root, name)) return found;
    }
  }
  return nullptr;
}

// Faded in: shown, no fade under way, every drawn renderer free of the dissolve's overrides.
bool FadedIn(engine::SceneObject& body) {
  auto* dissolve = body.GetComponent<Dissolve>();
  if (!dissolve || dissolve->IsDissolved() || dissolve->IsFading()) return false;
  for (const auto& r : dissolve->MeshRenderers()) {
    if (r && (r->HasPropertyBlock() || !r->enabled())) return false;
  }
  return !dissolve->MeshRenderers().empty();
}

class BodiesEndToEnd : public SamplePackWorldTest {
 protected:
  BodiesEndToEnd() : SamplePackWorldTest(kBodiesDevice, "Wren") {}
};

TEST_F(BodiesEndToEnd, ThePreviewMergesAndFadesInAndTheWorldShowsFadedBodiesAndMergedScenery) {
  ClientScenes::Start(e);
  engine::SceneObject* preview = nullptr;
  ASSERT_TRUE(Run([&] {
    auto* menu = CharacterMenuScene::Instance();
    preview = menu ? menu->PlayerPreview() : nullptr;
    return preview && FadedIn(*preview);
  })) << Seen();
  // The four skin parts are one skinned mesh on the rig's bones; the hair keeps its own material.
  engine::SceneObject* merged = Find(*preview, "__Baked_0_0");
  ASSERT_NE(merged, nullptr) << Seen();
  auto* skinned = merged->GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(skinned->sharedMesh->vertexCount(), 16);
  EXPECT_EQ(skinned->rootBone, &Find(*preview, PreviewBody::Hips)->transform());
  EXPECT_FALSE(Find(*preview, "Head")->activeSelf());
  EXPECT_TRUE(Find(*preview, "Hair")->activeSelf());
  EXPECT_FALSE(Find(*preview, "Quad")->GetComponent<engine::MeshRenderer>()->HasPropertyBlock());

  ASSERT_TRUE(Run([&] {
    auto* game = ConsoleView::FindLoadingGame(e);
    if (game && game->_loginMenuView && game->_loginMenuView->Shown() && Has("screen: login menu"))
      game->Login();
    return Has("map: entered") && FightPlayer::NearestEnemy() != nullptr;
  })) << Seen();
  PlayerEntity* local = PlayerManager::Instance()->LocalPlayerEntity();
  ASSERT_TRUE(local && local->Body());
  EXPECT_TRUE(Run([&] { return FadedIn(*local->Body()); })) << [&] {
    auto* d = local->Body()->GetComponent<Dissolve>();
    std::string s =
        d ? "dissolved " + std::to_string(d->IsDissolved()) + " fading " + std::to_string(d->IsFading())
          : "none";
    if (d)
      for (const auto& r : d->MeshRenderers())
        if (r)
          s += "\n" + r->object().name + " enabled " + std::to_string(r->enabled()) + " block " +
               std::to_string(r->HasPropertyBlock()) + " active " +
               std::to_string(r->object().activeInHierarchy());
    return s;
  }();

  // The marsh's scenery merged when it streamed in.
  engine::SceneObject* reeds = nullptr;
  engine::SceneObject* jetty = nullptr;
  ASSERT_TRUE(Run([&] {
    reeds = FindLoaded(e, SampleBakedScenery::ReedBank);
    jetty = FindLoaded(e, SampleBakedScenery::JettyPosts);
    return reeds && jetty && Find(*reeds, "__AllBaked") && Find(*jetty, "__AllBaked");
  })) << Seen();
  EXPECT_EQ(Find(*reeds, "__AllBaked")->childCount(), 2);
  engine::SceneObject* posts = Find(*jetty, "__shader_0_mesh_0");
  ASSERT_NE(posts, nullptr);
  auto atlas = std::dynamic_pointer_cast<engine::Texture2D>(
      posts->GetComponent<engine::MeshRenderer>()->sharedMaterial()->GetTexture(
          SampleBakedScenery::MainTexture));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->name, "PackedAtlas");
}

}  // namespace
}  // namespace varnhold
