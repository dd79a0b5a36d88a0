/*
 * OnEnable sizes an off-screen texture from the screen and the scale, and the camera holds it as
 * its target only between the pre-render and post-render callbacks. Nothing else rebuilds the
 * texture, so a new scale or screen size counts from the next OnEnable. ShadowDistance separately
 * hands its value to the pipeline on waking.
 */
#include "world/render/resolution_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "shared/util/logger.h"

namespace varnhold {

void ResolutionRenderer::Awake() { _camera = GetComponent<engine::Camera>(); }

void ResolutionRenderer::OnEnable() {
  const engine::Platform& screen = engine().platform();
  // Written as a negation so that a NaN scale is caught along with zero and negative ones.
  if (!(Scale > 0)) {
    Logger::Instance().LogError("ResolutionRenderer on " + object().name + ": scale " +
                                std::to_string(Scale) + " is not above 0; the screen's size is used");
    Scale = 1;
  }
  // Halves round to the even size, as the engine's rounding does; never below one pixel.
  const int width =
      std::max(1, static_cast<int>(std::nearbyint(static_cast<float>(screen.screenWidth) / Scale)));
  // At scale 16, a height of 1080 gives 67.5 and becomes 68, while 1000 gives 62.5 and becomes 62.
  const int height =
      std::max(1, static_cast<int>(std::nearbyint(static_cast<float>(screen.screenHeight) / Scale)));
  _renderTexture =
      std::make_shared<engine::RenderTexture>(width, height, 32, engine::RenderTextureFormat::ARGBHalf, true);
}

void ResolutionRenderer::OnPreRender() {
  if (_camera) _camera->targetTexture = _renderTexture;
}

void ResolutionRenderer::OnPostRender() {
  // Drops only the camera's reference; _renderTexture keeps the texture for the next frame.
  if (_camera) _camera->targetTexture.reset();
}

void ResolutionRenderer::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
  source.filterMode = SrcFilterMode;
  destination.contents = source.contents;
}

void ShadowDistance::Awake() { SetShadowRenderDistance(Distance); }

void ShadowDistance::SetShadowRenderDistance(float shadowDistance) {
  engine::RenderPipeline& pipeline = engine().render().pipeline();
  if (pipeline.universal) pipeline.shadowDistance = shadowDistance;
}

}  // namespace varnhold
