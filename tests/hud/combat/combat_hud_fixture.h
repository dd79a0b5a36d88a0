#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/players/combat_settings_controller.h"
#include "hud/hud_controllers.h"
#include "hud/hud_fixture.h"
#include "hud/hud_services.h"
#include "net/network_manager.h"
#include "support/recording_network.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// The local player's equipment as the combat views read it.
class FakeEquipment : public IEquipmentInventoryController {
 public:
  std::shared_ptr<EquipmentInventorySlot> GetEquippedSlot(ItemTypes) const override { return nullptr; }
  std::shared_ptr<IItem> EquippedWeapon() const override { return nullptr; }
  std::vector<std::shared_ptr<EquipmentInventorySlot>> EquippedSlots() const override { return slots; }
  WeaponTypes GetEquippedWeaponType(bool) const override { return weaponType; }

  std::vector<std::shared_ptr<EquipmentInventorySlot>> slots;
  WeaponTypes weaponType = WeaponTypes::None;
};

// The HUD's managers with a recording session, the popups, weapon types and items, and a local player
// with a real combat settings controller; sprites come from one test atlas by name.
class CombatHudTest : public HudTest {
 protected:
  CombatHudTest() {
    auto& services = e.CreateObject("CombatServices");
    network = &services.AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
    popups = &services.AddComponent<PopupManager>();
    weapons = &services.AddComponent<WeaponTypeDefinitionManager>();
    items = &services.AddComponent<ItemDefinitionManager>();
    atlas = std::make_shared<engine::SpriteAtlas>("Test");
    DefinitionHooks::Instance().FindSpriteAtlas = [this](const std::string& name) {
      return name == "Test" ? atlas : nullptr;
    };
    HudServices::SetController<IEquipmentInventoryController>(
        [this](INetworkEntity&) -> IEquipmentInventoryController* { return &equipment; });
  }
  ~CombatHudTest() override { DefinitionHooks::Reset(); }

  // The atlas sprite of that name, made on first use.
  std::shared_ptr<engine::Sprite> SpriteNamed(const std::string& name) {
    if (auto found = atlas->GetSprite(name)) return found;
    atlas->sprites.push_back(std::make_shared<engine::Sprite>(name, engine::Vector2{48, 48}));
    return atlas->sprites.back();
  }

  // A weapon type whose icons are "<prefix>Aggressive" and so on.
  void DefineWeapon(WeaponTypes type, const std::string& prefix, StatList aggressive = {}) {
    auto d = std::make_shared<WeaponTypeDefinitionObject>();
    d->WeaponTypeDefinitionData.WeaponType = type;
    d->WeaponTypeDefinitionData.Aggressive = {"Aggressive", std::move(aggressive)};
    d->WeaponTypeDefinitionData.Controlled = {"Controlled", {}};
    d->WeaponTypeDefinitionData.Defensive = {"Defensive", {}};
    auto icon = [&](const char* style) {
      SpriteNamed(prefix + style);
      return IconDefinition{"Assets/Icons/" + prefix + style + ".png", "Test", prefix + style};
    };
    d->AggressiveIcon = icon("Aggressive");
    d->ControlledIcon = icon("Controlled");
    d->DefensiveIcon = icon("Defensive");
    weapons->WeaponTypeDefinitions[type] = d;
  }

  // Spawns the local player with a combat settings controller holding these settings.
  CombatSettingsController& SpawnWith(CombatSettings settings) {
    Spawn([&](FakeCharacter& c) {
      combat = dynamic_cast<NetworkEntity*>(c.self)->AddController(
          std::make_shared<CombatSettingsController>(settings));
      combat->Activate();
    });
    return *combat;
  }
  // A server message addressed to the local player.
  void Receive(std::shared_ptr<ServerPacket> packet) {
    players->localPlayer->PacketInstanceObserver()->Invoke(packet);
  }

  template <class T>
  std::size_t SentCount() const {
    std::size_t n = 0;
    for (const auto& m : client->Sent) n += std::dynamic_pointer_cast<T>(m) != nullptr;
    return n;
  }

  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  PopupManager* popups = nullptr;
  WeaponTypeDefinitionManager* weapons = nullptr;
  ItemDefinitionManager* items = nullptr;
  std::shared_ptr<engine::SpriteAtlas> atlas;
  FakeEquipment equipment;
  CombatSettingsController* combat = nullptr;
};

}  // namespace varnhold
