#pragma once

#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene_object.h"
#include "engine/ui/markers/map_profile.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace engine {

class MarkerFrameworkCanvas;
class MarkerFrameworkSystem;

// One marker: the icon template it shows, the icon once created on the canvas, and the map position it
// was last placed at (zero: not placed yet, so the next update places it).
class MarkerFrameworkElement : public Component {
 public:
  Ref<MinimapIconElement> IconTemplate;
  Ref<MinimapIconElement> CreatedIcon;
  Vector3 CachedPosition{};
  MarkerFrameworkSystem* System = nullptr;
  MarkerFrameworkCanvas* Canvas = nullptr;

  bool IconCreated() const { return _iconCreated; }
  // Another template: an icon already shown goes, and the next placement makes it from the new one.
  void SetIconTemplate(Ref<MinimapIconElement> iconTemplate);
  // Creates the icon on the canvas (once) in the layer its template names.
  void StartElement();

 protected:
  void ForgetIcon() {
    _iconCreated = false;
    CreatedIcon = {};
  }

 private:
  bool _iconCreated = false;
};

// The drawn part of a minimap: the map image in its container, the element layers the icons sit in, the
// player indicator, and the rotators that turn the map or the player.
class MarkerFrameworkCanvas : public Component {
 public:
  Ref<SceneObject> Panel;
  Ref<SceneObject> MapContainer;
  Ref<SceneObject> PlayerIndicator;
  Ref<SceneObject> ElementContainer;
  // One object per icon layer, bottom first; icons of a layer without an object go to ElementContainer.
  std::vector<Ref<SceneObject>> ElementLayers;
  Ref<SceneObject> MarkerContainer;
  Ref<SceneObject> Mask;
  Ref<SceneObject> MapRotator;
  Ref<SceneObject> ElementsRotator;
  Ref<SceneObject> CardinalDirections;
  std::shared_ptr<Material> UiMaskMaterial;
  Ref<Image> Map;
  // Radius of the round minimap in canvas units; icons that keep in its bounds are held on its edge.
  float Radius = 100;

  // The hook the system calls when it initialises with the minimap on and a profile set.
  virtual void InitMinimap(MapProfile& profile) { (void)profile; }

  // Where a world position lies on the map image, in the map container's space (image centre at 0).
  static Vector3 WorldToMapPosition(Vector3 world, const MapProfile& profile, float mapScale);
  // The layer object for an icon layer: its entry in ElementLayers, else the element container.
  SceneObject* LayerFor(MinimapIconElement::IconLayer layer) const;
  // Creates the element's icon when needed and puts it at its map position.
  void PositionElement(MarkerFrameworkElement& element, const MapProfile& profile, float mapScale,
                       float elementScale);
  // Turns the map back to north up.
  void ResetMinimapRotation();
  // The HUD minimap each frame: keeps the player at the centre, turns map or player by the camera, and
  // holds edge-bound icons inside the circle.
  void FollowPlayer(Vector3 playerWorld, float cameraYaw, bool rotateMap, const MapProfile& profile,
                    float mapScale, const std::vector<MarkerFrameworkElement*>& elements);
};

// The system a minimap or full map runs on: its elements, its profile and scales, and the per-frame
// placement of every element.
class MarkerFrameworkSystem : public Component {
 public:
  enum class MinimapMode { RotateMinimap = 0, RotatePlayer = 1 };

  Ref<MarkerFrameworkCanvas> Canvas;
  std::shared_ptr<MapProfile> MinimapProfile;
  MinimapMode Mode = MinimapMode::RotateMinimap;
  float MinimapScale = 1;
  float ElementScale = 1;
  // A full map shows the whole image and places its elements once; a HUD minimap follows the player.
  bool StaticMap = false;
  bool MinimapEnabled = true;
  Ref<Camera> PlayerCamera;
  Ref<SceneObject> PlayerObject;
  std::vector<MarkerFrameworkElement*> Elements;
  // Recompute the rotations on the next update even when the camera has not turned.
  bool ForceRotationUpdate = false;

  // Initialises the framework's parts: the minimap (through the canvas's hook) when it is on and has a
  // profile.
  void InitElements();
  // Places every element that has not been placed, and the HUD minimap around the player.
  void LateUpdate() override;

 private:
  float _lastYaw = 0;
};

}  // namespace engine
