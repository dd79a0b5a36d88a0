/*
 * Create builds the pass from the settings; AddRenderPasses aims it at the renderer's colour
 * target before queueing it, and queues nothing while a linked switch is off.
 */
#include "world/render/fxaa.h"

#include "engine/engine.h"

namespace varnhold {

void FXAARenderFeature::Create() {
  name = FeatureName;
  _pass = std::make_unique<FXAAPass>(settings.renderPassEvent, settings.shader);
}

void FXAARenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) {
  if (!_pass || (Switch && !Switch->active)) return;
  _pass->Setup(renderer.cameraColorTarget);
  renderer.EnqueuePass(_pass.get());
}

void ShaderWarm::Start() { engine().render().WarmupAllShaders(); }

}  // namespace varnhold
