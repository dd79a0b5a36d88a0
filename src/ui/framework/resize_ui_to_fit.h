#pragma once

#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace varnhold {

enum class Axis { X = 0, Y = 1 };

// Shrinks a row of elements to fit its own width or height.
class ResizeUIToFit : public engine::Component {
 public:
  Axis CalculateAxis = Axis::X;
  float MaxScale = 1;
  float MinScale = 0.8f;
  std::vector<engine::Ref<engine::RectTransform>> FixedSize;
  std::vector<engine::Ref<engine::RectTransform>> ToResize;
  float Spacing = 0;

  // The factor applied last.
  float Resize();
  void Start() override;
  void OnDestroy() override;

 private:
  void ResizeOnChange() { Resize(); }
  engine::Ref<engine::RectTransform> _observed;
};

}  // namespace varnhold
