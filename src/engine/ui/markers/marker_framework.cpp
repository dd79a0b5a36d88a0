/*
 * Places marker icons on a map image and keeps the HUD minimap centred on the player. Each
 * LateUpdate first creates and places the icons of elements whose cached position is still zero,
 * then, unless the map is static, shifts and turns the containers and holds edge-bound icons on
 * the circle. CachedPosition links the two steps: placement writes it and following reads it.
 */
#include "engine/ui/markers/marker_framework.h"

#include <cmath>

namespace engine {

void MarkerFrameworkElement::StartElement() {
  // The flag is set only once the icon is made, so a missing template, canvas or layer is tried
  // again at the next placement.
  if (_iconCreated || !IconTemplate || !Canvas) return;
  SceneObject* layer = Canvas->LayerFor(IconTemplate->Layer);
  if (!layer) return;
  CreatedIcon = &IconTemplate->Instantiate(layer->transform());
  _iconCreated = true;
}

void MarkerFrameworkElement::SetIconTemplate(Ref<MinimapIconElement> iconTemplate) {
  if (IconTemplate == iconTemplate) return;
  IconTemplate = iconTemplate;
  if (!_iconCreated) return;
  if (CreatedIcon) Destroy(&CreatedIcon->object());
  ForgetIcon();
}

Vector3 MarkerFrameworkCanvas::WorldToMapPosition(Vector3 world, const MapProfile& profile, float mapScale) {
  const Rect& bounds = profile.MapBounds;
  if (bounds.width == 0 || bounds.height == 0) return {};
  const Vector2 size = profile.TextureSize();
  // Taking off a half puts the image centre at 0. With bounds 0, 0, 1024, 1024, a 1024 pixel image
  // and scale 1, world x 768 gives u = 0.25 and a map x of 256.
  const float u = (world.x - bounds.x) / bounds.width - 0.5f;
  const float v = (world.z - bounds.y) / bounds.height - 0.5f;
  return {u * size.x * mapScale, v * size.y * mapScale, 0};
}

SceneObject* MarkerFrameworkCanvas::LayerFor(MinimapIconElement::IconLayer layer) const {
  const auto index = static_cast<std::size_t>(layer);
  if (index < ElementLayers.size() && ElementLayers[index]) return ElementLayers[index].get();
  return ElementContainer.get();
}

void MarkerFrameworkCanvas::PositionElement(MarkerFrameworkElement& element, const MapProfile& profile,
                                            float mapScale, float elementScale) {
  element.StartElement();
  const Vector3 position = WorldToMapPosition(element.transform().position(), profile, mapScale);
  element.CachedPosition = position;
  if (MinimapIconElement* icon = element.CreatedIcon.get()) {
    icon->transform().SetLocalPosition(position);
    icon->transform().SetLocalScale({elementScale, elementScale, elementScale});
  }
}

void MarkerFrameworkCanvas::ResetMinimapRotation() {
  if (MapRotator) MapRotator->transform().SetLocalRotation(Quaternion::identity());
  if (ElementsRotator) ElementsRotator->transform().SetLocalRotation(Quaternion::identity());
  if (PlayerIndicator) PlayerIndicator->transform().SetLocalRotation(Quaternion::identity());
}

void MarkerFrameworkCanvas::FollowPlayer(Vector3 playerWorld, float cameraYaw, bool rotateMap,
                                         const MapProfile& profile, float mapScale,
                                         const std::vector<MarkerFrameworkElement*>& elements) {
  const Vector3 player = WorldToMapPosition(playerWorld, profile, mapScale);
  const Vector3 offset{-player.x, -player.y, 0};
  if (MapContainer) MapContainer->transform().SetLocalPosition(offset);
  if (ElementContainer) ElementContainer->transform().SetLocalPosition(offset);
  const Quaternion map = rotateMap ? Quaternion::Euler(0, 0, cameraYaw) : Quaternion::identity();
  if (MapRotator) MapRotator->transform().SetLocalRotation(map);
  if (ElementsRotator) ElementsRotator->transform().SetLocalRotation(map);
  if (PlayerIndicator)
    PlayerIndicator->transform().SetLocalRotation(rotateMap ? Quaternion::identity()
                                                            : Quaternion::Euler(0, 0, -cameraYaw));
  for (MarkerFrameworkElement* element : elements) {
    MinimapIconElement* icon = element ? element->CreatedIcon.get() : nullptr;
    if (!icon || !icon->KeepInCircleBounds) continue;
    // Distances are measured from the player's map point, not the image centre. With Radius 100,
    // an icon 300 right and 400 up is 500 away and is held at 60, 80 from the player.
    const Vector2 fromPlayer{element->CachedPosition.x - player.x, element->CachedPosition.y - player.y};
    const float distance = fromPlayer.magnitude();
    Vector3 at = element->CachedPosition;
    if (distance > Radius && distance > 0) {
      at = {player.x + fromPlayer.x / distance * Radius, player.y + fromPlayer.y / distance * Radius, 0};
    }
    // Written inside the circle too, so an icon once held on the edge returns to its true place
    // when the player comes closer.
    icon->transform().SetLocalPosition(at);
  }
}

void MarkerFrameworkSystem::InitElements() {
  if (MinimapEnabled && MinimapProfile && Canvas) Canvas->InitMinimap(*MinimapProfile);
}

void MarkerFrameworkSystem::LateUpdate() {
  if (!Canvas || !MinimapProfile) return;
  for (MarkerFrameworkElement* element : Elements) {
    if (element && element->CachedPosition == Vector3{})
      Canvas->PositionElement(*element, *MinimapProfile, MinimapScale, ElementScale);
  }
  if (StaticMap || !PlayerObject) return;
  // Without a camera the last heading is kept, so the map does not jump back to north.
  float yaw = _lastYaw;
  if (PlayerCamera) {
    const Vector3 forward = PlayerCamera->transform().forward();
    // Heading about the y axis in degrees: 0 when looking along +z, 90 along +x.
    yaw = std::atan2(forward.x, forward.z) * 57.29578f;
  }
  // The player moves every frame, so the map follows every frame; the flag only matters for the turn.
  Canvas->FollowPlayer(PlayerObject->transform().position(), yaw, Mode == MinimapMode::RotateMinimap,
                       *MinimapProfile, MinimapScale, Elements);
  _lastYaw = yaw;
  ForceRotationUpdate = false;
}

}  // namespace engine
