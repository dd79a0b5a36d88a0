#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/services/iplayer_manager.h"
#include "entities/network/controller.h"
#include "shared/combat/combat.h"
#include "shared/combat/combat_settings.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// A player's combat style, helmet flag and weapon-class training choices. A wish goes to the server and
// changes nothing here; the stored record only ever holds what the server last sent (the spawn record,
// then each echo), and every echo is announced on the entity's event bus for the views.
class CombatSettingsController : public Controller, public ICombatSettingsController {
 public:
  explicit CombatSettingsController(const varnhold::CombatSettings& combatSettings)
      : _combatSettings(combatSettings) {}

  const varnhold::CombatSettings& CombatSettings() const { return _combatSettings; }

  CombatStyleType CombatStyle() const { return _combatSettings.CombatStyle; }
  // Asks the server for another style; the same style sends nothing.
  void SetCombatStyle(CombatStyleType combatStyle);

  bool ShowHelmet() const override { return _combatSettings.ShowHelmet; }
  void SetShowHelmet(bool value) override;

  bool GetWeaponClassSkillSelected(Combat::WeaponClassSkillType weaponClassSkillType) const;
  // The trained skills of the class's selected bits, in the class's table order.
  std::vector<SkillType> GetSelectedSkillsForWeaponClass(WeaponClass weaponClass) const;
  // Tells the player what the class would train afterwards, then asks the server; a bit already in that
  // state sends nothing.
  void SetWeaponClassSkillSelected(Combat::WeaponClassSkillType weaponClassSkillType, bool enabled);
  // The notice shown before a training request: what the class would train once the server agrees.
  std::string TrainingNotice(Combat::WeaponClassSkillType weaponClassSkillType, bool enabled) const;

  void Activate() override;
  void Deactivate() override;

  void OnServerSetCombatStylePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerShowHelmetPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerSelectedWeaponSkillsPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  varnhold::CombatSettings _combatSettings;
};

}  // namespace varnhold
