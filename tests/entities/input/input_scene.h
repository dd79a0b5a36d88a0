#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/services/network_entity_component.h"
#include "engine/anim/animator.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "entities/characters/iplayer_actions_controller.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "entities/input/iworld_object_actions.h"
#include "entities/network/iserver_object.h"
#include "entities/statics/static_entity.h"
#include "support/local_player_stub.h"
#include "support/world/test_world.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/screen_view.h"
#include "world/actions/iworld_object_action_row.h"

namespace varnhold {

// A world object's actions: one "Use" action whose raises are counted.
class TestActions : public IWorldObjectActions {
 public:
  TestActions() {
    actions.push_back({ActionTypes::Use});
    actions[0].Action->AddListener(engine::Delegate<void()>::Lambda([this] { ++raised; }));
  }
  const ActionTypeActions& Actions() const override { return actions; }
  void ShowActions() override {
    ++shows;
    if (auto* row = IWorldObjectActionRow::Instance()) row->Show(actions, &object());
    UpdateShowTime();
  }
  ActionTypeActions actions;
  int shows = 0;
  int raised = 0;
};

// The HUD's action row as the input manager drives it.
class RecordingRow : public engine::Component, public IWorldObjectActionRow {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IWorldObjectActionRow), engine::Ref<engine::Component>(this));
  }
  void Show(const ActionTypeActions&, engine::SceneObject* target) override { shown.push_back(target->name); }
  void Hide() override { ++hides; }
  void InvokeHighestPriorityAction(const ActionTypeActions& actions) override {
    ++invoked;
    actions.front().Action->Invoke();
  }
  std::vector<std::string> shown;
  int hides = 0;
  int invoked = 0;
};

class RecordingPlayerActions : public IPlayerActionsController {
 public:
  void MoveToTargetPosition(float x, float y, float z) override { moves.push_back({x, y, z}); }
  std::vector<engine::Vector3> moves;
};

class RecordingStaticController : public IStaticEntityController {
 public:
  std::shared_ptr<varnhold::StaticObject> StaticObject() const override { return nullptr; }
  void OnSelectionChange(bool selected) override {
    IStaticEntityController::OnSelectionChange(selected);
    changes.push_back(selected);
  }
  std::vector<bool> changes;
};

class PvpRule : public engine::Component, public IPvpTargetRule {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IPvpTargetRule), engine::Ref<engine::Component>(this));
  }
  bool IsValidPvpTarget(engine::SceneObject&) const override { return valid; }
  bool valid = false;
};

// An entity whose visible body can be switched (a rider and their mount), optionally with a definition.
class TestWorldEntity : public NetworkEntity, public IServerObject {
 public:
  TestWorldEntity() : NetworkEntity(Guid::NewGuid(), typeid(TestWorldEntity)) {}
  bool Visible() const override { return true; }
  engine::Transform* ActiveTransform() const override {
    return active ? active : NetworkEntity::ActiveTransform();
  }
  std::shared_ptr<varnhold::ServerObject> ServerObject() const override { return definition; }
  engine::Transform* active = nullptr;
  std::shared_ptr<varnhold::ServerObject> definition;
};

// A world seen from above: ground on the walkable layer with its top at y 5, a camera looking straight
// down that moves over whatever a test taps, the local player, the action row, and the input manager
// with its two markers. Object boxes stand 1 high on the ground.
struct InputScene {
  static constexpr int ObjectLayer = 9;
  static constexpr int PlayerLayer = 10;
  static constexpr float GroundTop = 5;
  static constexpr engine::Vector3 MarkerOffset{0, 2, 0};

  vhtest::TestWorld world;
  engine::Engine& e = world.Engine();
  engine::Camera* camera = nullptr;
  RecordingRow* row = nullptr;
  RecordingPlayerActions* localActions = nullptr;
  engine::SceneObject* localBody = nullptr;
  InputManager* input = nullptr;
  engine::SceneObject* marker = nullptr;
  engine::SceneObject* selection = nullptr;
  std::vector<std::string> events;
  std::vector<std::shared_ptr<NetworkEntity>> entities;

  InputScene() {
    engine::SceneObject& ground = e.CreateObject("Ground");
    ground.layer = vhtest::TestWorld::GroundLayer;
    ground.transform().SetPosition({0, GroundTop - 0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().SetSize({1000, 1, 1000});

    engine::SceneObject& cam = e.CreateObject("Camera");
    cam.tag = engine::Camera::kMainCameraTag;
    cam.transform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
    camera = &cam.AddComponent<engine::Camera>();

    row = &world.Common().AddComponent<RecordingRow>();
    auto& players = world.Common().AddComponent<vhtest::LocalPlayerManagerStub>();
    players.Player = std::make_shared<vhtest::LocalPlayerStub>(world.LocalPlayerId());
    localBody = &e.CreateObject("LocalBody");
    localBody->AddComponent<NetworkEntityComponent>();
    localActions = &localBody->AddComponent<RecordingPlayerActions>();
    localBody->AddComponent<TestActions>();
    Box(*localBody, PlayerLayer);
    localBody->transform().SetPosition({-20, GroundTop + 0.5f, -20});
    players.Player->SetBody(localBody);

    marker = &e.CreateObject("MoveMarker");
    marker->AddComponent<engine::Animator>();
    e.CreateObject("Flash", marker).SetActive(false);
    selection = &e.CreateObject("SelectionMarker");
    selection->AddComponent<FollowTarget>().OffsetFromTarget = MarkerOffset;
    for (const char* child : {"StaticOnly", "Ring", "Arrow"}) e.CreateObject(child, selection);

    engine::SceneObject& inputObject = e.CreateObject("Input");
    inputObject.SetActive(false);
    input = &inputObject.AddComponent<InputManager>();
    input->ObjectLayers = 1 << ObjectLayer;
    input->PlayerLayers = 1 << PlayerLayer;
    input->TargetProjector = marker;
    input->TargetSelectedProjector = selection;
    inputObject.SetActive(true);
    input->OnTargetAcquiredEvent += NetworkEntityEvent::Handler::Lambda([this](INetworkEntity* entity) {
      auto* body = entity ? entity->Body() : nullptr;
      events.push_back("acquired " + (body ? body->name : std::string("?")));
    });
    input->OnTargetLostEvent += engine::Event<>::Handler::Lambda([this] { events.push_back("lost"); });
    world.Pump();
  }

  static engine::BoxCollider& Box(engine::SceneObject& o, int layer) {
    o.layer = layer;
    return o.AddComponent<engine::BoxCollider>();
  }

  // A targetable body of an entity on the object layer, standing on the ground at (x, z).
  engine::SceneObject& Object(const std::string& name, float x, float z,
                              std::shared_ptr<NetworkEntity> entity = nullptr, int layer = ObjectLayer) {
    engine::SceneObject& body = e.CreateObject(name);
    body.AddComponent<NetworkEntityComponent>();
    body.AddComponent<TestActions>();
    Box(body, layer);
    body.transform().SetPosition({x, GroundTop + 0.5f, z});
    if (!entity) entity = std::make_shared<TestWorldEntity>();
    entity->SetBody(&body);
    entity->Activate();
    entities.push_back(entity);
    return body;
  }

  // A tap straight down onto (x, z).
  void TapAt(float x, float z) {
    camera->transform().SetPosition({x, 50, z});
    const auto& p = e.platform();
    e.gestures().InjectTap({p.screenWidth / 2.f, p.screenHeight / 2.f});
    world.Pump();
  }
  // A tap on a screen point with the camera where it is.
  void TapScreen(engine::Vector2 screen) {
    e.gestures().InjectTap(screen);
    world.Pump();
  }
  void TapOn(const engine::SceneObject& o) {
    const engine::Vector3 at = o.transform().position();
    TapAt(at.x, at.z);
  }
  // Real time passes without a frame, so the next tap comes ms after the last frame.
  void After(double ms) { e.AdvanceRealTime(ms / 1000 - vhtest::TestWorld::FrameSeconds); }

  std::string TargetName() const {
    engine::SceneObject* t = input->Target ? input->Target->Target() : nullptr;
    return t ? t->name : "";
  }

  // Opens a screen whose scene is already there, so it stays open without loading anything.
  void OpenScreen() {
    auto* menus = MenuManager::Instance();
    if (!menus) menus = &world.Common().AddComponent<MenuManager>();
    engine::Scene& scene = e.CreateScene(ScreenKeys::BagInventory);
    scene.CreateObject("Bag").AddComponent<ScreenView>();
    menus->ShowScreen(ScreenKeys::BagInventory);
  }
};

}  // namespace varnhold
