/*
 * Swaps the minimap's image for the one a map profile names. InitMinimap drops the previous load,
 * hides the old image and its markers, starts the new load and builds the profile's custom layers
 * without waiting for it. OnMapLoaded then puts the sprite in place and shows the markers.
 * MapLoadHandle decides which finished load still counts.
 */
#include "hud/minimap/marker_canvas.h"

#include <string>

#include "core/assets/addressable_resources.h"
#include "engine/engine.h"
#include "shared/util/logger.h"

namespace varnhold {

void MarkerCanvas::ReleaseMapLoad() {
  if (!MapLoadHandle) return;
  MapLoadHandle->Release();
  // An empty handle also makes a callback still pending fail its comparison in InitMinimap.
  MapLoadHandle.reset();
}

void MarkerCanvas::OnDestroy() { ReleaseMapLoad(); }

void MarkerCanvas::InitMinimap(engine::MapProfile& profile) {
  if (!Panel || !MapContainer || !ElementContainer) {
    Logger::Instance().LogError("The Minimap references are missing");
    return;
  }
  ReleaseMapLoad();
  if (Map) {
    ElementContainer->SetActive(false);
    Map->sprite = nullptr;
    Map->SetEnabled(false);
  }
  MapLoadHandle = AddressableResources::LoadAssetAsync<engine::Sprite>(profile.PathToAsset);
  engine::Ref<MarkerCanvas> self(this);
  auto handle = MapLoadHandle;
  // Path and size are copied because the callback may run after the profile reference has ended.
  const std::string path = profile.PathToAsset;
  const engine::Vector2 size = profile.TextureSize();
  // A load that a newer one replaced changes nothing.
  MapLoadHandle->OnCallback([self, handle, path, size](auto& done) {
    if (self && self->MapLoadHandle == handle) self->OnMapLoaded(done, path, size);
  });

  int created = 0;
  // Goes from the last layer to the first and numbers them as they are made: A, B and C become
  // C_Layer_0, B_Layer_1 and A_Layer_2. A layer without a sprite takes no number.
  for (auto it = profile.CustomLayers.rbegin(); it != profile.CustomLayers.rend(); ++it) {
    if (!it->sprite) continue;
    engine::SceneObject& layer =
        object().scene().CreateObject(it->name + "_Layer_" + std::to_string(created++), MapContainer.get());
    layer.SetActive(it->enabled);
    auto& image = layer.AddComponent<engine::Image>();
    image.sprite = it->sprite;
    image.preserveAspect = true;
    it->instance = &layer;
  }
  Panel->SetActive(true);
}

void MarkerCanvas::OnMapLoaded(AsyncOperationWrapper<std::shared_ptr<engine::Sprite>>& handle,
                               const std::string& path, engine::Vector2 size) {
  // A failed load returns early, so an image and markers hidden by InitMinimap stay hidden.
  if (!handle.IsValid()) {
    if (handle.Exception()) {
      Logger::Instance().LogError(handle.Exception());
    } else {
      Logger::Instance().LogError("The map image '" + path + "' could not be loaded");
    }
    return;
  }
  const std::shared_ptr<engine::Sprite>& sprite = handle.Result();
  if (!Map) {
    if (!MapContainer) return;
    engine::SceneObject& o = object().scene().CreateObject(sprite->name, MapContainer.get());
    auto& image = o.AddComponent<engine::Image>();
    if (UiMaskMaterial) image.material = UiMaskMaterial;
    Map = &image;
  }
  Map->sprite = sprite;
  Map->preserveAspect = true;
  Map->raycastTarget = false;
  engine::RectOf(Map->object()).SetSizeDelta(size);
  Map->SetEnabled(true);
  if (ElementContainer) ElementContainer->SetActive(true);
}

}  // namespace varnhold
