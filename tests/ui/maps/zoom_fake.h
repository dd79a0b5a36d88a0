#pragma once

#include <vector>

#include "engine/scene_object.h"
#include "ui/maps/iminimap_system.h"

namespace varnhold {

// A pinch-zoom view that records the zoom range and every zoom it is given.
class RecordingZoom : public engine::Component, public IScrollRectZoom {
 public:
  float GetMinZoom() const override { return minZoom; }
  float GetMaxZoom() const override { return maxZoom; }
  void SetZoomRange(float min, float max) override {
    minZoom = min;
    maxZoom = max;
  }
  void SetZoom(float zoom) override { zooms.push_back(zoom); }
  float Zoom() const { return zooms.empty() ? 0 : zooms.back(); }

  float minZoom = 1, maxZoom = 3;
  std::vector<float> zooms;
};

}  // namespace varnhold
