// Bodies as the running client shows them, over the real client and the sandbox servers on loopback: the
// login menu's preview character merges the parts it is dressed in into one skinned mesh, merges them again
// when its looks change, and fades in; in the world the local player's body has faded in, and the marsh's
// scenery has merged its meshes by material and by shader into an atlas.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "client/character_menu_scene.h"
#include "client/console_view.h"
#include "client/fight_player.h"
#include "client/loading_game.h"
#include "client/preview_body.h"
#include "client/sample_baked_scenery.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/dissolve.h"
#include "entities/appearance/player_slots.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "merged_parts.h"
#include "world/baking/bat_skinned_mesh_baker.h"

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

// The head part the preview's looks ask for.
std::string HeadOf(engine::SceneObject& preview) {
  auto* look = preview.GetComponent<CharacterDataComponent>();
  const auto& record = look ? look->GetCharacterDataModel() : nullptr;
  if (!record) return {};
  return std::string(record->ClassType == 0 ? "Male" : "Female") + "Head";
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
  // The parts the slots dressed the preview in are one skinned mesh on the preview's skeleton, and hidden.
  auto* slots = preview->GetComponent<PlayerSlots>();
  auto* baker = preview->GetComponent<BAT_SkinnedMeshBaker>();
  ASSERT_TRUE(slots && baker);
  engine::SkinnedMeshRenderer* skinned = nullptr;
  ASSERT_TRUE(Run([&] { return (skinned = MergedParts(*slots, *baker, HeadOf(*preview))) != nullptr; }))
      << Seen();
  EXPECT_EQ(skinned->object().name, "__Baked_0_0");
  EXPECT_EQ(skinned->object().parent(), preview);
  const DressedParts dressed = CountDressedParts(*slots);
  ASSERT_GT(dressed.vertices, 0);
  EXPECT_EQ(skinned->sharedMesh->vertexCount(), dressed.vertices);
  EXPECT_EQ(dressed.shown, 0) << "the merged parts are hidden";
  EXPECT_EQ(baker->BakedNodes.size(), 1u);
  EXPECT_FALSE(Find(*preview, PreviewBody::Shadow)->GetComponent<engine::MeshRenderer>()->HasPropertyBlock());

  ASSERT_TRUE(Run([&] {
    SamplePackClient::TapPlay(e, *view);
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

TEST_F(BodiesEndToEnd, ThePreviewIsMergedAgainAfterItsLookChanges) {
  ClientScenes::Start(e);
  engine::Ref<engine::SceneObject> preview;
  PlayerSlots* slots = nullptr;
  BAT_SkinnedMeshBaker* baker = nullptr;
  engine::SkinnedMeshRenderer* mesh = nullptr;
  ASSERT_TRUE(Run([&] {
    auto* menu = CharacterMenuScene::Instance();
    preview = engine::Ref<engine::SceneObject>(menu ? menu->PlayerPreview() : nullptr);
    if (!preview) return false;
    slots = preview->GetComponent<PlayerSlots>();
    baker = preview->GetComponent<BAT_SkinnedMeshBaker>();
    return slots && baker && (mesh = MergedParts(*slots, *baker, HeadOf(*preview))) != nullptr;
  })) << Seen();

  // The class switch of the character creator: the other gender's parts replace the merged ones.
  engine::Ref<engine::SceneObject> before(&mesh->object());
  auto* look = preview->GetComponent<CharacterDataComponent>();
  ASSERT_NE(look, nullptr);
  const std::uint8_t other = look->GetCharacterDataModel()->ClassType == 0 ? 1 : 0;
  look->SetClassType(other);
  look->UpdatePlayerSlots(true);
  const std::string head = other == 0 ? "MaleHead" : "FemaleHead";
  ASSERT_TRUE(Run([&] { return preview && (mesh = MergedParts(*slots, *baker, head)) != nullptr; }))
      << Seen();
  EXPECT_FALSE(before) << "the old merge is gone";
  EXPECT_EQ(baker->BakedNodes.size(), 1u);
  const DressedParts dressed = CountDressedParts(*slots);
  ASSERT_GT(dressed.vertices, 0);
  EXPECT_EQ(mesh->sharedMesh->vertexCount(), dressed.vertices);
  EXPECT_EQ(mesh->bones.size(), dressed.bones);
  EXPECT_EQ(dressed.shown, 0) << "the new parts are hidden behind the merge";
}

}  // namespace
}  // namespace varnhold
