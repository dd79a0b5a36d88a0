/*
 * Renders frames through a pipeline asset that holds the FXAA feature and checks which passes were
 * queued, which ran and which commands they recorded. The fixture supplies a camera and an asset,
 * and its helpers add the feature and a volume before a frame is run. Results are read afterwards
 * from the camera's render record, which keeps queued passes apart from executed ones. The last
 * tests cover the asset's terrain shaders and the shader warm-up.
 */
#include "world/render/fxaa.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"

namespace varnhold {
namespace {

// The engine and the fixture share one asset object, so a feature added to it after construction
// still counts in the next frame.
struct PassFixture : ::testing::Test {
  engine::Engine e;
  engine::Camera* camera = nullptr;
  std::shared_ptr<CustomPipelineAsset> asset = std::make_shared<CustomPipelineAsset>();
  std::shared_ptr<engine::VolumeProfile> profile = std::make_shared<engine::VolumeProfile>("Profile");

  PassFixture() {
    engine::SceneObject& c = e.CreateObject("MainCamera");
    c.tag = engine::Camera::kMainCameraTag;
    camera = &c.AddComponent<engine::Camera>();
    e.render().pipelineAsset = asset;
  }
  std::shared_ptr<FXAARenderFeature> Feature(bool withShader) {
    auto feature = std::make_shared<FXAARenderFeature>();
    // The shader is set before the feature joins the asset, because the first test reads the pass
    // and its material without running a frame.
    if (withShader) feature->settings.shader = std::make_shared<engine::Shader>("Hidden/VH/FXAA");
    asset->AddRendererFeature(feature);
    return feature;
  }
  void Volume(bool withFxaa, bool active) {
    // The active flag only matters with FXAA in the profile; without it the volume is still
    // created, but its profile has no FXAA entry.
    if (withFxaa) profile->Add<FXAA>().active = active;
    auto& volume = e.CreateObject("Volume").AddComponent<engine::Volume>();
    volume.profile = profile;
  }
};

TEST_F(PassFixture, TheFeatureNamesItselfAndSetsItsPassUp) {
  auto feature = Feature(true);
  EXPECT_EQ(feature->name, "VH FXAA");
  ASSERT_NE(feature->Pass(), nullptr);
  EXPECT_EQ(feature->Pass()->renderPassEvent, engine::RenderPassEvent::AfterRenderingPostProcessing);
  // Pins the number as well as the name, so renumbering the enum is noticed too.
  EXPECT_EQ(static_cast<int>(feature->Pass()->renderPassEvent), 600);
  ASSERT_TRUE(feature->Pass()->Material);
  EXPECT_EQ(feature->Pass()->Material->name, "Hidden/VH/FXAA");
  EXPECT_EQ(FXAA::MenuPath, std::string("Custom/VH FXAA"));
  EXPECT_TRUE(FXAA().IsTileCompatible());
}

// Runs all 16 combinations of four conditions, one bit each. For example, bits = 13 (binary 1101)
// has shader, volume and active set but post-processing off, so nothing may be drawn; only 15
// draws.
TEST_F(PassFixture, ThePassDrawsOnlyWhenEveryGateIsOpen) {
  struct Row {
    bool shader, postProcessing, volume, active;
  };
  for (int bits = 0; bits < 16; ++bits) {
    const Row row{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    SCOPED_TRACE(bits);
    // A new engine for each row keeps one row's volumes and features from reaching the next; the
    // fixture's own engine is not used here.
    engine::Engine fresh;
    engine::SceneObject& c = fresh.CreateObject("MainCamera");
    auto& cam = c.AddComponent<engine::Camera>();
    cam.renderPostProcessing = row.postProcessing;
    auto pipeline = std::make_shared<CustomPipelineAsset>();
    // Goes with the HDR at the end of the temporary texture request expected below.
    pipeline->supportsHDR = true;
    fresh.render().pipelineAsset = pipeline;
    auto feature = std::make_shared<FXAARenderFeature>();
    if (row.shader) feature->settings.shader = std::make_shared<engine::Shader>("FXAA");
    pipeline->AddRendererFeature(feature);
    auto volumeProfile = std::make_shared<engine::VolumeProfile>("Profile");
    if (row.volume) volumeProfile->Add<FXAA>().active = row.active;
    fresh.CreateObject("Volume").AddComponent<engine::Volume>().profile = volumeProfile;
    fresh.Frame();

    const engine::CameraRenderRecord* record = fresh.render().LastRender(cam);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->passes, std::vector<std::string>{"FXAA"});  // always queued
    const bool draws = row.shader && row.postProcessing && row.volume && row.active;
    // Stops the test on a wrong count, since element 0 is read next.
    ASSERT_EQ(record->executed.size(), draws ? 1u : 0u);
    if (draws) {
      EXPECT_EQ(record->executed[0].name, "FXAA");
      const std::string w = std::to_string(fresh.platform().screenWidth);
      const std::string h = std::to_string(fresh.platform().screenHeight);
      // The colour goes through a temporary texture because a blit should not read and write the
      // same target: copy out, draw back with the material, then release.
      EXPECT_EQ(record->executed[0].commands,
                (std::vector<std::string>{"GetTemporaryRT _TempColorBuffer " + w + "x" + h + " HDR",
                                          "Blit _CameraColorTexture -> _TempColorBuffer",
                                          "Blit _TempColorBuffer -> _CameraColorTexture with FXAA",
                                          "ReleaseTemporaryRT _TempColorBuffer"}));
    }
  }
}

TEST_F(PassFixture, TheHigherPriorityVolumeDecides) {
  Feature(true);
  // Opens the camera's gate, so that the volumes alone decide the outcome.
  camera->renderPostProcessing = true;
  Volume(true, true);
  auto off = std::make_shared<engine::VolumeProfile>("Off");
  off->Add<FXAA>().active = false;
  auto& strong = e.CreateObject("Strong").AddComponent<engine::Volume>();
  strong.profile = off;
  strong.priority = 5;
  e.Frame();
  EXPECT_TRUE(e.render().LastRender(*camera)->executed.empty());
  // With the strong volume disabled, the weaker one, whose FXAA is active, decides again. That
  // takes another frame, because the record describes the last one rendered.
  strong.SetEnabled(false);
  e.Frame();
  EXPECT_EQ(e.render().LastRender(*camera)->executed.size(), 1u);
}

TEST_F(PassFixture, WithoutAPipelineAssetNothingIsRecorded) {
  e.render().pipelineAsset = nullptr;
  e.Frame();
  // There is no record at all, not an empty one, so a caller has to check the pointer before using
  // it.
  EXPECT_EQ(e.render().LastRender(*camera), nullptr);
}

TEST_F(PassFixture, ThePipelineAssetSuppliesTheTerrainDetailShaders) {
  asset->DetailShader = std::make_shared<engine::Shader>("Detail");
  asset->DetailGrassShader = std::make_shared<engine::Shader>("Grass");
  asset->DetailGrassBillboardShader = std::make_shared<engine::Shader>("Billboard");
  // Reads through the base type, as code that knows only the general pipeline would. The three
  // names differ, so swapped getters would fail.
  const engine::RenderPipelineAsset& base = *asset;
  EXPECT_EQ(base.terrainDetailLitShader()->name, "Detail");
  EXPECT_EQ(base.terrainDetailGrassShader()->name, "Grass");
  EXPECT_EQ(base.terrainDetailGrassBillboardShader()->name, "Billboard");
}

// Adding the component warms nothing yet; the count reaches 1 within the first three frames and
// does not grow with each of them.
TEST_F(PassFixture, ShaderWarmPreparesTheShadersOnceAtStart) {
  e.CreateObject("Warm").AddComponent<ShaderWarm>();
  EXPECT_EQ(e.render().shaderWarmups, 0);
  e.RunFrames(3);
  EXPECT_EQ(e.render().shaderWarmups, 1);
}

}  // namespace
}  // namespace varnhold
