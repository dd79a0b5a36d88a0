#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/character_data_manager.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "entities/bodies/map_sources_fakes.h"
#include "entities/body_templates.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_pool.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pool.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/statics/static_entity_manager.h"
#include "entities/statics/static_object_pool.h"
#include "entities/statics/world_object_actions.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/work_packets.h"
#include "support/world/test_world.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/screen_view.h"
#include "world/actions/iworld_object_action_row.h"
#include "world/path_manager.h"

namespace varnhold {

// The HUD's action row: remembers what it shows, so a test can press a button of it.
class PressableRow : public engine::Component, public IWorldObjectActionRow {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IWorldObjectActionRow), engine::Ref<engine::Component>(this));
  }
  void Show(const ActionTypeActions& actions, engine::SceneObject* target) override {
    shown = actions;
    shownFor = target ? target->name : "";
  }
  void Hide() override { shown.clear(); }
  void InvokeHighestPriorityAction(const ActionTypeActions& actions) override {
    if (!actions.empty()) actions.front().Action->Invoke();
  }
  // True when the row showed the button and it was pressed.
  bool Press(ActionTypes type) {
    for (const ActionTypeAction& action : shown) {
      if (action.ActionType != type) continue;
      action.Action->Invoke();
      return true;
    }
    return false;
  }
  ActionTypeActions shown;
  std::string shownFor;
};

// A map of 40 x 40 tiles with a wolf and a trader placed, the client's player, NPC and static managers
// over its pools and the sample bodies, the input under a camera that looks straight down, and the
// scripted server answering; SignIn brings the local player and the map's NPCs.
class PlayableWorld : public ::testing::Test {
 protected:
  static constexpr std::int32_t kMap = 0;
  static constexpr std::int32_t kWolf = 1001, kTrader = 1011;
  static constexpr TilePosition kStart{5, 5};

  PlayableWorld() {
    engine::Engine& e = world.Engine();
    world.Grid().AddMap(kMap, "Isle", 0, 0, 40, 40);
    world.AddGround(0);
    world.LoadMap(kMap);
    BodyTemplates::Register(e.assets());

    engine::SceneObject& common = world.Common();
    common.AddComponent<PathManager>();
    common.AddComponent<MenuManager>();
    common.AddComponent<ItemDefinitionManager>();
    npcDefinitions = &common.AddComponent<NpcDefinitionManager>();
    auto wolf = Definitions::Make<EnemyNpc>(kWolf, BodyTemplates::EnemyBody, 1);
    wolf->name = "MarshWolf";
    wolf->NpcData().Name = "Marsh Wolf";
    auto trader = Definitions::Make<MerchantNpc>(kTrader, BodyTemplates::MerchantBody, 1);
    trader->name = "WennatheTrader";
    npcList = {wolf, trader};
    staticDefinitions = &common.AddComponent<StaticObjectDefinitionManager>();
    placed = &common.AddComponent<FakeMapEntities>();
    auto& placed = *this->placed;
    placed.Place(kMap, EntityType::Npc, kWolf, {15, 15});
    placed.Place(kMap, EntityType::Npc, kTrader, {8, 3});
    common.AddComponent<CharacterCreationData>().PlayerTemplate = BodyTemplates::PlayerBody;
    playerPool = &common.AddComponent<PlayerPool>();
    npcPool = &common.AddComponent<NpcPool>();
    players = &common.AddComponent<PlayerManager>();
    npcs = &common.AddComponent<NpcManager>();
    staticPool = &common.AddComponent<StaticObjectPool>();
    statics = &common.AddComponent<StaticEntityManager>();
    row = &common.AddComponent<PressableRow>();

    // A camera straight above whatever is tapped, and the input with its two markers.
    engine::SceneObject& cam = e.CreateObject("Camera");
    cam.tag = engine::Camera::kMainCameraTag;
    cam.transform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
    camera = &cam.AddComponent<engine::Camera>();
    engine::SceneObject& marker = e.CreateObject("MoveMarker");
    marker.AddComponent<engine::Animator>();
    e.CreateObject("Flash", &marker).SetActive(false);
    engine::SceneObject& selection = e.CreateObject("SelectionMarker");
    selection.AddComponent<FollowTarget>();
    for (const char* child : {"StaticOnly", "Ring", "Arrow"}) e.CreateObject(child, &selection);
    engine::SceneObject& inputObject = e.CreateObject("Input");
    inputObject.SetActive(false);
    input = &inputObject.AddComponent<InputManager>();
    input->ObjectLayers = 1 << 0;  // the bodies' default layer
    input->TargetProjector = &marker;
    input->TargetSelectedProjector = &selection;
    inputObject.SetActive(true);
    world.Pump();

    PlayerPvpController::InstallLocalPlayerZoneHook();
    ScriptedServer().Answering = true;
    ScriptedServer().LocalTile = kStart;
    ScriptedServer().LocalMapId = kMap;
    ScriptedServer().LocalHealth = ScriptedServer().LocalMaxHealth = 30;
  }

  ~PlayableWorld() override { DefinitionHooks::Reset(); }

  vhtest::ScriptedServer& ScriptedServer() { return world.Server(); }

  // The server's spawn of the local player, the pools filled for its map and every manager released,
  // as the map load does after a sign-in; then the server's spawns of the map's NPCs.
  void SignIn() {
    Definitions::SetNpcs(*npcDefinitions, npcList);
    Definitions::SetStatics(*staticDefinitions, staticList);
    auto spawn = vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), kStart, kMap);
    spawn->Health = ScriptedServer().LocalHealth;
    spawn->Skills.push_back(Skill(SkillType::Strength, 0));
    spawn->CharacterData->Name = "Me";
    world.Server().Send(spawn);
    ASSERT_TRUE(world.Run(playerPool->LoadPool()));
    ASSERT_TRUE(world.Run(npcPool->LoadPool(kMap, 0, false, kStart)));
    ASSERT_TRUE(world.Run(players->EnablePending(false)));
    ASSERT_TRUE(world.Run(staticPool->LoadPool(kMap, 0, false, kStart)));
    ASSERT_TRUE(world.Run(npcs->EnablePending(false)));
    ASSERT_TRUE(world.Run(statics->EnablePending(false)));
    local = players->LocalPlayerEntity();
    ASSERT_NE(local, nullptr);
    localActions = dynamic_cast<CharacterActionsController*>(local->CharacterActionsController);
    ASSERT_NE(localActions, nullptr);
    wolfId = SpawnNpc(kWolf, {15, 15}, 40);
    traderId = SpawnNpc(kTrader, {8, 3}, 100);
    ScriptedServer().Fighters.push_back({wolfId, {15, 15}, 40, 40, 12, kWolf, 25});
  }

  Guid SpawnNpc(std::int32_t npcId, TilePosition at, std::int32_t health) {
    auto m = std::make_shared<ServerSpawnNpcPacket>();
    m->ServerInstanceId = Guid::NewGuid();
    m->NpcId = npcId;
    m->Position = at;
    m->MapId = kMap;
    m->Health = m->MaxHealth = health;
    m->CurrentCharacterAction = std::make_shared<CharacterAction>();
    world.Server().Send(m);
    return m->ServerInstanceId;
  }

  // A static object of a definition that the pool prepared for the map.
  Guid SpawnStatic(std::int32_t id, TilePosition at) {
    auto m = std::make_shared<ServerSpawnStaticEntityPacket>();
    m->ServerInstanceId = Guid::NewGuid();
    m->StaticObjectId = id;
    m->Position = at;
    m->MapId = kMap;
    m->EntityInstanceId = Guid::NewGuid();
    world.Server().Send(m);
    return m->ServerInstanceId;
  }

  // The screen's scene is there already, so it opens without loading anything.
  ScreenView& AddScreen(const std::string& key) {
    return world.Engine().CreateScene(key).CreateObject(key).AddComponent<ScreenView>();
  }

  // The messages of that type the client sent.
  template <class T>
  std::vector<std::shared_ptr<T>> SentOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& m : const_cast<vhtest::TestWorld&>(world).Sent()) {
      if (auto found = std::dynamic_pointer_cast<T>(m)) out.push_back(found);
    }
    return out;
  }

  // A tap straight down onto the tile's centre.
  void TapAt(TilePosition tile) {
    camera->transform().SetPosition({static_cast<float>(tile.X), 50, static_cast<float>(tile.Z)});
    const auto& p = world.Engine().platform();
    world.Engine().gestures().InjectTap({p.screenWidth / 2.f, p.screenHeight / 2.f});
    world.Pump();
    // Taps closer together than the input's interval are dropped.
    world.Pump(static_cast<int>(InputManager::MinClickIntervalMs / 1000 / vhtest::TestWorld::FrameSeconds) +
               1);
  }

  // Taps what stands on the tile and presses the row's button; true once the player stands where the walk
  // stops (within stopRange half tiles of the tile) and the chase has had its next checks.
  bool PressOn(TilePosition tile, ActionTypes button, std::int32_t stopRange) {
    TapAt(tile);
    if (!row->Press(button)) return false;
    const bool arrived = world.PumpUntil(
        [&] { return !Walking() && TilePosition::InProximity(localActions->Position(), tile, stopRange); });
    world.Pump(3);
    return arrived;
  }

  CharacterActionsController* ActionsOf(const Guid& npc) const {
    INetworkEntity* entity = npcs->GetNpc(npc);
    auto* character = dynamic_cast<CharacterEntity*>(entity);
    return character ? dynamic_cast<CharacterActionsController*>(character->CharacterActionsController)
                     : nullptr;
  }

  // The moves, stops and attacks the client sent, in order.
  std::vector<std::string> SentActions() const {
    std::vector<std::string> out;
    for (const auto& m : const_cast<vhtest::TestWorld&>(world).Sent()) {
      if (auto move = std::dynamic_pointer_cast<ClientMoveEntityPacket>(m)) {
        const TilePosition end = move->Path.empty() ? TilePosition{} : move->Path.back();
        out.push_back("move to " + std::to_string(end.X) + "," + std::to_string(end.Z));
      } else if (std::dynamic_pointer_cast<ClientStopMoveEntityPacket>(m)) {
        out.push_back("stop");
      } else if (auto attack = std::dynamic_pointer_cast<ClientAttackEntityPacket>(m)) {
        out.push_back(attack->TargetGuid == wolfId ? "attack wolf" : "attack ?");
      }
    }
    return out;
  }

  bool Walking() const {
    return localActions->State == CharacterState::Walk || localActions->State == CharacterState::Run;
  }

  vhtest::TestWorld world;
  engine::Camera* camera = nullptr;
  PlayerPool* playerPool = nullptr;
  NpcPool* npcPool = nullptr;
  PlayerManager* players = nullptr;
  NpcManager* npcs = nullptr;
  NpcDefinitionManager* npcDefinitions = nullptr;
  StaticObjectDefinitionManager* staticDefinitions = nullptr;
  // The definitions SignIn installs; a test adds its own (and places them) before.
  std::vector<std::shared_ptr<Npc>> npcList;
  std::vector<std::shared_ptr<StaticObject>> staticList;
  FakeMapEntities* placed = nullptr;
  StaticObjectPool* staticPool = nullptr;
  StaticEntityManager* statics = nullptr;
  PressableRow* row = nullptr;
  InputManager* input = nullptr;
  PlayerEntity* local = nullptr;
  CharacterActionsController* localActions = nullptr;
  Guid wolfId, traderId;
};

}  // namespace varnhold
