/*
 * Sets up a small scene in which riding can be tried without a server. One component makes up a
 * spawn packet, has the player manager create the local player from it and ties that player to the
 * placed body; each frame it then feeds movement to the animations of body and mount. The other
 * component mounts and dismounts that same local player, so it works only once the first has
 * started.
 */
#include "client/riding_test_scene.h"

#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "engine/scenes.h"
#include "entities/body_templates.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/character_body_parts.h"
#include "entities/players/mount_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/riding_rig.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/player_actions_controller.h"
#include "entities/players/player_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "net/client_packet_observer.h"
#include "shared/packets/server/character_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

void FakeTestScene::Start() {
  PlayerManager* players = PlayerManager::Instance();
  if (!Player || !players) {
    Logger::Instance().LogError("The riding test scene needs its player body and a player manager");
    return;
  }
  // The client's packet observer is set up before the made-up spawn goes to the player manager.
  PacketObserver::Instance().Initialize<ClientPacketObserver>();
  auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
  spawn->ServerInstanceId = Guid::NewGuid();
  spawn->PlayerGuid = Guid::NewGuid();
  spawn->CharacterData = std::make_shared<CharacterData>();
  spawn->CharacterData->Name = "Test";
  // The packet and its character data carry the same guid, so both name one player.
  spawn->CharacterData->PlayerGuid = spawn->PlayerGuid;
  spawn->CharacterData->ClassType = static_cast<std::uint8_t>(Gender);
  spawn->CurrentCharacterAction = std::make_shared<CharacterAction>();
  players->AddLocalPlayer(spawn);
  _playerEntity = players->LocalPlayerEntity();
  _playerEntity->SetBody(Player);
  _playerEntity->CharacterActionsController = Player->GetComponent<CharacterActionsController>();
  _playerEntity->PlayerActionsController = Player->GetComponent<PlayerActionsController>();
  _animationController = Player->GetComponent<CharacterAnimationController>();
  _simpleRider = Player->GetComponent<SimpleRider>();
  if (_animationController) _animationController->Reset();
  _playerEntity->AddController(std::make_shared<CharacterDataController>(spawn->CharacterData));
  // The empty slot list gives the player an equipment controller with nothing worn.
  _playerEntity->AddController(std::make_shared<EquipmentInventoryController>(EquipmentInventoryController::SlotList{}));
  _playerEntity->ActivateControllers();
  _playerEntity->Activate();
}

void FakeTestScene::Update() {
  // When Start gave up early, the animation controller is still null and every frame ends here.
  if (!_animationController || !Player) return;
  const engine::Vector3 move = Player->transform().forward() * MoveSpeed;
  // A body without a SimpleRider counts as never being in a sequence.
  const bool inSequence = _simpleRider && (_simpleRider->IsMounting() || _simpleRider->IsDismounting());
  _animationController->Move(Player->transform().position(), move, MoveSpeed, !inSequence, false);
  auto* actions = Player->GetComponent<CharacterActionsController>();
  // The cast gives null both when no mount is set and when it is of another type; then only the
  // player's body is animated.
  auto* mount = actions ? dynamic_cast<varnhold::MountController*>(actions->MountController.get()) : nullptr;
  if (!mount) return;
  if (auto* mountAnimation = mount->GetComponent<CharacterAnimationController>())
    mountAnimation->Move(mount->transform().position(), move, MoveSpeed, true, false);
}

void PlayerMountTest::Start() {
  if (!MountController) return;
  // The mount starts out hidden, in step with _mounted being false; one without a dissolve is left
  // as it is.
  if (auto* dissolve = MountController->GetComponent<IDissolve>()) dissolve->Hide();
}

void PlayerMountTest::ToggleMount() {
  if (_busy) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!local || !MountController) return;
  // Set before the call below, so that a sequence finishing at once can clear it again from its
  // callback.
  _busy = true;
  // The callback may run after this component is gone, so it tests the Ref before touching the
  // member.
  engine::Ref<engine::Component> self(this);
  auto done = [this, self](IMountBody*) {
    if (self) _busy = false;
  };
  if (_mounted)
    MountController->Dismount(*local, done, InstantDismount, true);
  else
    MountController->Mount(*local, done, InstantMount);
  // Flips when the sequence is asked for, not when it ends: while Busy() is true, Mounted()
  // already tells the state being headed for.
  _mounted = !_mounted;
}

void RidingTestScene::Register(engine::Engine& engine) {
  engine.scenes().Register(
      Name,
      [](engine::Scene& scene) {
        // A player manager that already exists is kept, and a second one is not made.
        if (!PlayerManager::Instance()) scene.CreateObject("PlayerManager").AddComponent<PlayerManager>();
        engine::SceneObject& player = BodyTemplates::MakePlayerBody(scene, nullptr);
        engine::SceneObject& mount = BodyTemplates::MakeMountBody(scene, nullptr);
        mount.transform().SetPosition({1.5f, 0, 0});
        engine::SceneObject& stage = scene.CreateObject("RidingTest");
        auto& fake = stage.AddComponent<FakeTestScene>();
        fake.Player = &player;
        // At speed 0 the movement vector is zero; raise it to see the walk on the spot.
        fake.MoveSpeed = 0;
        auto& toggle = stage.AddComponent<PlayerMountTest>();
        toggle.MountController = mount.GetComponent<varnhold::MountController>();
      },
      std::string("Assets/Scenes/") + Name + ".scene");
}

}  // namespace varnhold
