#pragma once

#include <memory>

#include "core/events/ipacket_observer.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/characters/character_data.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// Sends a new character to the game server and waits for its verdict: a refusal gives the accept button
// back, an acceptance restarts the client into the login flow with the new character. Lives as long as
// the creation screen; main thread.
class CreateCharacterController {
 public:
  // Takes the packet table of the server instance the session logged in on.
  CreateCharacterController();
  ~CreateCharacterController();
  CreateCharacterController(const CreateCharacterController&) = delete;
  CreateCharacterController& operator=(const CreateCharacterController&) = delete;

  // The button stays non-interactable while the request is pending; there is no time-out.
  void CreateCharacter(std::shared_ptr<CharacterData> characterData,
                       engine::Ref<engine::Button> acceptButton);
  void UnsubscribeObservers();
  // The stored settings a new character starts with.
  static void CreateNewPlayerSetup();

  void OnCreatePlayerPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  std::shared_ptr<CharacterData> _characterData;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  engine::Ref<engine::Button> _acceptButton;
};

}  // namespace varnhold
