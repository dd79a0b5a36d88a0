/*
 * Opens the map screen on the map its data asks for, or on the default one when there is no such
 * data, and scrolls it to a focus object a frame later. Show points the shared map collection at
 * the chosen map and Hide resets it, so a requested map does not outlast the screen. ShowMap goes
 * through the menu manager with fresh data instead of switching the map itself.
 */
#include "hud/minimap/map_view.h"

#include <typeinfo>

#include "entities/zones/map_collection.h"
#include "hud/minimap/marker_system.h"
#include "shared/map/map_constants.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/panel_widgets.h"

namespace varnhold {

namespace {

// Multiplies as unsigned, where overflow wraps; the same overflow in signed integers would be
// undefined behaviour.
std::int32_t Step(std::int32_t hash, std::int32_t next) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 397u ^
                                   static_cast<std::uint32_t>(next));
}

}  // namespace

bool MapViewData::Equals(const IScreenData& other) const {
  // The exact type match makes the cast below valid and keeps a derived class from equalling its
  // base.
  if (typeid(other) != typeid(*this)) return false;
  const auto& o = static_cast<const MapViewData&>(other);
  return MapId == o.MapId && ConfigId == o.ConfigId && EntityFilter == o.EntityFilter &&
         ShowQuestEntities == o.ShowQuestEntities && ShowKey == o.ShowKey &&
         FocusGridPosition == o.FocusGridPosition;
}

// Mixes only fields that Equals compares, so equal data hash alike. A new field in Equals may be
// left out here, but a field hashed here must also be compared there.
std::int32_t MapViewData::GetHashCode() const {
  const std::int32_t filter =
      EntityFilter ? static_cast<std::int32_t>(std::hash<const void*>()(EntityFilter.get())) : 0;
  std::int32_t h = MapId;
  h = Step(h, filter);
  h = Step(h, ShowQuestEntities ? 1 : 0);
  h = Step(h, ShowKey ? 1 : 0);
  h = Step(h, FocusGridPosition.GetHashCode());
  return Step(h, ConfigId);
}

void MapView::Show(std::shared_ptr<IScreenData> screenData) {
  if (auto* zoom = dynamic_cast<IScrollRectZoom*>(ScrollRectTouch.get())) zoom->SetZoom(zoom->GetMinZoom());
  auto* maps = MapCollection::Instance();
  engine::Ref<engine::SceneObject> target = Focus;
  SetActive(CustomFocus, false);
  if (auto* data = dynamic_cast<MapViewData*>(screenData.get())) {
    SetActive(Focus, data->ShowPlayer);
    SetActive(MainMapButton, false);
    SetActive(Key, data->ShowKey);
    if (maps) maps->SetMap(data->MapId, data->ConfigId, data->EntityFilter, data->ShowQuestEntities, true);
    // Any position but NullValue moves the centring target from Focus to CustomFocus, which was
    // hidden above and is shown only on this path.
    if (data->FocusGridPosition != TilePosition::NullValue && CustomFocus) {
      auto* menus = MenuManager::Instance();
      auto* world = menus ? dynamic_cast<MarkerSystem*>(menus->MarkerSystem.get()) : nullptr;
      if (world)
        CustomFocus->transform().SetLocalPosition(
            world->GridPositionToElementPosition(data->FocusGridPosition, data->MapId));
      CustomFocus->SetActive(true);
      target = CustomFocus;
    }
  } else {
    SetActive(Focus, true);
    SetActive(Key, true);
    // The way back to the main map is offered only while another map is active.
    SetActive(MainMapButton, maps && maps->ActiveMapId() != MapConstants::MainMapId);
    if (maps) maps->ResetMap(true);
  }
  ScreenView::Show(screenData);
  if (object().activeInHierarchy()) StartRoutine(CenterOnItem(target, 1));
}

void MapView::Hide() {
  if (auto* maps = MapCollection::Instance()) maps->ResetMap(true);
  ScreenView::Hide();
}

void MapView::ShowMap() {
  auto data = std::make_shared<MapViewData>();
  data->MapId = MapConstants::MainMapId;
  data->ConfigId = 0;
  data->ShowQuestEntities = true;
  data->ShowKey = true;
  data->ShowPlayer = false;
  if (auto* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::MapWindow, data);
}

engine::Routine MapView::CenterOnItem(engine::Ref<engine::SceneObject> target, int delayFrames) {
  for (int i = 0; i < delayFrames; ++i) co_yield engine::NextFrame{};
  engine::ScrollRect* scroll =
      ScrollRectTouch ? ScrollRectTouch->GetComponent<engine::ScrollRect>() : nullptr;
  // Checked after the wait, as the target may have been destroyed in the meantime.
  if (!scroll || !target) co_return;
  UiExtensions::ScrollToCenter(*scroll, &engine::RectOf(*target));
}

void MapInfoBoxView::ShowPopup(const std::string& message) {
  if (_message) _message->SetText(message);
  transform().SetLocalScale({0, 0, 0});
  object().SetActive(true);
}

void MapInfoBoxView::Disable() { object().SetActive(false); }

void MapInfoBoxView::UpdateText() {
  if (_message) _message->SetAllDirty();
}

}  // namespace varnhold
