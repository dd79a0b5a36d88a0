/*
 * Checks cameras, render callbacks, renderer materials and the active audio listener against a
 * real Engine built afresh for each test. The ray tests place a camera, turn screen points into
 * rays and compare these with known geometry. The callback tests share a fixture whose components
 * write to one log while Frame renders, and LastRender then tells where the picture went. The
 * material and listener tests follow who holds an object: a renderer's own copy against the shared
 * material, and a listener whose scene object is destroyed.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// two vectors.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CameraRays, TheScreenCentreLooksAlongForwardAndAPointMapsBackToItsPixel) {
  Engine e;
  SceneObject& o = e.CreateObject("camera");
  Camera& camera = o.AddComponent<Camera>();
  o.transform().SetPosition({0, 10, -10});
  o.transform().SetRotation(Quaternion::Euler(45, 0, 0));
  const auto& p = e.platform();
  // Dividing by 2.f keeps the half pixel when a screen size is odd.
  const Vector3 centre{p.screenWidth / 2.f, p.screenHeight / 2.f, 0};
  const Ray ray = camera.ScreenPointToRay(centre);
  ExpectNear(ray.origin, {0, 10, -10});
  ExpectNear(ray.direction, camera.forward());
  // A corner pixel: the ray through it passes through the world point that maps back to it.
  const Vector3 corner{0, 0, 0};
  // Any distance along the ray would do: all its points project to the same pixel, so the way back
  // must end at 0, 0.
  const Vector3 world = camera.ScreenPointToRay(corner).GetPoint(20);
  const Vector3 back = camera.WorldToScreenPoint(world);
  EXPECT_NEAR(back.x, 0, 0.01f);
  EXPECT_NEAR(back.y, 0, 0.01f);
  // A positive z means the point lies in front of the camera; the x and y checks alone would not
  // show that.
  EXPECT_GT(back.z, 0);
}

TEST(CameraRays, ARayCastFromTheScreenFindsTheGroundBelow) {
  Engine e;
  SceneObject& ground = e.CreateObject("ground");
  ground.layer = 8;
  ground.AddComponent<BoxCollider>().SetSize({100, 1, 100});
  SceneObject& o = e.CreateObject("camera");
  Camera& camera = o.AddComponent<Camera>();
  o.transform().SetPosition({0, 20, 0});
  o.transform().SetRotation(Quaternion::Euler(90, 0, 0));
  const auto& p = e.platform();
  std::array<RaycastHit, 4> hits{};
  const Ray ray = camera.ScreenPointToRay({p.screenWidth / 2.f, p.screenHeight / 2.f, 0});
  // The last argument is a bit mask of layers, so 1 << 8 matches the ground's layer 8. The result
  // is the number of entries filled in hits.
  ASSERT_EQ(Physics::RaycastNonAlloc(ray, hits, 200, 1 << 8), 1);
  // The box is 1 high and centred on the origin, so its top is at y = 0.5 and the camera at y = 20
  // is 20 - 0.5 = 19.5 above it.
  EXPECT_NEAR(hits[0].distance, 19.5f, 1e-3f);
  // The same ray cut off at 10 ends at y = 10, well short of the ground, so the length limit is
  // what removes the hit.
  EXPECT_EQ(Physics::RaycastNonAlloc(ray, hits, 10, 1 << 8), 0);
}

// Logs its callbacks; the first one draws the camera into a texture of its own for the render.
class LoggingRenderCallbacks : public Component, public CameraRenderCallbacks {
 public:
  // Borrowed from the fixture. It must be set before the first render, since each hook writes
  // through it; AddCallbacks does so right after adding the component.
  std::vector<std::string>* log = nullptr;
  // Left empty, the hooks only log and the camera's target stays as it is.
  std::shared_ptr<RenderTexture> target;
  void OnPreRender() override {
    log->push_back(object().name + " pre");
    // Set before the drawing starts, so this render already goes into the texture.
    if (target) GetComponent<Camera>()->targetTexture = target;
  }
  void OnPostRender() override {
    log->push_back(object().name + " post");
    // Undoes OnPreRender, so the camera keeps no target between frames and a later frame without
    // callbacks goes to the screen.
    if (target) GetComponent<Camera>()->targetTexture.reset();
  }
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    log->push_back(object().name + " image " + std::to_string(source.width) + "->" +
                   std::to_string(destination.width));
    // Each callback has to pass the picture on itself; without this copy the final image would not
    // match what the camera drew.
    destination.contents = source.contents;
  }
};

// A camera under a render pipeline, with logging callbacks added beside it.
class CameraRenderCallbackTest : public ::testing::Test {
 protected:
  // The body runs after the member initialisers below, so the camera already exists when the
  // pipeline asset is assigned.
  CameraRenderCallbackTest() { e.render().pipelineAsset = std::make_shared<RenderPipelineAsset>("Pipeline"); }
  LoggingRenderCallbacks& AddCallbacks(std::shared_ptr<RenderTexture> target = nullptr) {
    auto& callbacks = o.AddComponent<LoggingRenderCallbacks>();
    callbacks.log = &log;
    callbacks.target = std::move(target);
    return callbacks;
  }

  // Must stay ahead of o and camera: members are initialised in declaration order, and both are
  // made through the engine.
  Engine e;
  std::vector<std::string> log;
  SceneObject& o = e.CreateObject("cam");
  Camera& camera = o.AddComponent<Camera>();
};

TEST_F(CameraRenderCallbackTest, RunAroundEachRenderInOrderAndHandTheImageOnToTheScreen) {
  auto& first = AddCallbacks(std::make_shared<RenderTexture>(480, 270, 24));
  auto& second = AddCallbacks();
  // Disabled from the start, so the expected log holds two entries for each hook and not three.
  AddCallbacks().SetEnabled(false);
  e.Frame();
  const std::string width = std::to_string(e.platform().screenWidth);
  // All pre hooks run before any post hook, and the image hooks come last, each group in the order
  // added. The first image hook writes to another texture of the source's size, 480, and the last
  // one to an image as wide as the screen.
  EXPECT_EQ(log, (std::vector<std::string>{"cam pre", "cam pre", "cam post", "cam post", "cam image 480->480",
                                           "cam image 480->" + width}));
  const CameraRenderRecord* record = e.render().LastRender(camera);
  ASSERT_NE(record, nullptr);
  // The record keeps the target used for the render, although OnPostRender has since taken it off
  // the camera.
  EXPECT_EQ(record->target, first.target);
  EXPECT_EQ(record->width, 480);
  EXPECT_EQ(record->height, 270);
  EXPECT_EQ(first.target->clears, 1);
  ASSERT_NE(record->image, nullptr);
  EXPECT_EQ(record->image->height, e.platform().screenHeight);
  EXPECT_EQ(record->image->contents, first.target->contents);
  EXPECT_EQ(camera.targetTexture, nullptr);

  // Without callbacks the camera draws straight to the screen and nothing is handed on.
  first.SetEnabled(false);
  second.SetEnabled(false);
  e.Frame();
  record = e.render().LastRender(camera);
  ASSERT_NE(record, nullptr);
  // A null target in the record stands for the screen.
  EXPECT_EQ(record->target, nullptr);
  EXPECT_EQ(record->width, e.platform().screenWidth);
  EXPECT_EQ(record->image, nullptr);
}

// A screen image is drawn into again only once nothing but the renderer holds it, and it comes back as new.
TEST_F(CameraRenderCallbackTest, AScreenImageStillHeldIsNeverDrawnIntoAgainAndAReusedOneIsAsNew) {
  AddCallbacks(std::make_shared<RenderTexture>(480, 270, 24));
  // Returns a raw pointer on purpose: a shared_ptr kept here would count as a holder and stop the
  // image from being reused.
  const auto image = [&] { return e.render().LastRender(camera)->image.get(); };
  e.Frame();
  // This second owner is what has to keep the renderer from drawing into the image during the
  // loop.
  const std::shared_ptr<RenderTexture> held = e.render().LastRender(camera)->image;
  ASSERT_NE(held, nullptr);
  held->name = "kept by a reader";
  std::set<const RenderTexture*> seen;
  bool reused = false;
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    e.Frame();
    RenderTexture* drawn = image();
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn, held.get());
    EXPECT_EQ(drawn->name, "RenderTexture");
    EXPECT_EQ(drawn->filterMode, FilterMode::Bilinear);
    EXPECT_EQ(drawn->clears, 0);
    // Looked up before the insert below, as otherwise the first frame would already count as a
    // reuse.
    reused = reused || seen.contains(drawn);
    seen.insert(drawn);
    // What a reader does to a frame's image must not show in a later frame's.
    drawn->name = "drawn";
    drawn->filterMode = FilterMode::Point;
    drawn->Clear(true, true, Color{1, 0, 0, 1});
  }
  // Without at least one reuse in the six frames, the checks for an image that is as new would
  // have proved nothing.
  EXPECT_TRUE(reused);
  EXPECT_EQ(held->name, "kept by a reader");
}

TEST(RendererMaterials, TheOwnCopyIsMadeOnceFromTheSharedOneAndLeavesItUntouched) {
  Engine e;
  auto shared = std::make_shared<Material>("stone");
  shared->SetFloat("_Glossiness", 0.5f);
  Renderer& a = e.CreateObject("a").AddComponent<Renderer>();
  Renderer& b = e.CreateObject("b").AddComponent<Renderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);
  // The first call to material() makes the copy; the second, below, must return the same object
  // and not another copy.
  const std::shared_ptr<Material> own = a.material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a.material(), own);
  EXPECT_TRUE(a.HasOwnMaterial());
  // Changes one switch of each kind on the copy, so that the checks on the shared material would
  // show any state the two still had in common.
  own->renderQueue = 3000;
  own->EnableKeyword("SEETHROUGH_CUTOUT");
  own->SetInt("_SrcBlend", 5);
  own->SetShaderPassEnabled("DepthOnly", false);
  own->SetOverrideTag("RenderType", "Transparent");
  EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.5f);
  EXPECT_EQ(shared->renderQueue, Material::kShaderRenderQueue);
  EXPECT_FALSE(shared->IsKeywordEnabled("SEETHROUGH_CUTOUT"));
  EXPECT_TRUE(shared->GetShaderPassEnabled("DepthOnly"));
  // A tag that was not set reads as an empty string.
  EXPECT_EQ(shared->GetTag("RenderType"), "");
  EXPECT_EQ(b.sharedMaterial(), shared);
  // A copy of a copy keeps every switch.
  const auto again = own->Copy();
  EXPECT_EQ(again->renderQueue, 3000);
  EXPECT_EQ(again->GetInt("_SrcBlend"), 5);
  EXPECT_FALSE(again->GetShaderPassEnabled("DepthOnly"));
  EXPECT_EQ(again->GetTag("RenderType"), "Transparent");
  // Setting the shared material back ends the own copy.
  a.SetSharedMaterial(shared);
  EXPECT_FALSE(a.HasOwnMaterial());
  EXPECT_EQ(a.sharedMaterial(), shared);
  Renderer& bare = e.CreateObject("bare").AddComponent<Renderer>();
  // With no shared material there is nothing to copy, so the result is null.
  EXPECT_EQ(bare.material(), nullptr);
}

TEST(AudioListener, TheActiveListenerIsTheLastMadeActiveWhileItLives) {
  Engine e;
  EXPECT_EQ(e.audio().ActiveListener(), nullptr);
  SceneObject& o = e.CreateObject("camera");
  AudioListener& listener = o.AddComponent<AudioListener>();
  e.audio().SetActiveListener(&listener);
  EXPECT_EQ(e.audio().ActiveListener(), &listener);
  // Destruction is carried out during the next frame, so Frame has to run before the listener is
  // gone. The test does not clear the active listener itself.
  e.Destroy(&o);
  e.Frame();
  EXPECT_EQ(e.audio().ActiveListener(), nullptr);
}

}  // namespace
}  // namespace engine
