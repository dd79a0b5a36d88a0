/*
 * Fills a minimap or world map with markers for map entities and keeps the icons of moving bodies
 * in place. Starting the system leads to RefreshMarkers, which drops the old markers, filters the
 * map's entities and creates markers for the rest. Elements and the lookup by instance id describe
 * the same markers and have to change together. Tracked bodies are kept apart in _slots, which
 * LateUpdate walks each frame, placing an icon again only when something that decides its place
 * has changed. A static map places its markers when they are made and skips that walk.
 */
#include "hud/minimap/marker_system.h"

#include <algorithm>

#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/player_minimap_icon_controller.h"
#include "entities/players/player_pvp_controller.h"
#include "hud/entity_reads.h"
#include "hud/minimap/minimap_tracked_element.h"
#include "net/network_manager.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "world/grid_system_runtime.h"
#include "world/imap_entity_source.h"

namespace varnhold {

namespace {

// Where markers of one entity type already stand, bucketed in squares of the dedupe radius, so that the
// near-duplicate test looks at the nine buckets around an entity instead of every placed marker.
class PlacedMarkers {
 public:
  // A cell is one radius wide, so anything within the radius lies in the entity's own cell or one
  // next to it. The squared distance then rules out the far corners, and a marker exactly on the
  // limit still counts as near. The type is part of the key, so markers of different types never
  // block each other.
  bool AnyWithin(EntityType type, TilePosition at) const {
    const std::int64_t cx = Cell(at.X), cz = Cell(at.Z);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dz = -1; dz <= 1; ++dz) {
        auto it = _cells.find(Key(type, cx + dx, cz + dz));
        if (it == _cells.end()) continue;
        for (const TilePosition& p : it->second) {
          const std::int64_t ddx = static_cast<std::int64_t>(p.X) - at.X;
          const std::int64_t ddz = static_cast<std::int64_t>(p.Z) - at.Z;
          if (ddx * ddx + ddz * ddz <= MarkerSystem::kDedupeRadiusSquared) return true;
        }
      }
    }
    return false;
  }
  void Add(EntityType type, TilePosition at) { _cells[Key(type, Cell(at.X), Cell(at.Z))].push_back(at); }

 private:
  struct CellKey {
    std::int32_t type;
    std::int64_t x, z;
    bool operator==(const CellKey&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const CellKey& k) const {
      std::size_t h = std::hash<std::int64_t>()(k.x);
      h = h * 1000003u ^ std::hash<std::int64_t>()(k.z);
      return h * 31u ^ static_cast<std::size_t>(k.type);
    }
  };
  // Rounds down, also below zero, where integer division would round towards zero. With a radius
  // of 10, 9 gives cell 0, -1 and -10 give -1, and -11 gives -2; plain division would put -9 to 9
  // in one cell of nearly double width. The 64-bit copy lets even the smallest 32-bit value be
  // negated.
  static std::int64_t Cell(std::int32_t v) {
    const std::int64_t r = MarkerSystem::kDedupeRadius;
    const std::int64_t x = v;
    return x >= 0 ? x / r : -((-x + r - 1) / r);
  }
  static CellKey Key(EntityType type, std::int64_t x, std::int64_t z) {
    return {static_cast<std::int32_t>(type), x, z};
  }
  std::unordered_map<CellKey, std::vector<TilePosition>, CellHash> _cells;
};

bool Contains(const auto& list, const auto& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A marker needs only the ground plane, so no height cast is made for it.
engine::Vector3 GridToWorld(TilePosition position, std::int32_t mapId) {
  if (auto* grid = GridSystemRuntime::Instance())
    return grid->GridSpaceToWorldSpace(position, mapId, 0, 0, true);
  // Without a grid system the tile is only scaled by its size, so the map id has no effect on the
  // result.
  return {GridSystemRuntime::TileSize * static_cast<float>(position.X), 0,
          GridSystemRuntime::TileSize * static_cast<float>(position.Z)};
}

// A player whose data is not there yet counts as Standard, which keeps admin teleports off the
// map.
UserLevel LocalUserLevel() {
  const auto* data = EntityControllerOf<CharacterDataController>(IPlayerManager::LocalPlayer());
  return data && data->CharacterData() ? data->CharacterData()->UserLevel : UserLevel::Standard;
}

}  // namespace

// Each system joins the menu manager's list, but only a static map becomes its MarkerSystem, the
// one MapView asks to turn a grid position into a place on the map. If several static maps wake,
// the last one holds that role.
void MarkerSystem::Awake() {
  engine::MapProfile::Register(engine().dataAssets());
  if (auto* menus = MenuManager::Instance()) {
    menus->MarkerSystems.push_back(engine::Ref<engine::Object>(this));
    if (StaticMap) menus->MarkerSystem = engine::Ref<engine::Object>(this);
  }
}

void MarkerSystem::OnDestroy() {
  if (_rotateSettings) _rotateSettings->OnRotateMinimapUpdated.RemoveListener(_rotateHandler);
  if (auto* menus = MenuManager::Instance()) {
    auto& list = menus->MarkerSystems;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& r) { return r.get() == this; }),
               list.end());
    // Cleared only while it still names this system, as another static map may have taken the role
    // since.
    if (menus->MarkerSystem.get() == this) menus->MarkerSystem = {};
  }
  // Markers can outlive the system. With the owner cleared, their own OnDestroy does not call
  // Forget on an object that is gone.
  for (auto* element : Elements) static_cast<MarkerElement*>(element)->_owner = nullptr;
  Elements.clear();
  for (const TrackedSlot& slot : _slots) slot.element->Forget();
  _slots.clear();
  _byInstanceId.clear();
  _assets.Release();
}

// Takes effect on what is placed afterwards and does not rebuild markers. If the address gives no
// profile, MinimapProfile is null, and then static placement, fitting the rect and the walk over
// tracked bodies do nothing.
void MarkerSystem::SetMapProfile(const std::string& profileAddress, float mapScale, float elementScale) {
  MinimapProfile = _assets.Profile(profileAddress);
  MinimapScale = mapScale;
  ElementScale = elementScale;
}

// Takes map and configuration from the local player's body and starts without a filter. When the
// body or its controller is not there yet, it returns quietly and the caller has to start again
// later.
void MarkerSystem::StartMarkerSystem() {
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  engine::SceneObject* body = local ? local->Body() : nullptr;
  auto* actions = body ? body->GetComponent<CharacterActionsController>() : nullptr;
  if (!actions) return;
  StartMarkerSystem(actions->MapId(), actions->ConfigId, nullptr);
}

// A missing player only ends the attempt, while a missing camera is logged and disables the system
// until a later start succeeds.
void MarkerSystem::StartMarkerSystem(std::int32_t mapId, std::int32_t configId, const EntityFilter& filter) {
  if (!PlayerCamera) PlayerCamera = engine::Camera::Main();
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  if (!local || !local->Body()) return;
  PlayerObject = local->Body();
  if (!PlayerCamera || !PlayerObject) {
    Logger::Instance().LogError("The marker system is missing its player references");
    SetEnabled(false);
    return;
  }
  SetEnabled(true);
  InitElements();
  RefreshMarkers(mapId, configId, filter);
  // Set only after the first refresh. Until then AddMapEntityToMap adds nothing, and
  // ContainsMapEntity and TryGetMarker return false.
  Initialized = true;
  ForceRotationUpdate = true;
}

// Points PlayerObject at the local player's present body, whose icon LateUpdate keeps hidden. With
// no body at hand the old one stays.
void MarkerSystem::UpdateLocalPlayerIndicator() {
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  if (local && local->Body()) PlayerObject = local->Body();
}

// The order of the tests decides. A zero server id or a filter without the entity's type rejects
// it for every user level; a null or empty filter lets all types pass. Labels then show for
// everyone and admin teleports for Admin alone, so a Tester does not see those but sees all other
// types. Everyone else, Admin included, gets teleports, static entities and the NPC types listed
// below.
bool MarkerSystem::IsVisible(const MapEntityDefinition& entity, UserLevel userLevel,
                             const EntityFilter& filter) {
  if (entity.ServerId == 0) return false;
  if (filter && !filter->empty() && !Contains(*filter, entity.Type)) return false;
  switch (entity.Type) {
    case EntityType::Label:
      return true;
    case EntityType::AdminTeleportPosition:
      return userLevel == UserLevel::Admin;
    default:
      break;
  }
  if (userLevel == UserLevel::Tester) return true;
  switch (entity.Type) {
    case EntityType::Npc: {
      auto* npcs = NpcDefinitionManager::Instance();
      auto npc = npcs ? npcs->GetNpcDefinition(entity.ServerId) : nullptr;
      if (!npc) return false;
      switch (npc->NpcData().Type) {
        case NpcTypes::Merchant:
        case NpcTypes::Bank:
        case NpcTypes::Recipe:
        case NpcTypes::Marketplace:
        case NpcTypes::GemArtisan:
        case NpcTypes::TaskQuest:
          return true;
        default:
          return false;
      }
    }
    case EntityType::TeleportPosition:
    case EntityType::StaticEntity:
      return true;
    default:
      return false;
  }
}

// Made on first use and kept inactive, so the templates under it are not drawn as icons
// themselves.
engine::SceneObject& MarkerSystem::TemplateHolder() const {
  if (!_templateHolder) {
    engine::SceneObject& holder = object().scene().CreateObject("MarkerIconTemplates", &object());
    holder.SetActive(false);
    _templateHolder = &holder;
  }
  return *_templateHolder;
}

// Null means the entity gets no marker. The hide lists are tested against the player's PvP zone
// type and channel type at the time of the call, so a later change in either shows only after
// another refresh.
engine::MinimapIconElement* MarkerSystem::IconFor(const MapEntityDefinition& entity) {
  switch (entity.Type) {
    case EntityType::AdminTeleportPosition:
    case EntityType::StaticEntity:
    case EntityType::TeleportPosition:
    case EntityType::Label: {
      auto* statics = StaticObjectDefinitionManager::Instance();
      auto definition = statics ? statics->GetStaticObjectDefinition(entity.ServerId) : nullptr;
      if (!definition || definition->MapIcon.empty()) return nullptr;
      // Without a PvP controller there is nothing to match against the list, and the icon stays
      // visible. The channel list below works the same way.
      if (!definition->HideIconToPlayerPvpTypes.empty()) {
        const auto* pvp = EntityControllerOf<PlayerPvpController>(IPlayerManager::LocalPlayer());
        if (pvp && Contains(definition->HideIconToPlayerPvpTypes, pvp->PlayerPvpZoneType)) return nullptr;
      }
      if (!definition->HideIconToChannelTypes.empty()) {
        auto* network = NetworkManager::Instance();
        if (network && network->ChannelInstance &&
            Contains(definition->HideIconToChannelTypes, network->ChannelInstance->ChannelInstanceType))
          return nullptr;
      }
      return _assets.IconTemplate(definition->MapIcon, TemplateHolder());
    }
    case EntityType::Npc: {
      auto* npcs = NpcDefinitionManager::Instance();
      auto npc = npcs ? npcs->GetNpcDefinition(entity.ServerId) : nullptr;
      if (!npc || npc->MapIcon.empty()) return nullptr;
      return _assets.IconTemplate(npc->MapIcon, TemplateHolder());
    }
    default:
      return nullptr;
  }
}

// Without a local player it returns before touching the old markers. Without an entity source it
// returns after removing them, which leaves the map empty.
void MarkerSystem::RefreshMarkers(std::int32_t mapId, std::int32_t configId, const EntityFilter& filter) {
  if (!IPlayerManager::LocalPlayer()) return;
  engine::SceneObject* markerContainer = Canvas ? Canvas->MarkerContainer.get() : nullptr;
  // The list and the lookup are emptied at once, so each marker leaves without a search through them.
  const auto existing = std::move(Elements);
  // A moved-from vector has unspecified contents, so it is cleared before new markers join it.
  Elements.clear();
  _byInstanceId.clear();
  for (auto* element : existing) {
    auto* marker = static_cast<MarkerElement*>(element);
    marker->_owner = nullptr;
    marker->DestroyElement();
    if (markerContainer && marker->object().parent() == markerContainer) engine().Destroy(&marker->object());
  }

  auto* source = IMapEntitySource::Instance();
  if (!source) return;
  const UserLevel userLevel = LocalUserLevel();
  PlacedMarkers placed;
  for (auto& entity : source->GetEntitiesForMap(mapId, configId)) {
    if (!entity || !IsVisible(*entity, userLevel, filter)) continue;
    // Of several close entities of one type, the first in the source's order gets the marker.
    // Static entities are exempt and may stand side by side.
    if (entity->Type != EntityType::StaticEntity && placed.AnyWithin(entity->Type, entity->Position))
      continue;
    engine::MinimapIconElement* icon = IconFor(*entity);
    if (!icon) continue;
    if (!StaticMap && icon->HideInMiniMap) continue;
    // Noted only once the icon is known to show, so an entity that gets no marker cannot suppress
    // a neighbour that would.
    placed.Add(entity->Type, entity->Position);
    CreateMarker(entity, icon);
  }

  // Markers of a static map are placed right here, and the return skips the rotation setting,
  // which only the moving minimap follows.
  if (StaticMap) {
    for (auto* element : Elements) PlaceOnStaticMap(*static_cast<MarkerElement*>(element));
    FitStaticMapRect();
    return;
  }
  ListenToRotateSetting();
  if (auto* settings = SettingsManager::Instance()) {
    Mode = settings->RotateMap ? MinimapMode::RotateMinimap : MinimapMode::RotatePlayer;
  }
  if (Canvas) Canvas->ResetMinimapRotation();
  ForceRotationUpdate = true;
  for (auto* element : Elements) element->CachedPosition = {};
}

MarkerElement* MarkerSystem::CreateMarker(std::shared_ptr<MapEntityDefinition> entity,
                                          engine::MinimapIconElement* icon) {
  engine::SceneObject* container = nullptr;
  if (Canvas)
    container = Canvas->MarkerContainer ? Canvas->MarkerContainer.get() : Canvas->ElementContainer.get();
  engine::SceneObject& o = object().scene().CreateObject(std::string(EnumName(entity->Type)));
  o.transform().SetPosition(GridToWorld(entity->Position, entity->MapId));
  if (container) o.SetParent(container, true);
  auto& element = o.AddComponent<MarkerElement>();
  element.IconTemplate = icon;
  element.MapEntity = std::move(entity);
  element.System = this;
  element.Canvas = Canvas.get();
  // Comes after MapEntity is set, because Key falls back to that entity's instance id. Earlier,
  // every marker would have the same empty key and only the first would register.
  Register(element);
  return &element;
}

// The first marker with a key keeps it. A second one with the same key joins neither the list nor
// the lookup and gets no owner.
void MarkerSystem::Register(MarkerElement& element) {
  const Guid key = element.Key();
  if (_byInstanceId.count(key)) return;
  element._owner = this;
  Elements.push_back(&element);
  _byInstanceId.emplace(key, &element);
}

// Finds the lookup entry by the marker's present key, so the key must not change while it is
// registered. The pointer comparison keeps it from removing an entry that belongs to another
// marker.
void MarkerSystem::Forget(MarkerElement& element) {
  Elements.erase(std::remove(Elements.begin(), Elements.end(), &element), Elements.end());
  auto it = _byInstanceId.find(element.Key());
  if (it != _byInstanceId.end() && it->second == &element) _byInstanceId.erase(it);
  element._owner = nullptr;
}

void MarkerSystem::PlaceOnStaticMap(MarkerElement& element) {
  if (Canvas && MinimapProfile) Canvas->PositionElement(element, *MinimapProfile, MinimapScale, ElementScale);
}

// Gives the rect and the minimum size of the enclosing layout element the scaled texture size: a
// 1000 by 800 texture at scale 0.5 gives 500 by 400.
void MarkerSystem::FitStaticMapRect() {
  if (!MinimapProfile) return;
  const engine::Vector2 size = MinimapProfile->TextureSize();
  const engine::Vector2 scaled{size.x * MinimapScale, size.y * MinimapScale};
  engine::RectOf(object()).SetSizeDelta(scaled);
  if (auto* layout = object().GetComponentInParent<engine::LayoutElement>(true)) {
    layout->minWidth = scaled.x;
    layout->minHeight = scaled.y;
  }
}

void MarkerSystem::ListenToRotateSetting() {
  auto* settings = SettingsManager::Instance();
  if (!settings) return;
  if (!_rotateHandler) _rotateHandler = BoolEvent::Handler(this, &MarkerSystem::OnRotateMinimapUpdated);
  // One listener per system however often it starts: taken off before it is put on.
  if (_rotateSettings) _rotateSettings->OnRotateMinimapUpdated.RemoveListener(_rotateHandler);
  settings->OnRotateMinimapUpdated.RemoveListener(_rotateHandler);
  settings->OnRotateMinimapUpdated.AddListener(_rotateHandler);
  // Remembered so that the next start, or OnDestroy, takes the listener off the object it was
  // added to, even if the settings manager has another instance by then.
  _rotateSettings = settings;
}

void MarkerSystem::OnRotateMinimapUpdated(bool rotate) {
  Mode = rotate ? MinimapMode::RotateMinimap : MinimapMode::RotatePlayer;
  if (Canvas) Canvas->ResetMinimapRotation();
  ForceRotationUpdate = true;
}

// Skips the visibility, filter and nearness tests of RefreshMarkers and ignores the icon's
// HideInMiniMap flag. The marker lasts until the next refresh, which removes all registered
// markers.
MarkerElement* MarkerSystem::AddMapEntityToMap(std::shared_ptr<MapEntityDefinition> mapEntity,
                                               engine::MinimapIconElement* icon) {
  if (!mapEntity || !Initialized) return nullptr;
  MarkerElement* element = CreateMarker(std::move(mapEntity), icon);
  if (StaticMap) PlaceOnStaticMap(*element);
  return element;
}

void MarkerSystem::AddMapEntityToMap(std::shared_ptr<MapEntityDefinition> mapEntity,
                                     const std::string& iconAddress) {
  if (!mapEntity || !Initialized) return;
  if (engine::MinimapIconElement* icon = _assets.IconTemplate(iconAddress, TemplateHolder()))
    AddMapEntityToMap(std::move(mapEntity), icon);
}

// Loads the template if it is not cached yet. An address that gives no icon counts as not hidden.
bool MarkerSystem::HidesInMiniMap(const std::string& iconAddress) const {
  const engine::MinimapIconElement* icon = _assets.IconTemplate(iconAddress, TemplateHolder());
  return icon && icon->HideInMiniMap;
}

bool MarkerSystem::ContainsMapEntity(const Guid& instanceId) const {
  return Initialized && _byInstanceId.count(instanceId) > 0;
}

// The marker found is destroyed by the next refresh, so hold on to the instance id and look it up
// again rather than keeping the pointer.
bool MarkerSystem::TryGetMarker(const Guid& instanceId, MarkerElement*& element) const {
  element = nullptr;
  if (!Initialized) return false;
  auto it = _byInstanceId.find(instanceId);
  if (it == _byInstanceId.end()) return false;
  element = it->second;
  return true;
}

// Uses the profile and scale the markers are placed with, so a point such as MapView's custom
// focus lines up with them. Without a profile the result is the zero position.
engine::Vector3 MarkerSystem::GridPositionToElementPosition(TilePosition position, std::int32_t mapId) const {
  if (!MinimapProfile) return {};
  return engine::MarkerFrameworkCanvas::WorldToMapPosition(GridToWorld(position, mapId), *MinimapProfile,
                                                           MinimapScale);
}

// An element belongs to one system at a time, so it leaves the old one before joining. The slot
// holds plain pointers to the element, its object and its transform, which means it has to be
// untracked before it is destroyed.
void MarkerSystem::Track(MinimapTrackedElement& element) {
  if (element._system == this) return;
  if (element._system) element._system->Untrack(element);
  element._system = this;
  element.System = this;
  element.Canvas = Canvas.get();
  TrackedSlot& slot = _slots.emplace_back();
  slot.element = &element;
  slot.body = &element.object();
  slot.at = &element.transform();
}

void MarkerSystem::GiveIconTemplates(MinimapTrackedElement& element) {
  // Set before loading, so an element whose icon cannot be found is not asked about again every
  // frame.
  element._templatesGiven = true;
  engine::MinimapIconElement* normal = _assets.IconTemplate(element.IconAddress, TemplateHolder());
  element.SetIconTemplate(normal);
  // A player's body picks between its two icons by the player's PvP state.
  if (auto* pvpIcons = element.GetComponent<PlayerMinimapIconController>()) {
    engine::MinimapIconElement* invader = _assets.IconTemplate(element.InvaderIconAddress, TemplateHolder());
    // A missing invader icon falls back to the normal one, so a player in that state still has an
    // icon if the normal one loaded.
    pvpIcons->SetIconTemplates(normal, invader ? invader : normal);
    pvpIcons->UpdateState();
  }
}

std::vector<MinimapTrackedElement*> MarkerSystem::TrackedElements() const {
  std::vector<MinimapTrackedElement*> out;
  out.reserve(_slots.size());
  for (const TrackedSlot& slot : _slots) out.push_back(slot.element);
  return out;
}

void MarkerSystem::Untrack(MinimapTrackedElement& element) {
  std::erase_if(_slots, [&](const TrackedSlot& slot) { return slot.element == &element; });
  if (element._system != this) return;
  // Cleared before Wake, because Track returns at once for an element that still names this
  // system.
  element._system = nullptr;
  // It looks for a minimap again.
  element.Wake();
}

// Compares the inputs shared by all tracked icons once per frame instead of once per slot. A
// change raises the version: if it goes from 4 to 5, each slot stamped 4 fails PlacementHolds, is
// placed again and gets 5 from KeepPlacement.
void MarkerSystem::NoteInputs(const engine::MapProfile& profile) {
  if (_inputs.Update({.profile = &profile,
                      .bounds = profile.MapBounds,
                      .textureSize = {profile.MapTextureSize[0], profile.MapTextureSize[1]},
                      .mapScale = MinimapScale,
                      .elementScale = ElementScale}))
    ++_inputsVersion;
}

bool MarkerSystem::PlacementHolds(const TrackedSlot& slot, engine::Vector3 iconScale) const {
  // Each read below goes straight from the slot; the element's icon is the one placed when it is held
  // by the same pointer and life, and then it lives when the slot's copy does.
  const MinimapTrackedElement& element = *slot.element;
  if (slot.inputs != _inputsVersion || !slot.iconAt) return false;
  const engine::Ref<engine::MinimapIconElement>& created = element.CreatedIcon;
  // The pointer alone is not enough, as a new icon may be made at the address of a destroyed one;
  // the life block tells them apart.
  if (!element.IconCreated() || created.RawPointer() != slot.icon.RawPointer() ||
      created.LifeBlock() != slot.icon.LifeBlock() || !slot.icon.alive())
    return false;
  // The position is checked both in the element's cache and on the icon's transform, so clearing
  // the cache or moving the icon elsewhere leads to a new placement. The stamp covers the body's
  // own movement.
  return engine::SameBits(element.CachedPosition, slot.position) &&
         engine::SameBits(slot.iconAt->localPosition(), slot.position) &&
         engine::SameBits(slot.iconAt->localScale(), iconScale) && slot.at->worldStamp() == slot.stamp;
}

// Has to follow PositionElement directly, since it records the position, stamp and input version
// of the placement just made. The icon pointers are renewed only when the icon itself is a
// different one.
void MarkerSystem::KeepPlacement(TrackedSlot& slot) const {
  const MinimapTrackedElement& element = *slot.element;
  engine::MinimapIconElement* icon = element.IconCreated() ? element.CreatedIcon.get() : nullptr;
  // Without an icon the next frame places it again.
  if (!icon) {
    slot.icon.Reset();
    slot.iconAt = nullptr;
    slot.iconObject = nullptr;
  } else if (slot.icon.RawPointer() != icon || slot.icon.LifeBlock() != element.CreatedIcon.LifeBlock()) {
    slot.icon = element.CreatedIcon;
    slot.iconAt = &icon->transform();
    slot.iconObject = &icon->object();
  }
  slot.inputs = _inputsVersion;
  slot.position = element.CachedPosition;
  slot.stamp = slot.at->worldStamp();
}

void MarkerSystem::LateUpdate() {
  engine::MarkerFrameworkSystem::LateUpdate();
  if (StaticMap || !Canvas || !MinimapProfile) return;
  const engine::MapProfile& profile = *MinimapProfile;
  // Must run before the loop, which compares each slot with the version this sets.
  NoteInputs(profile);
  const engine::Vector3 iconScale{ElementScale, ElementScale, ElementScale};
  for (TrackedSlot& slot : _slots) {
    MinimapTrackedElement& element = *slot.element;
    // The local player's own body may be tracked too, but its icon stays off. If PlayerObject
    // later moves to another body, this one goes through the normal path again and its icon
    // returns.
    if (PlayerObject && slot.body == PlayerObject.get()) {
      if (engine::MinimapIconElement* icon = element.CreatedIcon.get()) icon->object().SetActive(false);
      continue;
    }
    // Resolved at the first placement: the body names its icons after it has joined.
    if (!element._templatesGiven) GiveIconTemplates(element);
    engine::SceneObject* iconObject = nullptr;
    if (PlacementHolds(slot, iconScale)) {
      iconObject = slot.iconObject;
    } else {
      Canvas->PositionElement(element, profile, MinimapScale, ElementScale);
      KeepPlacement(slot);
      if (engine::MinimapIconElement* icon = element.CreatedIcon.get()) iconObject = &icon->object();
    }
    // Turns on an icon that is off, such as one just freed from the case above, and leaves an
    // active one alone.
    if (iconObject && !iconObject->activeSelf()) iconObject->SetActive(true);
  }
}

}  // namespace varnhold
