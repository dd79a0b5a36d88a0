#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/delegate.h"
#include "engine/routine.h"
#include "shared/characters/character_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// The network manager as the start-up controller uses it. Kept in its own unit because the network
// manager's header and the definition assets' header both declare a type of the same name.
struct StartupNetwork {
  using AuthHandler = engine::Delegate<void(bool, std::shared_ptr<CharacterData>,
                                            std::vector<std::shared_ptr<EquipmentInventorySlot>>)>;
  using ConnectHandler = engine::Delegate<void(bool, std::shared_ptr<CharacterData>)>;

  static bool Exists();
  static bool PlayerExists();
  static AuthType GetAuthType();
  static std::string DeviceGuid();
  static void AddListeners(const AuthHandler& auth, const ConnectHandler& connect);
  static void RemoveListeners(const AuthHandler& auth, const ConnectHandler& connect);
  static void FetchServerInformation(bool force);
  static void Connect();
  static void SignOut();
  static void SetInitialLoadComplete();
  // The character creator's downloads and scene.
  static engine::Routine LoadCreateCharacter();
  // ClientNewAccountAuthPacket with the application version and the device id.
  static void SendNewAccountAuth(const std::string& clientVersion);
};

}  // namespace varnhold
