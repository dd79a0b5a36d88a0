/*
 * Builds the small world that the marker and map tests share: a local player with a body, placed
 * map entities, definitions with icon prefabs, and one profile with a 200 x 100 image. The player
 * manager and the entity source are registered as singletons under their interfaces, which is how
 * the tested code reaches them. A test usually adds definitions and places entities first, then
 * builds a system with MakeSystem and starts it, because entities are read at the start.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/player_pvp_controller.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "hud/minimap/marker_canvas.h"
#include "hud/minimap/marker_system.h"
#include "ui/screen_fixture.h"
#include "world/imap_entity_source.h"

namespace varnhold {

// A local player whose body is a scene object, as the markers need it, with its character data and PvP
// state; the fields are the controllers' own.
class BodyEntity : public PlayerEntity {
 public:
  // Members are initialised in the order they are declared, so characterData and pvp must stay
  // declared above the references data and zone, which bind to what they point to.
  BodyEntity(engine::SceneObject& body)
      : PlayerEntity(Spawn()),
        body(&body),
        characterData(std::make_shared<varnhold::CharacterData>()),
        pvp(AddController<PlayerPvpController>(std::make_shared<PlayerPvpController>())),
        data(*characterData),
        zone(pvp->PlayerPvpZoneType) {
    AddController<CharacterDataController>(std::make_shared<CharacterDataController>(characterData));
    // Comes after both controllers are attached. The qualified name calls the base's version
    // directly, without virtual dispatch.
    NetworkEntity::Activate();
  }
  engine::SceneObject* Body() const override { return body; }

  engine::SceneObject* body;
  std::shared_ptr<varnhold::CharacterData> characterData;
  PlayerPvpController* pvp;
  // Bound once to the object characterData held at construction. Giving characterData another
  // object later would leave this reference on the old one.
  varnhold::CharacterData& data;
  varnhold::PlayerPvpZoneType& zone;

 private:
  static std::shared_ptr<ServerSpawnPlayerPacket> Spawn() {
    auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
    spawn->ServerInstanceId = Guid::NewGuid();
    // Separate from the entity's characterData, so changes made through data do not show in the
    // spawn packet.
    spawn->CharacterData = std::make_shared<varnhold::CharacterData>();
    return spawn;
  }
};

class BodyPlayerManager : public UiFakePlayerManager {
 public:
  // Left empty so that the base class's own set-up does not run.
  void Awake() override {}
  // Null once a test has moved the player out, which is how the case without a local player is
  // made.
  INetworkEntity* LocalPlayerEntity() const override { return player.get(); }
  std::unique_ptr<BodyEntity> player;
};

class MapEntities : public engine::Component, public IMapEntitySource {
 public:
  std::vector<std::shared_ptr<MapEntityDefinition>> GetEntitiesForMap(std::int32_t mapId,
                                                                      std::int32_t configId) override {
    // An unknown map gets an empty list, since the map's index operator creates one. The caller
    // receives a copy of the list, but the entities in it are shared.
    return entities[{mapId, configId}];
  }
  std::shared_ptr<MapEntityDefinition> Place(EntityType type, std::int32_t serverId, TilePosition at,
                                             std::int32_t mapId = 0, std::int32_t configId = 0) {
    // A new instance id per call, so two entities with the same server id and tile can still be
    // told apart. The configuration id goes into the key alone, not into the definition.
    auto d = std::make_shared<MapEntityDefinition>(at, type, Guid::NewGuid(), serverId, mapId);
    entities[{mapId, configId}].push_back(d);
    return d;
  }
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::shared_ptr<MapEntityDefinition>>> entities;
};

// Screens, a local player with a body, map entities, NPC and static-object definitions with icons, and
// one map profile.
class MarkerTest : public ScreenTest {
 protected:
  static constexpr const char* kProfile = "Maps/Profiles/Main.asset";
  static constexpr const char* kMapSprite = "Maps/Images/Main.png";

  MarkerTest() {
    auto& defs = e.CreateObject("Definitions");
    npcs = &defs.AddComponent<NpcDefinitionManager>();
    statics = &defs.AddComponent<StaticObjectDefinitionManager>();
    source = &defs.AddComponent<MapEntities>();
    e.singletons().Set(typeid(IMapEntitySource), engine::Ref<engine::Component>(source));
    bodyPlayers = &defs.AddComponent<BodyPlayerManager>();
    bodyPlayers->player = std::make_unique<BodyEntity>(e.CreateObject("LocalBody"));
    e.singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(bodyPlayers));
    // The services are reached statically and so outlive a test. Clearing them here and in the
    // destructor keeps one test's state out of the next.
    HudServices::ResetAll();

    profile = std::make_shared<engine::MapProfile>();
    profile->PathToAsset = kMapSprite;
    profile->MapTextureSize[0] = 200;
    profile->MapTextureSize[1] = 100;
    profile->MapBounds = {0, 0, 200, 100};
    // Shares the profile object instead of copying it, so a test that edits profile after this
    // point, as the custom layer test does, still affects what is loaded.
    auto held = profile;
    e.assets().RegisterAsset(kProfile, [held] { return held; });
    e.assets().RegisterAsset(kMapSprite, [] {
      return std::make_shared<engine::Sprite>("Main", engine::Vector2{200, 100});
    });
    RegisterIcon("Icons/Merchant");
    RegisterIcon("Icons/Teleport");
    RegisterIcon("Icons/WorldOnly", true);
  }
  ~MarkerTest() override { HudServices::ResetAll(); }

  void RegisterIcon(const std::string& address, bool hideInMiniMap = false) {
    e.assets().RegisterPrefab(
        address,
        [address, hideInMiniMap](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
          auto& o = s.CreateObject(address, parent);
          auto& icon = o.AddComponent<engine::MinimapIconElement>();
          icon.Icon = &s.CreateObject("Icon", &o).AddComponent<engine::Image>();
          auto& h = s.CreateObject("Highlight", &o);
          h.SetActive(false);
          icon.Highlight = &h.AddComponent<engine::Image>();
          icon.HideInMiniMap = hideInMiniMap;
          return o;
        });
  }

  // An NPC definition of the type, with an icon unless told otherwise.
  void Npc(std::int32_t id, NpcTypes type, std::string icon = "Icons/Merchant") {
    // The namespace is spelled out because inside this class the plain name means this method.
    auto npc = std::make_shared<varnhold::Npc>();
    npc->ServerData().ServerId = id;
    varnhold::NpcData data;
    data.Type = type;
    npc->SetNpcData(data);
    npc->MapIcon = std::move(icon);
    npcDefs.push_back(npc);
    BundleGroupData_Npcs group;
    // The tables are rebuilt from the full list, so definitions added by earlier calls remain.
    group.Objects = npcDefs;
    npcs->BuildTables(group);
  }
  std::shared_ptr<StaticObject> Static(std::int32_t id, std::string icon = "Icons/Teleport") {
    auto d = std::make_shared<StaticObject>();
    d->ServerData().ServerId = id;
    d->MapIcon = std::move(icon);
    staticDefs.push_back(d);
    BundleGroupData_StaticObjects group;
    group.Objects = staticDefs;
    statics->BuildTables(group);
    // The table was given this same object, so a test can still set its hide rules through the
    // returned pointer.
    return d;
  }

  struct Minimap {
    MarkerSystem* system;
    MarkerCanvas* canvas;
  };
  // A marker system with its canvas: panel, map container, element container and marker container.
  Minimap MakeSystem(bool staticMap, const std::string& name = "Minimap") {
    auto& root = e.CreateObject(name);
    // Kept inactive until the canvas and StaticMap are set, so no component becomes active half
    // wired.
    root.SetActive(false);
    auto& canvas = root.AddComponent<MarkerCanvas>();
    canvas.Panel = &e.CreateObject("Panel", &root);
    canvas.MapContainer = &e.CreateObject("MapContainer", canvas.Panel.get());
    canvas.ElementContainer = &e.CreateObject("ElementContainer", canvas.Panel.get());
    canvas.MarkerContainer = &e.CreateObject("MarkerContainer", &root);
    auto& system = root.AddComponent<MarkerSystem>();
    system.StaticMap = staticMap;
    system.Canvas = &canvas;
    root.SetActive(true);
    // Sets the profile at scale 1 but does not start the system; that is left to the test.
    system.SetMapProfile(kProfile, 1, 1);
    return {&system, &canvas};
  }

  // Requires that the player has not been moved out of the manager.
  BodyEntity& Local() { return *bodyPlayers->player; }

  NpcDefinitionManager* npcs = nullptr;
  StaticObjectDefinitionManager* statics = nullptr;
  MapEntities* source = nullptr;
  BodyPlayerManager* bodyPlayers = nullptr;
  std::shared_ptr<engine::MapProfile> profile;
  std::vector<std::shared_ptr<varnhold::Npc>> npcDefs;
  std::vector<std::shared_ptr<StaticObject>> staticDefs;
};

}  // namespace varnhold
