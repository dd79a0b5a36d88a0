/*
 * Steps an engine with a fixed frame time and checks how sky, fog, reflection and ambient light
 * change, either at once or over a one-second fade. Most tests first set the town sky immediately,
 * so that a later faded request has a known sky and colour to start from. Results are read from
 * the engine's render settings and the global ambient colour, which all requests share. The last
 * tests cover the camera's scaled render texture and the shadow distance, each with engines of
 * their own.
 */
#include "world/render/skybox_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "world/render/resolution_renderer.h"

namespace varnhold {
namespace {

using engine::Color;
using engine::Material;

// Gives each sky a texture object of its own, so comparing texture pointers tells which sky
// supplied a reflection. The tint is also the fog colour the tests expect for that sky.
std::shared_ptr<Material> Sky(const char* name, Color tint) {
  auto m = std::make_shared<Material>(name);
  m->SetColor(SkyboxManager::MainTintProperty, tint);
  m->SetTexture(SkyboxManager::MainTextureProperty,
                std::make_shared<engine::Object>(std::string(name) + "-cube"));
  return m;
}

// Compares with a tolerance, because colours in a fade are the result of many small float steps.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

struct SkyFixture : ::testing::Test {
  // 50 frames per second: a one-second fade takes 50 frames (51 when the steps leave a remainder).
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.frameSeconds = 0.02f;
    return options;
  }
  engine::Engine e{Options()};
  SettingsManager* settings = nullptr;
  SkyboxManager* sky = nullptr;
  // Refers into the engine, so it must be declared after it.
  engine::RenderSettings& render = e.render().settings();
  std::shared_ptr<Material> town = Sky("town", {1, 0, 0, 1});
  std::shared_ptr<Material> fields = Sky("fields", {0, 0, 1, 1});
  std::shared_ptr<Material> desert = Sky("desert", {0, 1, 0, 1});

  explicit SkyFixture(float textureQuality = 3) {
    settings = &e.CreateObject("settings").AddComponent<SettingsManager>();
    settings->TextureQuality = textureQuality;
    sky = &e.CreateObject("sky").AddComponent<SkyboxManager>();
    e.Frame();
    // Set again after the first frame, so the tests get the requested quality even if the settings
    // component wrote its own value while starting.
    settings->TextureQuality = textureQuality;
  }
  Color Ambient() { return e.render().GetGlobalColor(SkyboxManager::SkyAmbientProperty); }
};

// The colour passed in is the ambient light; the fog takes its colour from the sky's tint instead,
// here red against a grey ambient.
TEST_F(SkyFixture, AnImmediateChangeSetsSkyFogReflectionAndAmbientAndRegistersForTheCore) {
  EXPECT_EQ(ISkyboxManager::Instance(), sky);
  sky->SetupFogAndSkybox(town, {0.5f, 0.5f, 0.5f, 1}, true);
  EXPECT_EQ(render.skybox, town);
  EXPECT_TRUE(render.fog);
  ExpectColor(render.fogColor, {1, 0, 0, 1});
  EXPECT_EQ(render.defaultReflectionMode, engine::DefaultReflectionMode::Custom);
  EXPECT_EQ(render.customReflection, town->GetTexture("_Tex"));
  ExpectColor(Ambient(), {0.5f, 0.5f, 0.5f, 1});
  EXPECT_FALSE(sky->Fading());
}

TEST_F(SkyFixture, AFadeBlendsSkyAmbientAndFogAndEndsOnTheNewSkyAfterOneSecond) {
  sky->SetupFogAndSkybox(town, {0, 0, 0, 1}, true);
  sky->SetupFogAndSkybox(fields, {1, 1, 1, 1}, false);
  ASSERT_TRUE(sky->Fading());
  auto blend = sky->TempSkybox();
  EXPECT_EQ(render.skybox, blend);
  EXPECT_NE(blend, fields);
  // The amount starts at 1 and falls to 0, and the second tint and texture slots hold the outgoing
  // sky.
  EXPECT_EQ(blend->GetFloat("_FadeAmount"), 1);
  ExpectColor(blend->GetColor("_Tint2"), {1, 0, 0, 1});
  EXPECT_EQ(blend->GetTexture("_Tex2"), town->GetTexture("_Tex"));
  // The reflection is not blended: it belongs to the new sky from the first moment.
  EXPECT_EQ(render.customReflection, fields->GetTexture("_Tex"));

  // 25 frames of 0.02 s are half the fade: the amount is 1 - 0.5 = 0.5, the ambient is halfway
  // from black to white, and the fog halfway from red to blue.
  e.RunFrames(25);
  EXPECT_NEAR(blend->GetFloat("_FadeAmount"), 0.5f, 1e-5f);
  ExpectColor(Ambient(), {0.5f, 0.5f, 0.5f, 1});
  ExpectColor(render.fogColor, {0.5f, 0, 0.5f, 1});
  // Brings the total to 51 frames, which includes the extra one a rounding remainder may need.
  e.RunFrames(26);
  EXPECT_FALSE(sky->Fading());
  EXPECT_EQ(render.skybox, fields);
  EXPECT_EQ(sky->TempSkybox(), nullptr);
  ExpectColor(Ambient(), {1, 1, 1, 1});
  ExpectColor(render.fogColor, {0, 0, 1, 1});
  // The blend material is a copy: the new sky itself never took the fade values.
  EXPECT_EQ(fields->GetFloat("_FadeAmount"), 0);
}

TEST_F(SkyFixture, ASecondFadedRequestKeepsTheFirstSkyButTakesItsAmbientFromNow) {
  sky->SetupFogAndSkybox(town, {0, 0, 0, 1}, true);
  sky->SetupFogAndSkybox(fields, {1, 1, 1, 1}, false);
  e.RunFrames(25);  // ambient 0.5
  // Arrives in mid-fade: the desert sky is not taken up, but the ambient now runs from its current
  // 0.5 towards the new black.
  sky->SetupFogAndSkybox(desert, {0, 0, 0, 1}, false);
  // Longer than a whole fade, so a desert fade queued behind the first one would have begun to
  // show.
  e.RunFrames(60);
  EXPECT_EQ(render.skybox, fields);
  ExpectColor(Ambient(), {0, 0, 0, 1});
}

TEST_F(SkyFixture, AnImmediateRequestOrOneWithoutSkyEndsARunningFadeAtOnce) {
  sky->SetupFogAndSkybox(town, {0, 0, 0, 1}, true);
  sky->SetupFogAndSkybox(fields, {1, 1, 1, 1}, false);
  e.RunFrames(10);
  // Replaces the unfinished fade outright; the fields sky it was heading for is never left in
  // place.
  sky->SetupFogAndSkybox(desert, {0.2f, 0.2f, 0.2f, 1}, true);
  EXPECT_FALSE(sky->Fading());
  EXPECT_EQ(render.skybox, desert);
  ExpectColor(Ambient(), {0.2f, 0.2f, 0.2f, 1});

  sky->SetupFogAndSkybox(town, {0, 0, 0, 1}, false);
  e.RunFrames(10);
  // Without a sky the running fade jumps to its own target, so town and its red fog stay, while
  // the ambient takes the new white at once.
  sky->SetupFogAndSkybox(nullptr, Color::white(), false);
  EXPECT_FALSE(sky->Fading());
  EXPECT_EQ(render.skybox, town);
  ExpectColor(Ambient(), Color::white());
  ExpectColor(render.fogColor, {1, 0, 0, 1});
}

// Asking for the sky already shown returns without a fade and without applying the ambient, yet
// the new colour is remembered: black stays until the later call turns it white.
TEST_F(SkyFixture, TheSkyAlreadyShownWithAReflectionChangesNothingAtOnce) {
  sky->SetupFogAndSkybox(town, {0, 0, 0, 1}, true);
  sky->SetupFogAndSkybox(town, {1, 1, 1, 1}, false);
  EXPECT_FALSE(sky->Fading());
  ExpectColor(Ambient(), {0, 0, 0, 1});
  // The stored colour is what the next request that applies ambient uses.
  sky->SetupFogAndReflectionMap();
  ExpectColor(Ambient(), {1, 1, 1, 1});
}

// Same set-up with texture quality 2 instead of the default 3, the value at which the other tests
// see fog.
struct LowQualitySky : SkyFixture {
  LowQualitySky() : SkyFixture(2) {}
};

TEST_F(LowQualitySky, FogStaysOffAndItsColourUntouchedAtTextureQualityTwo) {
  const Color before = render.fogColor;
  sky->SetupFogAndSkybox(town, {0, 0, 0, 1}, true);
  sky->SetupFogAndSkybox(fields, {1, 1, 1, 1}, false);
  // Runs past the end of the fade, so neither its steps nor its final state may touch the fog;
  // hence the exact colour comparison.
  e.RunFrames(60);
  EXPECT_FALSE(render.fog);
  EXPECT_EQ(render.fogColor, before);
}

TEST(ResolutionRenderer, TheTextureIsTheScreenDividedByTheScaleRoundedToEven) {
  struct Case {
    float scale;
    int width, height;
  };
  // At scale 3.5 the sides are 1080 / 3.5 = 308.57 and 2400 / 3.5 = 685.71, giving 309 and 686.
  // The nearest whole number is taken, so a side can be odd.
  for (const Case c : {Case{1, 1080, 2400}, Case{2, 540, 1200}, Case{3.5f, 309, 686}}) {
    engine::EngineOptions options;
    options.device.screenWidth = 1080;
    options.device.screenHeight = 2400;
    engine::Engine e(options);
    auto& o = e.CreateObject("camera");
    // The object stays inactive until the scale is set, so the texture is made with that scale
    // when the object is activated.
    o.SetActive(false);
    o.AddComponent<engine::Camera>();
    auto& r = o.AddComponent<ResolutionRenderer>();
    r.Scale = c.scale;
    o.SetActive(true);
    ASSERT_NE(r.RenderTexture(), nullptr);
    EXPECT_EQ(r.RenderTexture()->width, c.width) << c.scale;
    EXPECT_EQ(r.RenderTexture()->height, c.height) << c.scale;
    EXPECT_EQ(r.RenderTexture()->depth, 32);
    // The render callbacks are called by hand here: the camera draws into the texture only between
    // the two, and its target is cleared afterwards.
    r.OnPreRender();
    EXPECT_EQ(o.GetComponent<engine::Camera>()->targetTexture, r.RenderTexture());
    r.OnPostRender();
    EXPECT_EQ(o.GetComponent<engine::Camera>()->targetTexture, nullptr);
  }
}

// Adding the component applies its distance of 5 without a frame being run. Once the pipeline is
// not universal, neither adding another component nor asking for 40 changes that value.
TEST(ShadowDistance, SetsTheUniversalPipelinesDistanceOnly) {
  engine::Engine e;
  e.CreateObject("shadows").AddComponent<ShadowDistance>();
  EXPECT_EQ(e.render().pipeline().shadowDistance, 5);
  e.render().pipeline().universal = false;
  e.CreateObject("more").AddComponent<ShadowDistance>().SetShadowRenderDistance(40);
  EXPECT_EQ(e.render().pipeline().shadowDistance, 5);
}

}  // namespace
}  // namespace varnhold
