// The world around the player end to end, over the real client and the sandbox servers on loopback: the
// main camera draws the world at a fraction of the screen and scales it up, and a player's body parts are
// merged into one mesh once dressed and merged again after an equipment change.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "client/sample_pack_world.h"
#include "client/sample_scenery.h"
#include "core/services/inetwork_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "entities/appearance/player_slots.h"
#include "merged_parts.h"
#include "mirror_request.h"
#include "shared/packets/client/bag_packets.h"
#include "world/baking/bat_skinned_mesh_baker.h"
#include "world/render/resolution_renderer.h"

namespace varnhold {
namespace {

constexpr std::int32_t kAppearanceMirror = 201;

class WorldRenderEndToEnd : public SamplePackWorldTest {
 protected:
  WorldRenderEndToEnd() : SamplePackWorldTest("device-world-render", "Linnet") {}
};

TEST_F(WorldRenderEndToEnd, TheMainCameraDrawsTheWorldSmallerScalesItUpAndAntiAliasesAsTheSettingSays) {
  EnterWorld();
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  auto* resolution = camera->object().GetComponent<ResolutionRenderer>();
  ASSERT_NE(resolution, nullptr);
  ASSERT_NE(resolution->RenderTexture(), nullptr);
  const engine::Platform& screen = e.platform();
  const int width =
      static_cast<int>(std::nearbyint(screen.screenWidth / WorldPresentation::WorldResolutionDivisor));
  const int height =
      static_cast<int>(std::nearbyint(screen.screenHeight / WorldPresentation::WorldResolutionDivisor));
  EXPECT_EQ(resolution->RenderTexture()->width, width);
  EXPECT_EQ(resolution->RenderTexture()->height, height);

  // The anti-aliasing effect runs as the player's setting says (with post-processing on), and works at
  // the reduced size too.
  SettingsManager* settings = SettingsManager::Instance();
  ASSERT_NE(settings, nullptr);
  settings->SetPostProcessing(true);
  settings->SetAntiAliasing(false);
  e.Frame();
  const engine::CameraRenderRecord* drawn = e.render().LastRender(*camera);
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(camera->renderPostProcessing);
  EXPECT_TRUE(drawn->executed.empty()) << "anti-aliasing is off";
  settings->SetAntiAliasing(true);
  resolution->SrcFilterMode = engine::FilterMode::Point;
  e.Frame();
  drawn = e.render().LastRender(*camera);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->target, resolution->RenderTexture());
  EXPECT_EQ(drawn->width, width);
  EXPECT_EQ(drawn->height, height);
  ASSERT_EQ(drawn->executed.size(), 1u) << "anti-aliasing is on";
  EXPECT_EQ(drawn->executed[0].name, "FXAA");
  ASSERT_FALSE(drawn->executed[0].commands.empty());
  EXPECT_NE(drawn->executed[0].commands[0].find(std::to_string(width) + "x" + std::to_string(height)),
            std::string::npos)
      << drawn->executed[0].commands[0];
  // Between frames the camera shows on the screen again, which received the scaled-up image.
  EXPECT_EQ(camera->targetTexture, nullptr);
  ASSERT_NE(drawn->image, nullptr);
  EXPECT_EQ(drawn->image->width, screen.screenWidth);
  EXPECT_EQ(drawn->image->height, screen.screenHeight);
  EXPECT_EQ(drawn->image->contents, resolution->RenderTexture()->contents);
  EXPECT_EQ(drawn->image->contents.a, 1.f) << "the camera's drawing reached the screen";
  EXPECT_EQ(resolution->RenderTexture()->filterMode, engine::FilterMode::Point);
}

TEST_F(WorldRenderEndToEnd, APlayersPartsAreMergedOnceDressedAndAgainAfterAnEquipmentChange) {
  EnterWorld();
  PlayerEntity* local = Local();
  ASSERT_TRUE(local && local->Body());
  engine::Ref<engine::SceneObject> body(local->Body());
  auto* slots = body->GetComponent<PlayerSlots>();
  auto* baker = body->GetComponent<BAT_SkinnedMeshBaker>();
  ASSERT_TRUE(slots && baker);
  // Dressed: every skinned part is hidden behind the one merged mesh of their shared material.
  const auto merged = [&](const std::string& head) { return MergedParts(*slots, *baker, head); };
  const std::string prefix = local->CharacterData()->ClassType == 0 ? "Male" : "Female";
  engine::SkinnedMeshRenderer* mesh = nullptr;
  ASSERT_TRUE(Run([&] { return (mesh = merged(prefix + "Head")) != nullptr; })) << Seen();
  EXPECT_EQ(mesh->object().name, "__Baked_0_0");
  EXPECT_EQ(mesh->object().parent(), body.get());
  const DressedParts dressed = CountDressedParts(*slots);
  ASSERT_GT(dressed.vertices, 0);
  EXPECT_EQ(mesh->sharedMesh->vertexCount(), dressed.vertices);
  EXPECT_EQ(mesh->bones.size(), dressed.bones);
  EXPECT_EQ(dressed.shown, 0) << "the merged parts are hidden";
  ASSERT_EQ(baker->BakedNodes.size(), 1u);

  // The appearance mirror swaps the parts: the old merge goes and the new parts are merged.
  engine::Ref<engine::SceneObject> before(&mesh->object());
  const std::optional<std::string> mirrored = UseMirrorForTheOtherGender(*local, kAppearanceMirror);
  ASSERT_TRUE(mirrored) << "the sample character carries the mirror";
  const std::string other = *mirrored;
  ASSERT_TRUE(Run([&] { return (mesh = merged(other + "Head")) != nullptr; })) << Seen();
  EXPECT_FALSE(before) << "the old merge is gone";
  EXPECT_EQ(baker->BakedNodes.size(), 1u);
  engine::SceneObject* head = slots->AttachedPart(BodyPartLocation::Head);
  ASSERT_NE(head, nullptr);
  EXPECT_FALSE(head->activeSelf());
}

}  // namespace
}  // namespace varnhold
