/*
 * Carries a character creation request from the accept button to the server's answer. The
 * constructor obtains the packet observer of the current server, and CreateCharacter subscribes to
 * the answer, locks the button, shows the loading popup and sends the record. OnCreatePlayerPacket
 * then either unlocks the button for another try or saves the start preferences and reloads the
 * game. If there is no session at construction, the observer stays null and CreateCharacter only
 * logs an error.
 */
#include "entities/players/create_character_controller.h"

#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "core/scenes/scene_manager.h"
#include "core/services/ianalytics.h"
#include "core/services/inetwork_manager.h"
#include "core/settings/player_pref_helpers.h"
#include "core/settings/prefs_constants.h"
#include "net/client_packet_observer.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Subscribing and unsubscribing both build their handler here, so the two always name the same
// object and method.
PacketAction AnswerHandler(CreateCharacterController* controller) {
  return PacketAction(controller, &CreateCharacterController::OnCreatePlayerPacket);
}

}  // namespace

CreateCharacterController::CreateCharacterController() {
  NetworkManager* network = NetworkManager::Instance();
  // The client, its connection and the packet observer must all exist before the controller is
  // built; the session is not looked up again later.
  if (!network || !network->NetworkClient() || !PacketObserver::Instance().IsInitialized()) {
    Logger::Instance().LogError("Character creation has no session to send through");
    return;
  }
  _packetInstanceObserver =
      PacketObserver::Instance().RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(
          network->ServerGuid());
}

// The subscribed handler points at this object, so it has to leave the observer before the object
// dies.
CreateCharacterController::~CreateCharacterController() { UnsubscribeObservers(); }

void CreateCharacterController::CreateCharacter(std::shared_ptr<CharacterData> characterData,
                                                engine::Ref<engine::Button> acceptButton) {
  _characterData = std::move(characterData);
  _acceptButton = std::move(acceptButton);
  NetworkManager* network = NetworkManager::Instance();
  if (!_characterData || !_packetInstanceObserver || !network) {
    Logger::Instance().LogError("A character cannot be created without a record and a session");
    return;
  }
  // The table keeps a set, so a second attempt after a refusal is answered once.
  _packetInstanceObserver->Subscribe<ServerCreateCharacterPacket>(AnswerHandler(this));
  const std::string deviceGuid = network->DeviceGuid();
  if (_acceptButton) _acceptButton->interactable = false;
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
  auto packet = std::make_shared<ClientCreatePlayerPacket>();
  packet->CharacterData = _characterData;
  packet->DeviceGuid = deviceGuid;
  // Sent last, when the subscription, the locked button and the loading popup are in place for the
  // answer.
  INetworkManager::Send(packet);
}

void CreateCharacterController::UnsubscribeObservers() {
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Unsubscribe<ServerCreateCharacterPacket>(AnswerHandler(this));
  }
}

void CreateCharacterController::CreateNewPlayerSetup() {
  PlayerPrefHelpers::SaveBoolPref(PrefsConstants::QuickActionAreaShowing, false);
}

void CreateCharacterController::OnCreatePlayerPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto answer = PacketAs<ServerCreateCharacterPacket>(packet);
  if (!answer) return;
  // The wait is over for either verdict, so the loading popup closes before the result is
  // examined.
  if (PopupManager* popups = PopupManager::Instance()) popups->HideLoading();
  if (!answer->Success) {
    // The subscription stays, so the next CreateCharacter call can reuse this controller.
    if (_acceptButton) _acceptButton->interactable = true;
    return;
  }
  IAnalytics::Log("create_character_complete");
  CreateNewPlayerSetup();
  // Both preferences are saved before the reload, so that the restarted client finds them.
  PlayerPrefHelpers::SaveBoolPref(PrefsConstants::LoadingSkipToLogin, true);
  if (SceneManager* scenes = SceneManager::Instance()) {
    scenes->ReloadGame();
  } else {
    Logger::Instance().LogError("No scene manager to restart the game after creating the character");
  }
}

}  // namespace varnhold
