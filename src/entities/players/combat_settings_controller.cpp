/*
 * Turns setting changes into requests and the server's answers into stored state and entity
 * events. The setters compare a wish with the stored record and send a packet only when they
 * differ. The packet handlers are the only code here that writes the record after construction,
 * and they write before they announce, so a listener that reads the controller during the event
 * sees the new value. Activate and Deactivate tie those handlers to the entity's packet observer.
 */
#include "entities/players/combat_settings_controller.h"

#include <algorithm>
#include <exception>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "entities/network/network_entity.h"
#include "entities/network/send_to_server.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"
#include "ui/framework/context_window.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

void CombatSettingsController::SetCombatStyle(CombatStyleType combatStyle) {
  // The comparison is with the last confirmed style, not the last requested one, so two calls for
  // the same new style before the answer send two packets.
  if (combatStyle == _combatSettings.CombatStyle) return;
  auto packet = std::make_shared<ClientSetCombatStylePacket>();
  packet->CombatStyle = combatStyle;
  SendToServer(packet);
}

void CombatSettingsController::SetShowHelmet(bool value) {
  if (value == _combatSettings.ShowHelmet) return;
  auto packet = std::make_shared<ClientSetShowHelmetPacket>();
  packet->ShowHelmet = value;
  SendToServer(packet);
}

bool CombatSettingsController::GetWeaponClassSkillSelected(
    Combat::WeaponClassSkillType weaponClassSkillType) const {
  return Combat::GetWeaponClassSkillSelected(_combatSettings.WeaponClassSelectedSkills, weaponClassSkillType);
}

std::vector<SkillType> CombatSettingsController::GetSelectedSkillsForWeaponClass(
    WeaponClass weaponClass) const {
  // A lookup without a result becomes an empty list, which lets TrainingNotice edit and print the
  // list without a separate check.
  return Combat::GetSelectedSkillsForWeaponClass(_combatSettings.WeaponClassSelectedSkills, weaponClass)
      .value_or(std::vector<SkillType>{});
}

std::string CombatSettingsController::TrainingNotice(Combat::WeaponClassSkillType weaponClassSkillType,
                                                     bool enabled) const {
  // at() throws for a missing key. SetWeaponClassSkillSelected checks the class table before it
  // calls this method; any other caller must pass a known value too, and the skill table needs the
  // same keys.
  const WeaponClass weaponClass = Combat::WeaponClassSkillTypeToWeaponClass().at(weaponClassSkillType);
  const SkillType skill = Combat::WeaponClassSkillTypeToSkill().at(weaponClassSkillType);
  std::vector<SkillType> selected = GetSelectedSkillsForWeaponClass(weaponClass);
  const std::string className = Attributes::GetDescription(weaponClass);
  // The class's only trained skill cannot be switched off, so the text says that instead of
  // listing an empty selection.
  if (selected.size() == 1 && selected.front() == skill) {
    return className + " weapons must train at least 1 skill";
  }
  // Works on a local copy, so the preview leaves the stored choices alone. With X and Y selected,
  // enabling Z lists X, Y, Z, and disabling Y lists X. A newly enabled skill is shown last,
  // whatever its place in the class's table.
  if (enabled) {
    selected.push_back(skill);
  } else if (auto it = std::find(selected.begin(), selected.end(), skill); it != selected.end()) {
    selected.erase(it);
  }
  std::string message = className + " weapons now training:\n\n";
  for (const SkillType s : selected) message += Attributes::GetDescription(s) + ", ";
  // Cuts the separator after the last name, so "X, Y, " ends as "X, Y". The fixed text in front is
  // longer than two characters, so the size cannot wrap below zero.
  message.resize(message.size() - 2);
  return message;
}

void CombatSettingsController::SetWeaponClassSkillSelected(Combat::WeaponClassSkillType weaponClassSkillType,
                                                           bool enabled) {
  // Must come before the notice, whose table lookup would throw for an unknown value.
  if (!Combat::WeaponClassSkillTypeToWeaponClass().contains(weaponClassSkillType)) {
    Logger::Instance().LogError("Unknown weapon class skill " + EnumName(weaponClassSkillType));
    return;
  }
  if (enabled == GetWeaponClassSkillSelected(weaponClassSkillType)) return;
  // The notice is only information: the request below is sent whatever the text says, and also
  // when there is no popup manager. The stored choices still change only with the server's answer.
  if (auto* popups = PopupManager::Instance()) {
    popups->ShowInfoPopup(TrainingNotice(weaponClassSkillType, enabled), true);
  }
  auto packet = std::make_shared<ClientSetSelectedWeaponSkillPacket>();
  packet->WeaponClassSkillType = weaponClassSkillType;
  packet->Enabled = enabled;
  SendToServer(packet);
}

void CombatSettingsController::Activate() {
  // The observer is kept so that Deactivate unsubscribes from the same one. An entity without an
  // observer gets no updates, and its settings stay as constructed.
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerSetCombatStylePacket>(
      PacketAction(this, &CombatSettingsController::OnServerSetCombatStylePacket));
  _packetInstanceObserver->Subscribe<ServerShowHelmetPacket>(
      PacketAction(this, &CombatSettingsController::OnServerShowHelmetPacket));
  _packetInstanceObserver->Subscribe<ServerSelectedWeaponSkillsPacket>(
      PacketAction(this, &CombatSettingsController::OnServerSelectedWeaponSkillsPacket));
}

// Names the same packet types and handlers as Activate; a handler added there needs its
// counterpart here, or it would stay subscribed after the controller stops.
void CombatSettingsController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerSetCombatStylePacket>(
      PacketAction(this, &CombatSettingsController::OnServerSetCombatStylePacket));
  _packetInstanceObserver->Unsubscribe<ServerShowHelmetPacket>(
      PacketAction(this, &CombatSettingsController::OnServerShowHelmetPacket));
  _packetInstanceObserver->Unsubscribe<ServerSelectedWeaponSkillsPacket>(
      PacketAction(this, &CombatSettingsController::OnServerSelectedWeaponSkillsPacket));
  _packetInstanceObserver.reset();
}

void CombatSettingsController::OnServerSetCombatStylePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSetCombatStylePacket>(packet);
  if (!message) return;
  // A style this client does not know would index the style modifier tables: keep the one we have.
  if (!FindEnumMember(message->CombatStyle)) {
    Logger::Instance().LogError("Server sent unknown combat style " + EnumName(message->CombatStyle) +
                                "; keeping " + EnumName(_combatSettings.CombatStyle));
    return;
  }
  _combatSettings.CombatStyle = message->CombatStyle;
  // The style change is announced first, then the stats are marked dirty, because the style feeds
  // the stat modifiers.
  EntityEventSystem::SendEvent(EventType::CombatStyleModified, NetworkEntity());
  EntityEventSystem::SendEvent(EventType::StatsDirty, NetworkEntity());
}

void CombatSettingsController::OnServerShowHelmetPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerShowHelmetPacket>(packet);
  if (!message) return;
  _combatSettings.ShowHelmet = message->ShowHelmet;
  // The flag is already stored when the listeners run. An exception from one of them is logged
  // here and does not travel on into the packet dispatch.
  try {
    EntityEventSystem::SendEvent(EventType::ShowHelmetModified, NetworkEntity());
  } catch (...) {
    Logger::Instance().LogError("Something went wrong when trying to hide / show helmet");
    Logger::Instance().LogError(std::current_exception());
  }
}

void CombatSettingsController::OnServerSelectedWeaponSkillsPacket(
    const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSelectedWeaponSkillsPacket>(packet);
  if (!message) return;
  // The message replaces the whole selection; nothing is merged with the earlier choices.
  _combatSettings.WeaponClassSelectedSkills = message->SelectedWeaponSkills;
  EntityEventSystem::SendEvent(EventType::SelectedWeaponClassSkillsModified, NetworkEntity());
}

}  // namespace varnhold
