#pragma once

#include <memory>
#include <string>

#include "core/assets/async_operation_wrapper.h"
#include "engine/sprite.h"
#include "engine/ui/markers/marker_framework.h"

namespace varnhold {

// The minimap canvas; its map image is a downloadable sprite named by the map profile.
class MarkerCanvas : public engine::MarkerFrameworkCanvas {
 public:
  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::Sprite>>> MapLoadHandle;

  void InitMinimap(engine::MapProfile& profile) override;
  void OnDestroy() override;

 private:
  void ReleaseMapLoad();
  void OnMapLoaded(AsyncOperationWrapper<std::shared_ptr<engine::Sprite>>& handle, const std::string& path,
                   engine::Vector2 size);
};

}  // namespace varnhold
