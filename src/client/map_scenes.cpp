#include "client/map_scenes.h"

#include <memory>
#include <string>
#include <vector>

#include "client/installed_actions.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/iplayer_manager.h"
#include "engine/render/material.h"
#include "engine/ui/markers/map_profile.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "engine/ui/widgets.h"
#include "entities/appearance/player_slots.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "entities/players/player_minimap_icon_controller.h"
#include "entities/zones/map_collection.h"
#include "hud/actions/screen_actions.h"
#include "hud/minimap/map_view.h"
#include "hud/minimap/marker_canvas.h"
#include "hud/minimap/marker_system.h"
#include "hud/minimap/minimap_tracked_element.h"
#include "hud/minimap/rift_portal_map_element.h"
#include "hud/minimap/scroll_rect_touch.h"
#include "shared/util/guid.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/panel_widgets.h"
#include "ui/framework/ui_builder.h"
#include "world/authoring/map_entity.h"

namespace varnhold {

namespace {

using MapB = UiBuilder;
using MapIconLayer = engine::MinimapIconElement::IconLayer;

// One marker icon template of the pack: the builder its prefab names and how the icon behaves.
struct MapIconKind {
  const char* Builder;
  MapIconLayer Layer;
  bool HideInMiniMap;
  bool KeepInCircleBounds;
};

// Services (merchant, bank...) and stations sit in the normal layer; teleports stay on the minimap's rim
// so that the way out is always in sight; place names are for the world map only.
constexpr MapIconKind kMapIconKinds[] = {
    {"MapIconService", MapIconLayer::Normal, false, false},
    {"MapIconTeleport", MapIconLayer::High, false, true},
    {"MapIconStation", MapIconLayer::Normal, false, false},
    {"MapIconPlace", MapIconLayer::Top, true, false},
    {"MapIconEnemy", MapIconLayer::Normal, false, false},
    {"MapIconPlayer", MapIconLayer::High, false, false},
    {"MapIconInvader", MapIconLayer::High, false, true},
};

// The size of a marker's picture on the map and of the ring that lights it.
constexpr engine::Vector2 kMapIconSize{40, 40};
constexpr engine::Vector2 kMapIconHighlightSize{52, 52};

// A marker's picture is drawn but lets taps through to the map; the markers a player presses (the teleport
// points) are made tappable where they are placed.
engine::Image& IconPicture(engine::Scene& scene, engine::SceneObject& root, const char* name,
                           engine::Vector2 size) {
  engine::SceneObject& o = scene.CreateObject(name, &root);
  engine::RectOf(o).SetSizeDelta(size);
  auto& image = o.AddComponent<engine::Image>();
  image.raycastTarget = false;
  return image;
}

engine::SceneObject& BuildMapIcon(const MapIconKind& kind, engine::Scene& scene, engine::Transform* parent) {
  engine::SceneObject& root = scene.CreateObject(kind.Builder, parent);
  auto& icon = root.AddComponent<engine::MinimapIconElement>();
  icon.Icon = &IconPicture(scene, root, "Icon", kMapIconSize);
  icon.Highlight = &IconPicture(scene, root, "Highlight", kMapIconHighlightSize);
  icon.Highlight->object().SetActive(false);
  icon.Text = &scene.CreateObject("Text", &root).AddComponent<engine::Label>();
  icon.Layer = kind.Layer;
  icon.HideInMiniMap = kind.HideInMiniMap;
  icon.KeepInCircleBounds = kind.KeepInCircleBounds;
  return root;
}

// The canvas parts a marker system draws into, under root: the map image's container and one object per
// icon layer inside the element container, each behind its rotator, and the marker objects' holder.
MarkerCanvas& BuildMarkerCanvas(engine::SceneObject& root, engine::Vector2 size) {
  auto& canvas = root.AddComponent<MarkerCanvas>();
  engine::SceneObject& panel = MapB::Rect(root, "Panel", {0, 0}, size);
  canvas.Panel = &panel;
  engine::SceneObject& mask = MapB::Rect(panel, "Mask", {0, 0}, size);
  canvas.Mask = &mask;
  engine::SceneObject& mapRotator = MapB::Rect(mask, "MapRotator", {0, 0}, size);
  canvas.MapRotator = &mapRotator;
  canvas.MapContainer = &MapB::Rect(mapRotator, "MapContainer", {0, 0}, size);
  engine::SceneObject& elementsRotator = MapB::Rect(mask, "ElementsRotator", {0, 0}, size);
  canvas.ElementsRotator = &elementsRotator;
  engine::SceneObject& elements = MapB::Rect(elementsRotator, "ElementContainer", {0, 0}, size);
  canvas.ElementContainer = &elements;
  for (const char* layer : {"Bottom", "Normal", "High", "Top"})
    canvas.ElementLayers.emplace_back(&MapB::Rect(elements, std::string("Layer") + layer, {0, 0}, size));
  canvas.MarkerContainer = &root.scene().CreateObject("MarkerContainer", &root);
  return canvas;
}

// Keeps the world map's own markers where the map puts them: the player's marker on the player, and each
// hand-placed marker (a rift portal) on its map entity, shown only while its map is the one shown.
class MapScreenPlacement : public engine::Component {
 public:
  engine::Ref<MarkerSystem> World;
  engine::Ref<engine::SceneObject> PlayerFocus;
  struct Placed {
    engine::Ref<engine::SceneObject> Marker;
    std::shared_ptr<MapEntityDefinition> Entity;
  };
  std::vector<Placed> Markers;

  void LateUpdate() override {
    if (!World || !World->MinimapProfile) return;
    const MapCollection* maps = MapCollection::Instance();
    const std::int32_t shownMap =
        maps ? (maps->TempMap() ? maps->TempMap()->MapId() : maps->ActiveMapId()) : 0;
    INetworkEntity* local = IPlayerManager::LocalPlayer();
    // The player stands on the active map; another map's image has no place for them.
    if (PlayerFocus && local && local->Body() && maps && shownMap == maps->ActiveMapId()) {
      PlayerFocus->transform().SetLocalPosition(engine::MarkerFrameworkCanvas::WorldToMapPosition(
          local->Body()->transform().position(), *World->MinimapProfile, World->MinimapScale));
    }
    for (Placed& placed : Markers) {
      if (!placed.Marker || !placed.Entity) continue;
      const bool onShownMap = placed.Entity->MapId == shownMap;
      if (placed.Marker->activeSelf() != onShownMap) placed.Marker->SetActive(onShownMap);
      if (onShownMap)
        placed.Marker->transform().SetLocalPosition(
            World->GridPositionToElementPosition(placed.Entity->Position, placed.Entity->MapId));
    }
  }
};

// The sample marsh's rift portal: a tappable marker over the hag circle's map entity whose tap fills the
// info box. The spawner's definition and the map entity come from the loaded pack; without either the
// marker is left out.
void BuildRiftPortalMarker(engine::SceneObject& overlay, MapInfoBoxView& infoBox, MapScreenPlacement& placement) {
  auto* statics = StaticObjectDefinitionManager::Instance();
  auto spawner = statics ? statics->GetStaticObjectDefinition<EntitySpawnerStaticObject>(MapScenes::kRiftSpawnerId)
                         : nullptr;
  const MapCollection* maps = MapCollection::Instance();
  const auto id = Guid::TryParse(MapScenes::kRiftMapEntity);
  auto entity = maps && id ? maps->GetMapEntity(*id) : nullptr;
  if (!spawner || !entity) {
    Logger::Instance().LogError("The map screen's rift portal marker has no spawner or map entity");
    return;
  }
  engine::Button& button = MapB::Button(overlay, "RiftPortalMarker", {0, 0}, {40, 40});
  engine::SceneObject& marker = button.object();
  marker.SetActive(false);
  auto& mapEntity = marker.AddComponent<MapEntity>();
  mapEntity.EntityType = entity->Type;
  mapEntity.ServerObject = spawner;
  mapEntity.InstanceId = MapScenes::kRiftMapEntity;
  auto& rift = marker.AddComponent<RiftPortalMapElement>();
  rift._mapInfoBoxView = &infoBox;
  rift._spawner = spawner;
  engine::Ref<RiftPortalMapElement> riftRef(&rift);
  button.onClick += [riftRef] {
    if (riftRef) riftRef->ShowInfo();
  };
  placement.Markers.push_back({&marker, entity});
}

}  // namespace

void MapScenes::Register(engine::Engine& engine) {
  engine::MapProfile::Register(engine.dataAssets());
  for (const MapIconKind& kind : kMapIconKinds) {
    engine.assets().RegisterPrefab(kind.Builder, [kind](engine::Scene& scene, engine::Transform* parent)
                                                     -> engine::SceneObject& { return BuildMapIcon(kind, scene, parent); });
  }
  engine.scenes().Register(ScreenKeys::MapWindow, BuildMapWindow,
                           "Assets/Scenes/" + std::string(ScreenKeys::MapWindow) + ".scene");
}

void MapScenes::BuildHudMinimap(engine::SceneObject& hud) {
  engine::SceneObject& root = MapB::Rect(hud, "Minimap", {760, 210}, {220, 220});
  root.SetActive(false);
  MarkerCanvas& canvas = BuildMarkerCanvas(root, {220, 220});
  canvas.Radius = 100;
  canvas.PlayerIndicator = &MapB::Image(*canvas.Panel, "PlayerIndicator", {0, 0}, {24, 24}).object();
  // The minimap is round: the map image's material cuts it to the circle of the mask's place on the HUD.
  canvas.UiMaskMaterial = std::make_shared<engine::Material>("MinimapMask");
  auto& mask = canvas.Mask->AddComponent<UiMask>();
  mask.UiMaskMaterial = canvas.UiMaskMaterial;
  mask.canvas = &engine::RectOf(hud);
  auto& system = root.AddComponent<MarkerSystem>();
  system.StaticMap = false;
  system.Canvas = &canvas;
  root.SetActive(true);

  // In the top row, clear of the combat styles, the training panel and the shortcuts on the right.
  engine::Button& open = MapB::Button(hud, "MapButton", {150, 440}, {160, 60}, "Map");
  engine::Ref<OpenMapWindow> action(&open.object().AddComponent<OpenMapWindow>());
  open.onClick += [action] {
    if (action) action->Run();
  };
}

void MapScenes::AttachMinimapMarker(engine::SceneObject& body) {
  const bool player = body.GetComponent<PlayerSlots>() != nullptr;
  if (!player && !body.GetComponent<NpcEnemyController>()) return;
  // The icon controller finds the element when it wakes, so the element comes first.
  auto& element = body.AddComponent<MinimapTrackedElement>();
  element.IconAddress = player ? kPlayerIcon : kEnemyIcon;
  if (player) {
    element.InvaderIconAddress = kInvaderIcon;
    body.AddComponent<PlayerMinimapIconController>();
  }
  body.AddComponent<MinimapNavigationIcon>().Element = &element;
}

void MapScenes::BuildMapWindow(engine::Scene& scene) {
  engine::Canvas& canvasRoot = MapB::Canvas(scene, "MapWindowCanvas", 20);
  canvasRoot.object().SetActive(false);
  engine::SceneObject& root = MapB::Stretched(canvasRoot.object(), "MapView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<MapView>();
  engine::SceneObject& content = MapB::Stretched(root, "Content");
  MapB::Label(content, "Header", {0, 480}, {800, 80}, "Map");

  // The scroll view: its content is the world map, scaled by the pinch.
  engine::SceneObject& scrollObject = MapB::Rect(content, "MapScroll", {0, -40}, {1600, 860});
  scrollObject.SetActive(false);
  engine::SceneObject& viewport = MapB::Rect(scrollObject, "Viewport", {0, 0}, {1600, 860});
  engine::SceneObject& mapContent = MapB::Rect(viewport, "MapContent", {0, 0}, {1600, 1000});
  auto& scroll = scrollObject.AddComponent<ScrollRectTouch>();
  scroll.viewport = &engine::RectOf(viewport);
  scroll.content = &engine::RectOf(mapContent);
  scroll.RememberContentPivot();
  scrollObject.SetActive(true);
  view.ScrollRectTouch = &scroll;

  engine::SceneObject& worldRoot = MapB::Rect(mapContent, "WorldMap", {0, 0}, {1024, 1024});
  worldRoot.SetActive(false);
  MarkerCanvas& canvas = BuildMarkerCanvas(worldRoot, {1024, 1024});
  auto& world = worldRoot.AddComponent<MarkerSystem>();
  world.StaticMap = true;
  world.Canvas = &canvas;
  worldRoot.SetActive(true);
  InstalledActions::AddTeleportTaps(worldRoot);
  InstalledActions::AddOpenSound(content, "ui_panel_open");

  // The screen's own markers lie over the map, in the map image's space.
  engine::SceneObject& overlay = MapB::Rect(worldRoot, "Overlay", {0, 0}, {1024, 1024});
  // The focus markers show where the player (or the opener's place) is; taps pass them to the markers below.
  engine::Image& focus = MapB::Image(overlay, "Focus", {0, 0}, {32, 32});
  focus.raycastTarget = false;
  view.Focus = &focus.object();
  engine::Image& customFocus = MapB::Image(overlay, "CustomFocus", {0, 0}, {32, 32});
  customFocus.raycastTarget = false;
  view.CustomFocus = &customFocus.object();
  view.CustomFocus->SetActive(false);
  auto& placement = worldRoot.AddComponent<MapScreenPlacement>();
  placement.World = &world;
  placement.PlayerFocus = view.Focus;

  engine::SceneObject& infoObject = MapB::Panel(content, "MapInfoBox", {600, 300}, {360, 200});
  auto& infoBox = infoObject.AddComponent<MapInfoBoxView>();
  infoBox._message = &MapB::Label(infoObject, "Message", {0, 0}, {340, 180});
  InstalledActions::AddAppearAnimation(infoObject);
  infoObject.SetActive(false);
  BuildRiftPortalMarker(overlay, infoBox, placement);

  engine::Button& mainMap = MapB::Button(content, "MainMapButton", {-700, 480}, {240, 70}, "World");
  engine::Ref<MapView> viewRef(&view);
  mainMap.onClick += [viewRef] {
    if (viewRef) viewRef->ShowMap();
  };
  view.MainMapButton = &mainMap.object();
  view.Key = &MapB::Panel(content, "Key", {-700, 0}, {240, 400});
  MapB::Label(*view.Key, "KeyText", {0, 0}, {220, 380}, "Services\nTeleports\nStations");

  CloseScreens::AddButton(content);
  canvasRoot.object().SetActive(true);
}

}  // namespace varnhold
