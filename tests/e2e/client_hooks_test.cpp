// The platform and world hooks of the running client over the sandbox: the device rating resolves the
// automatic quality and view distance (and with them the camera's far clip and its culling), the renderer's
// passes follow the stored switches, the orbit camera takes the map's zoom height and fades scenery, the
// store page is set, and the map loading overlay draws a bar.
#include <gtest/gtest.h>

#include "client/sample_pack_world.h"
#include "client/split_scene_builder.h"
#include "client/ui_loading_streamer.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/render/camera.h"
#include "engine/render/culling_group.h"
#include "engine/render/render.h"
#include "engine/scenes.h"
#include "entities/input/camera_orbit.h"
#include "entities/zones/map_collection.h"
#include "net/network_manager.h"

namespace varnhold {
namespace {

class ClientHooksEndToEnd : public SamplePackWorldTest {
 protected:
  ClientHooksEndToEnd() : SamplePackWorldTest("device-hooks", "Ysolde") {}
};

TEST_F(ClientHooksEndToEnd, TheRatingTheRendererTheCameraAndTheOverlayAreWiredInTheRunningClient) {
  EnterWorld();
  SettingsManager* settings = SettingsManager::Instance();
  ASSERT_NE(settings, nullptr);
  // The sample device rates in its third band: quality level 2, view distance 3.
  ASSERT_TRUE(Run([&] { return settings->ViewDistance >= 0 && settings->TextureQuality >= 0; })) << Seen();
  EXPECT_EQ(settings->TextureQuality, 2);
  EXPECT_EQ(settings->ViewDistance, 3);
  EXPECT_EQ(e.render().quality().Level(), 2);
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  // The rated view distance reaches the camera through the live virtual camera's lens: in the marsh the
  // map adds 20 to the far clip's step, so view distance 3 gives 120 (the camera's own default is 1000).
  const float farClip = CameraOrbit::GetCameraFarClip(settings->ViewDistance) * settings->CellDistance;
  EXPECT_FLOAT_EQ(farClip, 120);
  EXPECT_TRUE(Run([&] { return camera->farClipPlane == farClip; }))
      << camera->farClipPlane << " vs " << farClip;
  // And culling with it: straight ahead, a sphere inside the far clip is in view and one beyond it is not.
  {
    const engine::Vector3 eye = camera->transform().position(), ahead = camera->forward();
    const engine::BoundingSphere spheres[] = {{eye + ahead * (farClip / 2), 1},
                                              {eye + ahead * (farClip + 40), 1}};
    engine::CullingGroup group(e);
    group.targetCamera = camera;
    group.SetBoundingSpheres(spheres, 2);
    group.SetBoundingSphereCount(2);
    e.Frame();
    EXPECT_TRUE(group.IsVisible(0));
    EXPECT_FALSE(group.IsVisible(1));
    group.Dispose();
  }

  EXPECT_EQ(settings->SSAO, &e.render().Pass("SSAO"));
  EXPECT_EQ(settings->FXAA, &e.render().Pass("FXAA"));
  EXPECT_EQ(e.render().Pass("FXAA").active, settings->AntiAliasing);
  settings->SetAmbientOcclusion(!settings->AmbientOcclusion);
  EXPECT_EQ(e.render().Pass("SSAO").active, settings->AmbientOcclusion);

  auto* orbit = camera->object().GetComponent<CameraOrbit>();
  ASSERT_NE(orbit, nullptr);
  EXPECT_NE(orbit->FadeLayer.value & (1 << WorldLayers::Scenery), 0);
  ASSERT_NE(MapCollection::Instance()->ActiveMap, nullptr);
  EXPECT_EQ(orbit->AddHeightOnZoom(), MapCollection::Instance()->ActiveMap->CameraAddHeightOnZoom);

  EXPECT_FALSE(NetworkManager::Instance()->StorePageUrl.empty());

  // The overlay a map change shows over the world has its bar, both ends and the effect on the bar.
  if (!e.scenes().IsLoaded("LoadingSimple"))
    e.scenes().Load("LoadingSimple", engine::LoadSceneMode::Additive);
  UILoadingStreamer* overlay = nullptr;
  ASSERT_TRUE(Run([&] {
    overlay = dynamic_cast<UILoadingStreamer*>(SceneManager::Instance()->LoadingStreamer.get());
    return overlay != nullptr;
  }));
  EXPECT_TRUE(overlay->progressImg && overlay->StartPoint && overlay->EndPoint && overlay->EndBarEffect);
}

}  // namespace
}  // namespace varnhold
